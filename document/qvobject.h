// QvObject: the base of everything drawn in a view. The view, the editor modes, the property
// editor, the compile and the engine poll handle objects only through these virtual operations.
//
// Rules every subclass keeps:
// - Persistence, copying and registration call the base first, then handle their own fields or
//   ids; unregistration removes the subclass's ids first, then calls the base. So a record holds
//   the base's tags first and no subclass repeats a base's tag.
// - Only a registered object is shown; ids change (ChangeId) only while it is unregistered.
// - Setting a mark also sets it on the object that owns the object's view, and so on up to the
//   top view. Clearing a mark is not passed on.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/collect.h"
#include "document/objinfo.h"
#include "ui/gfx/geometry.h"

class PropertyEditor;

class QvObject : public QvCollectable {
public:
    enum : uint8_t {
        StateSelected = 0x01,
        StateError = 0x02,
        StateYellow = 0x04,
        StateOrphan = 0x08,
        StateRegistered = 0x10,
        StateShown = 0x20,
    };
    static constexpr int16_t kTagLayer = 1001;

    QvObject() = default;
    ~QvObject() override;

    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    QvObject *AsObject() override { return this; }
    virtual QvExternalNodeObject *AsExternalNode() { return nullptr; }

    virtual std::unique_ptr<QvObject> NewInstance() const = 0;
    // Copies this object's fields into other (an object of the same class) and returns it.
    virtual QvObject &CopyTo(QvObject &other) const;

    virtual void Register(const RegisterInfo &info);
    // Enters the object's ids into another table without changing the object.
    virtual void RegisterIds(QvRegTable &table) const {}
    virtual void Unregister();
    virtual void ChangeId(const ChangeIdInfo &info);
    virtual uint32_t GetId(int32_t kind) const { return 0; }

    virtual void Show();
    virtual void Hide();
    virtual void Invalidate() {}
    virtual void Redraw() { Invalidate(); }
    virtual void Paint(const PaintInfo &info) {}

    virtual bool Intersects(int32_t left, int32_t top, int32_t right, int32_t bottom) const { return false; }
    virtual QvRect GetBounds() const;  // every drawn class has bounds; the base has none
    virtual bool Contains(int32_t x, int32_t y) const { return false; }
    virtual void ForEach(const ForEachInfo &info);

    virtual bool Query(int32_t code);
    virtual bool QueryValue(int32_t code, void *value) { return false; }

    virtual void Move(const MoveInfo &info) {}
    virtual void Gesture(const GestureInfo &info) {}
    virtual void Notify(const NotifyInfo &info) {}
    virtual void Trace(TraceWireInfo &info) {}

    virtual void GetPropertyDialogName(std::string &name) const;
    virtual void TransferToDialog(PropertyEditor &editor);
    virtual void TransferFromDialog(PropertyEditor &editor);

    virtual QvColor GetColor() const { return 0x02000000; }
    virtual void SetColor(QvColor color) {}
    // Objects that must go along when this one is deleted or moved (a parent's nodes).
    virtual void CollectDependents(std::vector<QvObject *> &list) {}
    virtual void AccessText(ChangeStringInfo &info) {}
    // The label or the value text (ChangeStringInfo's selectors), as AccessText reads it.
    std::string ReadText(int32_t selector = ChangeStringInfo::Label);
    virtual void AccessId(IdInfo &info) {}

    virtual void SetSelected(bool on);
    virtual void SetErrorMark(bool on);
    virtual void SetYellowMark(bool on);
    virtual void SetOrphanMark(bool on);

    // NewInstance followed by CopyTo: same class and fields, unregistered, no state bits.
    std::unique_ptr<QvObject> Clone() const;

    QvView *GetView() const { return view_; }
    QvRegTable *GetTable() const { return table_; }
    int16_t GetLayer() const { return layer_; }
    void SetLayer(int16_t layer) { layer_ = layer; }
    uint8_t GetState() const { return state_; }
    bool IsSelected() const { return state_ & StateSelected; }
    bool HasErrorMark() const { return state_ & StateError; }
    bool HasYellowMark() const { return state_ & StateYellow; }
    bool HasOrphanMark() const { return state_ & StateOrphan; }
    bool IsRegistered() const { return state_ & StateRegistered; }
    bool IsShown() const { return state_ & StateShown; }

protected:
    // Stores a mark bit without passing it on to the owner object; invalidates when it changed.
    void SetOwnStateBit(uint8_t bit, bool on);
    // CopyTo's target cast to the copying class; another class is a defect of the caller.
    template <typename T>
    static T &CopyTarget(QvObject &other) {
        T *target = dynamic_cast<T *>(&other);
        RequireCopyTarget(target != nullptr);
        return *target;
    }

private:
    static void RequireCopyTarget(bool ok);
    // Stores a state bit; a set mark goes on to the view's owner object.
    void SetStateBit(uint8_t bit, bool on, void (QvObject::*propagate)(bool));

    QvView *view_ = nullptr;
    QvRegTable *table_ = nullptr;
    int16_t layer_ = 0;
    uint8_t state_ = 0;
};

// Deletes the objects the list holds, and leaves it empty before the first goes.
void DeleteAll(std::vector<QvObject *> &list);
