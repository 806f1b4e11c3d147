/*
 * Drags the selected objects by moving an inverted outline first and the objects after it.
 * MoveBegin stores their rectangles in data_, which the view's moveRecord points at; MoveDrag
 * turns the pointer into a snapped offset, and ApplyMove, run by a timer or directly, puts the
 * objects at their stored positions plus that offset. MoveEnd settles the objects and records the
 * undo, while MoveCancel puts them back where they were. Both rely on the record made at the
 * press, not on the current selection.
 */
#include "shell/editor/viewmove.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"
#include "shell/base/shellsettings.h"
#include "shell/editor/modekeys.h"
#include "ui/gfx/dc.h"

namespace {

int32_t Add(int32_t a, int32_t b) { return Clamp32(int64_t{a} + b); }

}  // namespace

MoveModeData::~MoveModeData() {
    // The timer action holds a raw pointer to this record, so it must not outlive it.
    if (delayAction)
        RemoveTimerAction(delayAction);
}

MoveModeData *EditMoveHandler::Data(QvView &view) const {
    return data_ && view.moveRecord == data_.get() ? data_.get() : nullptr;
}

void EditMoveHandler::MoveBegin(QvView &view, int32_t x, int32_t y) {
    QV_REQUIRE(!view.IsModeOperation(), "!gesturing");
    QV_REQUIRE(view.moveRecord == nullptr, "movedata == NULL");
    view.SetModeOperation(true);
    data_ = std::make_unique<MoveModeData>();
    MoveModeData &d = *data_;
    view.moveRecord = &d;
    d.view = &view;
    d.startX = x;
    d.startY = y;
    d.delay = Read(kObjectMoveDelay);
    for (QvObject *object : view.GetSelection()) {
        QvRect b = object->GetBounds();
        d.rects.push_back({b, object});
        d.bounds.left = std::min(d.bounds.left, b.left);
        d.bounds.top = std::min(d.bounds.top, b.top);
        d.bounds.right = std::max(d.bounds.right, b.right);
        d.bounds.bottom = std::max(d.bounds.bottom, b.bottom);
    }
    // How far the corner of the common box lies off the grid. MoveDrag subtracts it so that the
    // corner lands on the grid: if a left edge of 23 snaps to 20, the remainder is 3, and a
    // snapped drag of 30 becomes 27, which puts the edge at 50.
    QvPoint snapped = QvView::SnapPoint(d.bounds.left, d.bounds.top);
    d.remainderX = Clamp32(int64_t{d.bounds.left} - snapped.x);
    d.remainderY = Clamp32(int64_t{d.bounds.top} - snapped.y);
    // A box with its left edge at 40 gets a least offset of -40, which brings that edge to 0.
    d.leastDx = Clamp32(-int64_t{d.bounds.left});
    d.leastDy = Clamp32(-int64_t{d.bounds.top});
}

void EditMoveHandler::MoveDrag(QvView &view, int32_t x, int32_t y) {
    MoveModeData *d = Data(view);
    QV_REQUIRE(d != nullptr, "movedata != NULL");
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    QV_REQUIRE(view.GetWindow() != nullptr, "window != NULL");
    // The distance from the press is snapped, not the pointer's position, so where in an object
    // the press fell doesn't matter.
    QvPoint p = QvView::SnapPoint(Clamp32(int64_t{x} - d->startX), Clamp32(int64_t{y} - d->startY));
    int32_t dx = p.x, dy = p.y;
    // Holds the drag to its longer axis; when both are equal the vertical one stays.
    if (IsShiftOrRightButtonDown()) {
        if (std::llabs(int64_t{dx}) > std::llabs(int64_t{dy}))
            dy = 0;
        else
            dx = 0;
    }
    // Without this test a press with no motion would pull an object that lies off the grid onto
    // it. Once either axis has moved, both are corrected.
    if (dx != 0 || dy != 0) {
        dx = std::max(Add(dx, -d->remainderX), d->leastDx);
        dy = std::max(Add(dy, -d->remainderY), d->leastDy);
    }
    if (dx == d->dx && dy == d->dy)
        return;
    // Only motion to the right or down can pass the extent. With a right edge of 480, an offset of
    // 50, an extent of 500 and a snap step of 10, the edge reaches 530 and the extent grows to
    // 540.
    if (dx > 0 || dy > 0) {
        QvPoint extent = view.GetExtent();
        QvPoint snap = QvView::GetSnapStep();
        bool grew = false;
        if (Add(d->bounds.right, dx) > extent.x) {
            extent.x = Add(Add(d->bounds.right, dx), snap.x);
            grew = true;
        }
        if (Add(d->bounds.bottom, dy) > extent.y) {
            extent.y = Add(Add(d->bounds.bottom, dy), snap.y);
            grew = true;
        }
        if (grew) {
            view.SetExtent(extent.x, extent.y);
            view.GetWindow()->AdjustScroller();
        }
    }
    // The first call inverts the outline away at the old offset, the second draws it at the new
    // one, so dx and dy may change only between the two. At a zero offset a call does nothing and
    // leaves the drawn flag as it is.
    DrawMoveFeedback(view, nullptr);
    d->dx = dx;
    d->dy = dy;
    DrawMoveFeedback(view, nullptr);
    d->inStep = false;
    // A pending action is replaced by one with the full delay, so steady motion keeps putting the
    // move off. With a delay of 0 or less the objects follow at once.
    if (d->delay > 0) {
        if (d->delayAction)
            RemoveTimerAction(d->delayAction);
        d->delayAction = AddTimerAction(MoveDelayAction, d, static_cast<uint32_t>(d->delay),
                                        static_cast<uint32_t>(d->delay));
    } else {
        ApplyMove(*d);
    }
}

