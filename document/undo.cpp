/*
 * Reverts editing operations through records and keeps those records in lists. A record's Undo
 * hands its objects to the view and then empties its own lists, so that its destructor finds
 * nothing left to free. Each UndoList enters itself in one shared register when it is made;
 * ForgetView and ForgetObjects walk that register to drop records before what they point at is
 * gone.
 */
#include "document/undo.h"

#include <algorithm>
#include <vector>

#include "document/view.h"
#include "qv/precond.h"

namespace {

// Every live list, so a dying view can be forgotten wherever records point at it.
std::vector<UndoList *> &LiveLists() {
    // Built on first use, so a list with static lifetime can register whatever the order of
    // initialisation.
    static std::vector<UndoList *> lists;
    return lists;
}

bool AnyIn(const ObjectList &list, const ObjectSet &objects) {
    for (const QvObject *o : list)
        if (objects.contains(o))
            return true;
    return false;
}

}  // namespace

UndoObject::UndoObject(QvView *view, const ObjectList &objects, const std::string &name, int32_t mode)
    : view_(view), objects_(objects), name_(name), mode_(mode) {
    QV_REQUIRE(view != nullptr, "view");
}

UndoObject::~UndoObject() { objects_.clear(); }

UndoInsertObject::UndoInsertObject(QvView *view, const ObjectList &inserted, const std::string &name, int32_t mode)
    : UndoObject(view, inserted, name, mode) {}

void UndoInsertObject::Undo() {
    view_->UndoInsert(objects_, mode_);
    objects_.clear();
}

UndoRemoveObject::UndoRemoveObject(QvView *view, const ObjectList &removed, const std::string &name, int32_t mode)
    : UndoObject(view, removed, name, mode) {}

// Runs before the base destructor clears objects_, so the objects of a removal that was not undone
// are still listed and get deleted.
UndoRemoveObject::~UndoRemoveObject() { DeleteAll(objects_); }

void UndoRemoveObject::Undo() {
    view_->UndoRemove(objects_, mode_);
    objects_.clear();
}

// The base gets an empty list, so GetObjects returns nothing here; the objects are in old_ and
// new_.
UndoReplaceObject::UndoReplaceObject(QvView *view, const ObjectList &oldObjects, const ObjectList &newObjects,
                                     int32_t mode)
    : UndoObject(view, ObjectList(), "replace", mode), old_(oldObjects), new_(newObjects) {}

UndoReplaceObject::~UndoReplaceObject() {
    DeleteAll(old_);
    new_.clear();
}

void UndoReplaceObject::Undo() {
    // The view takes the objects to remove first and those to put back second, the reverse of the
    // constructor's order.
    view_->UndoReplace(new_, old_, mode_);
    new_.clear();
    old_.clear();
}

UndoList::UndoList() { LiveLists().push_back(this); }

UndoList::~UndoList() {
    // Done while the list is still registered, so a view that goes with these records can still
    // find it.
    Clear();
    std::vector<UndoList *> &lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void UndoList::Add(std::unique_ptr<UndoObject> record, int32_t levels) {
    if (!record)
        return;
    records_.push_front(std::move(record));
    // The new record counts too: with 3 levels and 3 records the oldest goes, and with 0 levels
    // the new one is deleted at once.
    DropOldest(levels < 0 ? 0 : static_cast<size_t>(levels));
}

std::unique_ptr<UndoObject> UndoList::TakeNewest() {
    if (records_.empty())
        return nullptr;
    std::unique_ptr<UndoObject> record = std::move(records_.front());
    records_.pop_front();
    return record;
}

// Five records leave two, and a single one leaves none.
void UndoList::Halve() { DropOldest(records_.size() / 2); }

void UndoList::Clear() { DropOldest(0); }

// A deleted record may free objects whose views are forgotten in turn, which can reach this
// list again: each record leaves the list before it is deleted.
void UndoList::DropOldest(size_t keep) {
    while (records_.size() > keep) {
        std::unique_ptr<UndoObject> record = std::move(records_.back());
        records_.pop_back();
        record.reset();
    }
}

bool UndoObject::RefersToAny(const ObjectSet &objects) const { return AnyIn(objects_, objects); }

// Looks in old_ and new_ as well, since the base's list is empty for a replacement.
bool UndoReplaceObject::RefersToAny(const ObjectSet &objects) const {
    return AnyIn(objects_, objects) || AnyIn(old_, objects) || AnyIn(new_, objects);
}

// Each record's objects are looked up in a set of the doomed: the same cost per object however
// long the records and the list are.
void UndoList::ForgetObjects(const ObjectList &objects) {
    if (objects.empty())
        return;
    ObjectSet doomed;
    doomed.reserve(objects.size());
    for (QvObject *o : objects)
        doomed.insert(o);
    // Holds the records until the walk ends; deleting one inside the loop could re-enter and
    // invalidate the iterator.
    std::vector<std::unique_ptr<UndoObject>> dropped;
    for (UndoList *list : LiveLists()) {
        auto &records = list->records_;
        for (auto it = records.begin(); it != records.end();) {
            if ((*it)->RefersToAny(doomed)) {
                dropped.push_back(std::move(*it));
                it = records.erase(it);
            } else {
                ++it;
            }
        }
    }
    dropped.clear();
}

void UndoList::ForgetView(const QvView *view) {
    std::vector<std::unique_ptr<UndoObject>> dropped;
    for (UndoList *list : LiveLists()) {
        auto &records = list->records_;
        for (auto it = records.begin(); it != records.end();) {
            if ((*it)->GetView() == view) {
                dropped.push_back(std::move(*it));
                it = records.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Deleted outside the walk: freeing their objects may forget further views.
    dropped.clear();
}
