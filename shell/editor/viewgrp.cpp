/*
 * Writes one shared id to the qualifying selected objects, or 0 to ungroup them, as a single undo
 * step. The current mode picks a GroupRule, and Group and Ungroup differ only in the query that
 * qualifies an object and in the function that supplies the id. Regroup does the writing and keeps
 * the old ids in an UndoGroupObject, whose Undo has UndoGroup write them back and select the
 * objects again.
 */
#include "shell/editor/viewgrp.h"

#include "document/config.h"
#include "document/view.h"
#include "foundation/shellhooks.h"
#include "qv/precond.h"
#include "shell/users/user.h"

namespace {

// What groups objects in a mode: the id kind and which id, the question for Group and the
// membership question for Ungroup.
struct GroupRule {
    int32_t kind, which, groupQuery, memberQuery;
};

bool RuleFor(int32_t mode, GroupRule &rule) {
    switch (mode) {
    case MODE_GESTURE: rule = {IdControl, IdInfo::ControlId, 32, QueryHasControlId}; return true;
    case MODE_EDIT: rule = {IdGroup, IdInfo::GroupId, 33, QueryIsGrouped}; return true;
    // Here the rule stays unset, so callers must not read it after false.
    default: return false;
    }
}

uint32_t WriteId(QvObject *object, int32_t which, uint32_t id) {
    IdInfo info;
    info.which = which;
    info.op = IdInfo::Set;
    info.newId = id;
    object->AccessId(info);
    // AccessId leaves the replaced id in the record; Regroup keeps it for the undo.
    return info.oldId;
}

bool Enabled(QvView &view, size_t least) {
    GroupRule rule;
    // This counts the selected objects, not those that pass the rule's query, so an enabled
    // command may still find nothing to change in Regroup.
    return CurrentUserHasPrivilege(PrivilegeDesigner) && RuleFor(QvView::GetMode(), rule) &&
           view.GetSelection().size() >= least;
}

ObjectList ObjectsOf(const std::vector<UndoGroupItem> &items) {
    ObjectList list;
    for (const UndoGroupItem &item : items)
        list.push_back(item.object);
    return list;
}

// Gives each qualifying selected object the id, recording what it had.
void Regroup(QvView &view, int32_t query, int32_t which, uint32_t (*newId)(QvConfig &, int32_t kind), int32_t kind,
             const char *name) {
    QvConfig *config = view.GetConfiguration();
    QV_REQUIRE(config != nullptr, "config != NULL");
    ObjectList chosen;
    for (QvObject *object : view.GetSelection())
        if (object->Query(query))
            chosen.push_back(object);
    if (chosen.empty())
        return;
    // Asked for once, so that all chosen objects share it, and only after something qualified, so
    // that a fruitless Group doesn't take a new id.
    uint32_t id = newId(*config, kind);
    std::vector<UndoGroupItem> items;
    for (QvObject *object : chosen)
        items.push_back({object, WriteId(object, which, id), which});
    view.AddUndo(std::make_unique<UndoGroupObject>(&view, std::move(items), name, QvView::GetMode()));
}

}  // namespace

UndoGroupObject::UndoGroupObject(QvView *view, std::vector<UndoGroupItem> items, const std::string &name,
                                 int32_t mode)
    : UndoObject(view, ObjectsOf(items), name, mode), items_(std::move(items)) {}

void UndoGroupObject::Undo() {
    UndoGroup(*view_, items_, mode_);
    // UndoGroup has emptied items_ by now; with this list emptied too, the spent record refers to
    // no objects.
    objects_.clear();
}

bool CanGroup(QvView &view) { return Enabled(view, 2); }
bool CanUngroup(QvView &view) { return Enabled(view, 1); }

void Group(QvView &view) {
    QV_REQUIRE(view.GetConfiguration() != nullptr, "config != NULL");
    GroupRule rule;
    if (!CanGroup(view) || !RuleFor(QvView::GetMode(), rule))
        return;
    Regroup(view, rule.groupQuery, rule.which, [](QvConfig &c, int32_t kind) { return c.NextId(kind); }, rule.kind,
            "group");
}

void Ungroup(QvView &view) {
    QV_REQUIRE(view.GetConfiguration() != nullptr, "config != NULL");
    GroupRule rule;
    if (!CanUngroup(view) || !RuleFor(QvView::GetMode(), rule))
        return;
    Regroup(view, rule.memberQuery, rule.which, [](QvConfig &, int32_t) { return uint32_t{0}; }, rule.kind,
            "ungroup");
}

void UndoGroup(QvView &view, std::vector<UndoGroupItem> &items, int32_t mode) {
    view.PrepareUndo(mode);
    if (items.empty())
        return;
    // Regroup gives all items of a record the same kind of id, so the first one speaks for the
    // rest.
    int32_t which = items.front().which;
    ObjectList restored;
    for (const UndoGroupItem &item : items) {
        QV_REQUIRE(item.object != nullptr, "undoitem->object");
        WriteId(item.object, which, item.oldId);
        restored.push_back(item.object);
    }
    items.clear();
    view.SelectObjects(restored, true);
}
