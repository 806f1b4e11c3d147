/*
 * Turns a press, its motion and its release into GestureInfo records for the selected objects that
 * answer QueryIsControllable. GestureBegin fixes the receivers and keeps the running state in
 * data_, which the view's gestureRecord points at; GestureMove adds up offsets there, and
 * GestureEnd or GestureCancel sends the last record before Finish clears both. A begin that finds
 * no receiver leaves no gesture running, so IsModeOperation has to be asked before a move or an
 * end.
 */
#include "shell/editor/viewgest.h"

#include <algorithm>

#include "qv/precond.h"
#include "shell/editor/modekeys.h"

namespace {

void Send(const ObjectList &objects, int32_t kind, int32_t dx, int32_t dy, int32_t scale) {
    GestureInfo info;
    info.kind = kind;
    info.dx = dx;
    info.dy = dy;
    info.scale = scale;
    // A copy: a receiver may open a window and so change what the view holds.
    for (QvObject *object : ObjectList(objects))
        object->Gesture(info);
}

}  // namespace

GestModeData *ControlGestureHandler::Data(QvView &view) const {
    // Null unless the view's record is the one owned here, so a gesture begun in one view can't be
    // continued through another.
    return data_ && view.gestureRecord == data_.get() ? data_.get() : nullptr;
}

void ControlGestureHandler::GestureBegin(QvView &view, int32_t x, int32_t y) {
    QV_REQUIRE(!view.IsModeOperation(), "gesturing == FALSE");
    QV_REQUIRE(view.gestureRecord == nullptr, "gestdata == NULL");
    view.SetModeOperation(true);
    data_ = std::make_unique<GestModeData>();
    data_->lastX = x;
    data_->lastY = y;
    for (QvObject *object : view.GetSelection())
        if (object->Query(QueryIsControllable))
            data_->objects.push_back(object);
    if (data_->objects.empty()) {
        data_.reset();
        view.SetModeOperation(false);
        return;
    }
    view.gestureRecord = data_.get();
    Send(data_->objects, GestureInfo::Press, 0, 0, data_->scale);
}

void ControlGestureHandler::GestureMove(QvView &view, int32_t x, int32_t y) {
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    GestModeData *d = Data(view);
    QV_REQUIRE(d != nullptr, "gestdata != NULL");
    // Worked in 64 bits: a point far outside the window must not overflow the step.
    int64_t stepX = (int64_t{x} - d->lastX) * d->scale, stepY = (int64_t{y} - d->lastY) * d->scale;
    // The step was already multiplied by scale, so dividing takes it back to plain pixels: three
    // pixels add 36 to the total, or 3 at fine speed. Only the step changes, so switching speed in
    // mid-drag makes no jump.
    if (IsShiftOrRightButtonDown()) {
        stepX /= d->scale;
        stepY /= d->scale;
    }
    d->dx = Clamp32(d->dx + stepX);
    d->dy = Clamp32(d->dy + stepY);
    d->lastX = x;
    d->lastY = y;
    Send(d->objects, GestureInfo::Drag, d->dx, d->dy, d->scale);
}

void ControlGestureHandler::GestureEnd(QvView &view, int32_t, int32_t) {
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    GestModeData *d = Data(view);
    QV_REQUIRE(d != nullptr, "gestdata != NULL");
    Send(d->objects, GestureInfo::Release, d->dx, d->dy, d->scale);
    Finish(view);
}

void ControlGestureHandler::GestureCancel(QvView &view) {
    QV_REQUIRE(view.IsModeOperation(), "gesturing == TRUE");
    GestModeData *d = Data(view);
    QV_REQUIRE(d != nullptr, "gestdata != NULL");
    // Zero offsets rather than the totals, unlike the release.
    Send(d->objects, GestureInfo::Cancel, 0, 0, 1);
    Finish(view);
}

void ControlGestureHandler::Finish(QvView &view) {
    view.SetModeOperation(false);
    view.gestureRecord = nullptr;
    data_.reset();
}

void ControlGestureHandler::GestureDoubleClick(QvView &view, int32_t x, int32_t y) {
    ObjectList copy = view.GetSelection();
    bool answered = false;
    GestureInfo info;
    info.kind = GestureInfo::ControlDoubleClick;
    info.scale = 1;
    for (QvObject *object : copy) {
        if (object->Query(QueryOpensOnDoubleClick)) {
            object->Gesture(info);
            answered = true;
        }
    }
    if (answered)
        return;
    // A second click at the point: a press and a release without motion.
    GestureBegin(view, x, y);
    // GestureBegin gives up when no selected object is controllable, and GestureEnd's
    // preconditions would then fail.
    if (view.IsModeOperation())
        GestureEnd(view, x, y);
}