int32_t EditMoveHandler::MoveDelayAction(void *data) { return ApplyMove(*static_cast<MoveModeData *>(data)); }

int32_t EditMoveHandler::ApplyMove(MoveModeData &d) {
    // Reckoned from the rectangles at the press, so repeated calls don't add up.
    for (const CollRect &r : d.rects)
        r.object->Move(MoveInfo{MoveInfo::Absolute, Add(r.rect.left, d.dx), Add(r.rect.top, d.dy)});
    d.movedLive = true;
    d.inStep = true;
    d.delayAction = nullptr;  // the poll timer removes it on our 0
    return 0;
}

void EditMoveHandler::MoveEnd(QvView &view, int32_t x, int32_t y) {
    MoveModeData *d = Data(view);
    QV_REQUIRE(d != nullptr, "movedata != NULL");
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    MoveDrag(view, x, y);
    // MoveDrag may have just started the timer, or returned early with an older action still
    // pending; the release doesn't wait for either. After a click without motion inStep is still
    // true and nothing is moved.
    if (!d->inStep) {
        if (d->delayAction) {
            RemoveTimerAction(d->delayAction);
            d->delayAction = nullptr;
        }
        ApplyMove(*d);
    }
    // A drag that ends where it began leaves no undo step, even if the objects moved on the way.
    if (d->dx != 0 || d->dy != 0) {
        // The objects of the press: what was moved, whatever the selection is now.
        ObjectList moved;
        for (const CollRect &r : d->rects)
            moved.push_back(r.object);
        view.AddUndo(std::make_unique<UndoMoveObject>(&view, moved, d->dx, d->dy, QvView::GetMode()));
        SetStatusNotice(kProgressPane, moved.size() > 1 ? "Objects moved" : "Object moved");
    }
    if (d->drawn)
        DrawMoveFeedback(view, nullptr);
    Finish(view);
}

void EditMoveHandler::MoveCancel(QvView &view) {
    if (MoveModeData *d = Data(view)) {
        // Until ApplyMove has run, the objects are still in their places and only the outline has
        // to go.
        if (d->movedLive)
            for (const CollRect &r : d->rects)
                r.object->Move(MoveInfo{MoveInfo::Absolute, r.rect.left, r.rect.top});
        if (d->drawn)
            DrawMoveFeedback(view, nullptr);
        Finish(view);
        return;
    }
    // With no record of ours in this view, only the mode flag is left to clear.
    view.SetModeOperation(false);
}

void EditMoveHandler::Finish(QvView &view) {
    data_.reset();  // takes a pending delay action along
    view.moveRecord = nullptr;
    view.SetModeOperation(false);
    view.InvalidateExtent();
}

void EditMoveHandler::DrawMoveFeedback(QvView &view, QvDC *dc) {
    MoveModeData *d = Data(view);
    if (!d || (d->dx == 0 && d->dy == 0))
        return;
    QvViewWindow *window = view.GetWindow();
    QvDC *target = dc;
    if (!dc) {
        target = window ? window->GetViewDC() : nullptr;
        if (!target)
            return;
        d->drawn = !d->drawn;
    } else if (!d->drawn) {
        // A context from the caller is for repainting: the outline goes on it only if it is up,
        // and the flag stays as it is.
        return;
    }
    QvPen pen = QvPen::Solid(kQvBlack);
    pen.mix = kMixNot;
    // Only what can show is drawn: the cost follows the screen, not the selection.
    const QvRect visible = target->VisibleRect();
    std::vector<QvRect> shown;
    for (const CollRect &r : d->rects) {
        const QvRect moved{Add(r.rect.left, d->dx), Add(r.rect.top, d->dy), Add(r.rect.right, d->dx),
                           Add(r.rect.bottom, d->dy)};
        if (OutlineMeets(moved, visible))
            shown.push_back(moved);
    }
    target->Outlines(shown.data(), static_cast<int>(shown.size()), pen);
    if (!dc)
        window->ReleaseViewDC(target);
}

void EditMoveHandler::MoveDoubleClick(QvView &view, int32_t, int32_t) {
    GestureInfo info;
    info.kind = GestureInfo::EditDoubleClick;
    info.scale = 1;
    // Works on a copy, as an object's response may change the selection.
    for (QvObject *object : ObjectList(view.GetSelection()))
        if (object->Query(QueryOpensInEditMode))
            object->Gesture(info);
}

// ---- Undo ----

UndoMoveObject::UndoMoveObject(QvView *view, const ObjectList &objects, int32_t dx, int32_t dy, int32_t mode)
    : UndoObject(view, objects, "move", mode), dx(dx), dy(dy) {}

void UndoMoveObject::Undo() {
    QvView &view = *view_;
    view.PrepareUndo(mode_);
    MoveInfo info;
    info.mode = MoveInfo::Offset;
    // Negated in 64 bits, because the least 32-bit value has no positive counterpart.
    info.x = Clamp32(-int64_t{dx});
    info.y = Clamp32(-int64_t{dy});
    for (QvObject *object : objects_)
        object->Move(info);
    view.SelectObjects(objects_, true);
    // Cleared last, since the selection above still needs the list.
    objects_.clear();
    view.InvalidateExtent();
}
