#include "shell/editor/viewalin.h"

#include <algorithm>
#include <unordered_set>

#include "document/view.h"
#include "qv/precond.h"
#include "qv/sortedheap.h"
#include "shell/editor/editorshell.h"

namespace {

struct AlignRow {
    const char *name;
    bool rows;              // sort by top, then left; otherwise by left, then top
    int32_t l, t, r, b;     // edge factors
    int32_t advX, advY;     // the reference moves on by width and height times these
};

const AlignRow kRows[align_last] = {
    {"align left", true, 1, 0, 0, 0, 0, 0},   {"align top", false, 0, 1, 0, 0, 0, 0},
    {"align right", true, 0, 0, 1, 0, 0, 0},  {"align bottom", false, 0, 0, 0, 1, 0, 0},
    {"pack left", true, 1, 1, 0, 0, 0, 1},    {"pack top", false, 1, 1, 0, 0, 1, 0},
    {"pack right", true, 0, 1, 1, 0, 0, 1},   {"pack bottom", false, 1, 0, 0, 1, 1, 0},
};

// One unit: its objects and their joint bounds at the start, not updated as they move.
struct CompositeObject {
    ObjectList objects;
    // Right and bottom start at the least value, so objects left of or above the origin
    // still give their true extent.
    QvRect rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    void Add(QvObject *object) {
        objects.push_back(object);
        QvRect b = object->GetBounds();
        rect.left = std::min(rect.left, b.left);
        rect.top = std::min(rect.top, b.top);
        rect.right = std::max(rect.right, b.right);
        rect.bottom = std::max(rect.bottom, b.bottom);
    }
};

}  // namespace

UndoAlignObject::UndoAlignObject(QvView *view, std::vector<UndoAlignItem> items, const std::string &name,
                                 int32_t mode)
    : UndoObject(view, {}, name, mode), items_(std::move(items)) {
    for (const UndoAlignItem &item : items_)
        objects_.push_back(item.object);
}

void UndoAlignObject::Undo() {
    UndoAlign(*view_, items_, mode_);
    objects_.clear();
}

bool CanAlign(QvView &view) {
    return QvView::GetMode() == MODE_EDIT && !view.IsGestureActive() && view.GetSelection().size() >= 2;
}

void Align(QvView &view, int32_t code) {
    QV_REQUIRE(code >= 0 && code < align_last, "( command >= 0 ) && ( command < align_last )");
    if (!CanAlign(view))
        return;
    const AlignRow &row = kRows[code];
    ObjectList work;
    for (QvObject *object : view.GetSelection())
        if (object->Query(QueryIsEditable))
            work.push_back(object);
    // Units in reading order; a unit goes after those with the same corner. The keys are the
    // 64-bit position keys, so far and negative corners keep their order.
    std::vector<CompositeObject> units;
    auto key = [&row](const CompositeObject &u) { return PositionKey(u.rect.left, u.rect.top, row.rows ? 1 : 0); };
    // Each object goes into the first unit that takes it; later mentions of it are skipped.
    std::unordered_set<QvObject *> placed;
    ObjectList group;
    for (QvObject *first : work) {
        if (placed.count(first))
            continue;
        group.clear();
        CollectGroupMembers(view, first, group);
        if (std::find(group.begin(), group.end(), first) == group.end())
            group.insert(group.begin(), first);
        CompositeObject unit;
        for (QvObject *member : group) {
            // Members in other views of the configuration would move by this view's geometry.
            if (member != first && member->GetView() != &view)
                continue;
            if (placed.insert(member).second)
                unit.Add(member);
        }
        units.push_back(std::move(unit));
    }
    std::stable_sort(units.begin(), units.end(),
                     [&key](const CompositeObject &a, const CompositeObject &b) { return key(a) < key(b); });
    if (units.empty())
        return;
    QvRect ref = units.front().rect;
    std::vector<UndoAlignItem> items;
    for (const CompositeObject &unit : units) {
        const QvRect &u = unit.rect;
        int64_t dx = row.l * (int64_t{ref.left} - u.left) + row.r * (int64_t{ref.right} - u.right);
        int64_t dy = row.t * (int64_t{ref.top} - u.top) + row.b * (int64_t{ref.bottom} - u.bottom);
        MoveInfo info;
        info.mode = MoveInfo::Offset;
        info.x = Clamp32(dx);
        info.y = Clamp32(dy);
        for (QvObject *object : unit.objects) {
            QvRect b = object->GetBounds();
            items.push_back({object, b.left, b.top});
            object->Move(info);
        }
        int64_t w = int64_t{u.right} - u.left, h = int64_t{u.bottom} - u.top;
        int64_t ax = w * row.advX, ay = h * row.advY;
        ref = {Clamp32(u.left + dx + ax), Clamp32(u.top + dy + ay), Clamp32(u.right + dx + ax),
               Clamp32(u.bottom + dy + ay)};
    }
    if (items.empty())
        return;
    view.AddUndo(std::make_unique<UndoAlignObject>(&view, std::move(items), row.name, MODE_EDIT));
    view.InvalidateExtent();
}

void UndoAlign(QvView &view, std::vector<UndoAlignItem> &items, int32_t mode) {
    view.PrepareUndo(mode);
    ObjectList moved;
    for (const UndoAlignItem &item : items) {
        item.object->Move(MoveInfo{MoveInfo::Absolute, item.left, item.top});
        moved.push_back(item.object);
    }
    items.clear();
    view.SelectObjects(moved, true);
}
