// Undo records. Every editing operation that changes a view leaves one: it remembers the view,
// the objects concerned, the operation's name (shown as "&Undo " + name) and the editor mode
// to return to, and knows how to revert the operation. The configuration keeps them, newest
// first, in an UndoList.
//
// Ownership: a record of an insertion only refers to its objects (they are the view's); a
// record of a removal owns the removed objects until Undo puts them back; a replacement owns
// the old objects and refers to the new ones. Each Undo empties the list whose objects it gave
// back to the view, so deleting a record after its Undo never deletes an object of a view.
//
// Records point at views. When a view is destroyed (a deleted block's child view freed with
// it, a child view replaced by a property edit, a configuration closed), every record of any
// list that points at it is dropped first, so no Undo ever reaches freed memory.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "document/contable.h"
#include "document/objset.h"

class QvView;

class UndoObject {
public:
    // The list's entries are copied; a null view is a defect of the caller.
    UndoObject(QvView *view, const ObjectList &objects, const std::string &name, int32_t mode);
    virtual ~UndoObject();
    UndoObject(const UndoObject &) = delete;
    UndoObject &operator=(const UndoObject &) = delete;

    virtual void Undo() = 0;
    const std::string &GetName() const { return name_; }
    QvView *GetView() const { return view_; }
    int32_t GetMode() const { return mode_; }
    const ObjectList &GetObjects() const { return objects_; }
    // Whether the record would touch any of the objects when undone.
    virtual bool RefersToAny(const ObjectSet &objects) const;

protected:
    QvView *view_;
    ObjectList objects_;
    std::string name_;
    int32_t mode_;
};

// Objects the operation inserted: Undo takes them out and deletes them.
class UndoInsertObject : public UndoObject {
public:
    UndoInsertObject(QvView *view, const ObjectList &inserted, const std::string &name, int32_t mode);
    void Undo() override;
};

// Objects the operation removed: Undo puts them back, selected.
class UndoRemoveObject : public UndoObject {
public:
    UndoRemoveObject(QvView *view, const ObjectList &removed, const std::string &name, int32_t mode);
    ~UndoRemoveObject() override;
    void Undo() override;
};

// A device replaced by another: Undo deletes the new objects and puts the old ones back.
class UndoReplaceObject : public UndoObject {
public:
    UndoReplaceObject(QvView *view, const ObjectList &oldObjects, const ObjectList &newObjects, int32_t mode);
    ~UndoReplaceObject() override;
    void Undo() override;
    bool RefersToAny(const ObjectSet &objects) const override;
    const ObjectList &GetOldObjects() const { return old_; }
    const ObjectList &GetNewObjects() const { return new_; }

private:
    ObjectList old_;
    ObjectList new_;
};

// Owned undo records, newest first.
class UndoList {
public:
    UndoList();
    ~UndoList();
    UndoList(const UndoList &) = delete;
    UndoList &operator=(const UndoList &) = delete;

    // Puts the record in front, then deletes the oldest records beyond `levels` (at least 0).
    void Add(std::unique_ptr<UndoObject> record, int32_t levels);
    // The newest record, taken out of the list; null when it is empty.
    std::unique_ptr<UndoObject> TakeNewest();
    const UndoObject *Newest() const { return records_.empty() ? nullptr : records_.front().get(); }
    // Deletes the oldest records until at most half of them (rounded down) remain.
    void Halve();
    void Clear();
    bool IsEmpty() const { return records_.empty(); }
    size_t Size() const { return records_.size(); }

    // Drops, in every list, the records that point at the view; the view runs it as it goes.
    static void ForgetView(const QvView *view);
    // Drops, in every list, the records that refer to any of the objects, before they go.
    static void ForgetObjects(const ObjectList &objects);

private:
    void DropOldest(size_t keep);
    std::deque<std::unique_ptr<UndoObject>> records_;
};
