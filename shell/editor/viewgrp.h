// Group and Ungroup: a group is an id its members share, the control id in Control mode and
// the group id in Edit mode. Both commands record one undo step that gives every object the
// id it had before.
#pragma once
#include <cstdint>
#include <vector>

#include "document/undo.h"

class QvView;

struct UndoGroupItem {
    QvObject *object = nullptr;  // referred to
    uint32_t oldId = 0;
    int32_t which = 0;  // IdInfo::ControlId or IdInfo::GroupId
};

class UndoGroupObject : public UndoObject {
public:
    UndoGroupObject(QvView *view, std::vector<UndoGroupItem> items, const std::string &name, int32_t mode);
    void Undo() override;
    const std::vector<UndoGroupItem> &Items() const { return items_; }

private:
    std::vector<UndoGroupItem> items_;
};

bool CanGroup(QvView &view);
bool CanUngroup(QvView &view);
void Group(QvView &view);
void Ungroup(QvView &view);
void UndoGroup(QvView &view, std::vector<UndoGroupItem> &items, int32_t mode);

