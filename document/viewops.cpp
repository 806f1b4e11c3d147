// The editing primitives every editing command goes through: insert (with fresh ids for
// pastes), remove (with the wires a removal leaves without an end), put back for an undo,
// copy the selection, place a paste source. After each the eligible lists and the extent are
// stale, the selection holds nothing that left the view, and an object is registered exactly
// while it belongs to a registered view.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/config.h"
#include "document/parenthost.h"
#include "document/undo.h"
#include "document/view.h"
#include "qv/precond.h"

QvConfig *QvView::GetConfiguration() const { return dynamic_cast<QvConfig *>(config_); }

void QvView::OpenWindow() {
    if (window_)
        return;
    QV_REQUIRE(config_ != nullptr, "config != NULL");
    ParentHost().OpenViewWindow(*this);
}

uint32_t QvView::InsertObjects(const ObjectList &list) {
    if (list.empty())
        return 0;
    for (QvObject *object : list) {
        QV_REQUIRE(object != nullptr, "object != NULL");
        objects_.emplace_back(object);
    }
    if (config_) {
        const RegisterInfo info = ObjectRegistration();
        for (QvObject *object : list)
            object->Register(info);
    }
    if (window_)
        for (QvObject *object : list)
            object->Show();
    InvalidateEligibleLists();
    InvalidateExtent();
    return static_cast<uint32_t>(list.size());
}

uint32_t QvView::InsertAndNumberAll(const ObjectList &list) {
    QvRegTable scratch;
    NumberForInsert(list, scratch).RenumberOwned(&scratch);
    return InsertObjects(list);
}

uint32_t QvView::InsertAndNumber(const ObjectList &list) {
    QvRegTable scratch;
    NumberForInsert(list, scratch);
    return InsertObjects(list);
}

QvConfig &QvView::NumberForInsert(const ObjectList &list, QvRegTable &scratch) {
    QvConfig *config = GetConfiguration();
    QV_REQUIRE(config != nullptr, "config != NULL");
    for (QvObject *object : list)
        object->RegisterIds(scratch);
    config->NumberUnassigned(&scratch);
    return *config;
}

uint32_t QvView::RemoveObjects(ObjectList &list) {
    if (list.empty())
        return 0;
    ClearStatusObject();
    // One pass over the object list, however long both are.
    std::unordered_set<QvObject *> wanted(list.begin(), list.end());
    std::unordered_set<QvObject *> taken;
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (wanted.count(objects_[i].get()))
            taken.insert(objects_[i].release());
        else
            objects_[kept++] = std::move(objects_[i]);
    }
    objects_.resize(kept);
    // In list order; an object named twice, or not in this view, leaves the list.
    ObjectList out;
    for (QvObject *object : list)
        if (taken.erase(object))
            out.push_back(object);
    list.swap(out);
    DeselectAll(list);
    if (config_)
        for (QvObject *object : list)
            if (object->IsRegistered())
                object->Unregister();
    InvalidateEligibleLists();
    InvalidateExtent();
    return static_cast<uint32_t>(list.size());
}

uint32_t QvView::RemoveSelected(ObjectList &out) {
    out.clear();
    for (QvObject *object : ObjectList(selection_))
        if (object->Query(QueryCanDelete))
            out.push_back(object);
    RemoveObjects(out);
    RemoveOrphans(out);
    ClearSelection();
    return static_cast<uint32_t>(out.size());
}

uint32_t QvView::RemoveOrphans(ObjectList &out) {
    ObjectList orphans;
    for (const auto &object : objects_)
        if (object->Query(QueryCheckOrphanWire))
            orphans.push_back(object.get());
    RemoveObjects(orphans);
    out.insert(out.end(), orphans.begin(), orphans.end());
    return static_cast<uint32_t>(out.size());
}

void QvView::UndoRemove(ObjectList &list, int32_t mode) {
    PrepareUndo(mode);
    InsertObjects(list);
    ClearSelection();
    SelectObjects(list, true);
    list.clear();
}

void QvView::UndoInsert(ObjectList &list, int32_t mode) {
    PrepareUndo(mode);
    RemoveObjects(list);
    DeleteAll(list);
}

void QvView::UndoReplace(ObjectList &newObjects, ObjectList &oldObjects, int32_t mode) {
    PrepareUndo(mode);
    RemoveObjects(newObjects);
    DeleteAll(newObjects);
    InsertObjects(oldObjects);
    ClearSelection();
    SelectObjects(oldObjects, true);
    oldObjects.clear();
}

std::unique_ptr<QvView> QvView::CopySelected() {
    if (selection_.empty())
        return nullptr;
    ObjectList copies, nodes;
    for (QvObject *object : selection_) {
        if (!object->Query(QueryCanCopy))
            continue;
        copies.push_back(object);
        if (object->Query(QueryIsParentWithNodes))
            object->CollectDependents(nodes);
    }
    ObjectList candidates;
    for (QvObject *node : nodes) {
        if (!node->Query(QueryIsNode))
            continue;
        QV_REQUIRE(config_ != nullptr, "config != NULL");
        ObjectList wires;
        config_->GetReferrers(IdNode, node->GetId(IdNode), wires);
        candidates.insert(candidates.end(), wires.begin(), wires.end());
    }
    // A wire referring to two of the collected nodes joins two copied blocks. One that is
    // itself selected is already among the copies.
    std::unordered_map<QvObject *, int> met;
    for (QvObject *wire : candidates)
        ++met[wire];
    std::unordered_set<QvObject *> copied(copies.begin(), copies.end());
    for (QvObject *wire : candidates)
        if (met[wire] >= 2 && copied.insert(wire).second)
            copies.push_back(wire);
    if (copies.empty())
        return nullptr;
    auto view = std::make_unique<QvView>();
    for (QvObject *object : copies)
        if (std::unique_ptr<QvObject> clone = object->Clone())
            view->AppendObject(std::move(clone));
    return view;
}

void QvView::PlaceObjectsAt(int32_t x, int32_t y) {
    QvPoint p = SnapPoint(x, y);
    int32_t left = 0x7fffffff, top = 0x7fffffff;
    for (const auto &object : objects_) {
        QvRect b = object->GetBounds();
        left = std::min(left, b.left);
        top = std::min(top, b.top);
    }
    MoveInfo info;
    info.mode = MoveInfo::Offset;
    // Subtracted in 64 bits: an object far out must not overflow the subtraction.
    info.x = static_cast<int32_t>(static_cast<int64_t>(p.x) - left);
    info.y = static_cast<int32_t>(static_cast<int64_t>(p.y) - top);
    for (const auto &object : objects_)
        object->Move(info);
}

void QvView::PrepareUndo(int32_t mode) {
    if (!window_)
        OpenWindow();
    AbortGesture();
    ChangeMode(mode);
    ClearSelection();
}

void QvView::AddUndo(std::unique_ptr<UndoObject> record) {
    QvConfig *config = GetConfiguration();
    if (config && record)
        config->AddUndo(std::move(record));
}
