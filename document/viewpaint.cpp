// Painting a view: background, grid dots, then the objects that meet the rectangle layer by
// layer from "8" up to "1"; the extent for the scroll ranges; forwarding to the window.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "document/view.h"
#include "foundation/palette.h"
#include "qv/precond.h"
#include "ui/gfx/dc.h"

namespace {

// List i holds layer 7 - i, so list 0 (layer "8") is painted first.
struct PaintListStruct {
    std::deque<QvObject *> lists[kLayerCount];
    QvRect rect;
};

// Called for each object of the view. Layer 7 goes to list 0 and layer 0 to list 7; the clamp
// keeps the index inside the array. Objects A, B, C of one layer are painted C, B, A.
void CollectForPaint(QvObject *object, void *arg) {
    PaintListStruct *paint = static_cast<PaintListStruct *>(arg);
    const QvRect &r = paint->rect;
    if (!object->Intersects(r.left, r.top, r.right, r.bottom))
        return;
    // At the front: the view's first object ends up painted last, on top.
    paint->lists[kLayerCount - 1 - QvView::ClampLayer(object->GetLayer())].push_front(object);
}

void DrawGrid(QvDC &dc, const QvRect &r, QvColor background) {
    QvColor dot = GetContrastTextColor(background);
    QvPoint step = QvView::GetGridStep();
    // Starting from a multiple of the step keeps the dots in the same places whichever part is
    // repainted. With a left edge of 37 and a step of 16, the division gives 32 before snapping.
    // The step must not be zero.
    QvPoint first = QvView::SnapPoint(r.left / step.x * step.x, r.top / step.y * step.y);
    // 64-bit steps: a large step from the INI file must not overflow past the rectangle's end.
    // The dots go out a row at a time, all in the one colour.
    std::vector<QvPoint> row;
    for (int64_t y = first.y; y < r.bottom; y += step.y) {
        row.clear();
        for (int64_t x = first.x; x < r.right; x += step.x)
            row.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        dc.SetPixels(row.data(), static_cast<int>(row.size()), dot);
    }
}

// Starts inverted so that the first rectangle sets left and top; right and bottom never fall below
// 0. Adding {10, 20, 30, 40} and {5, 50, 25, 60} gives {5, 20, 30, 60}.
struct BoundsUnion {
    int32_t left = 0x7fffffff, top = 0x7fffffff, right = 0, bottom = 0;
    void Add(const QvRect &b) {
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
};

void AddBounds(QvObject *object, void *arg) { static_cast<BoundsUnion *>(arg)->Add(object->GetBounds()); }

}  // namespace

void QvView::Paint(QvDC &dc, QvDC *bitmapDC, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PaintRequest request;
    request.dc = &dc;
    request.bitmapDC = bitmapDC;
    request.rect = {left, top, right, bottom};
    request.background = background_;
    request.active = GetActiveView() == this;
    request.grid = IsGridShown();
    PaintObjects(request);
    // Drawn last, so the band or the mode's outline lies over the objects. PaintForPrint leaves it
    // out.
    DrawFeedback(dc);
}

void QvView::PaintForPrint(QvDC &dc, QvDC *bitmapDC, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           bool whiteBackground) {
    PaintRequest request;
    request.dc = &dc;
    request.bitmapDC = bitmapDC;
    request.rect = {left, top, right, bottom};
    request.background = whiteBackground ? kQvWhite : background_;
    request.whitePaper = whiteBackground;
    request.active = false;  // no selection marks on paper
    request.grid = IsGridShown();
    PaintObjects(request);
}

void QvView::PaintObjects(const PaintRequest &request) {
    QV_REQUIRE(request.dc != nullptr, "dc != NULL");
    QvDC &dc = *request.dc;
    PaintListStruct paint;
    paint.rect = request.rect;
    ForEachObject(CollectForPaint, &paint);

    // The background must go down before the grid and the objects, since it covers the whole
    // rectangle.
    dc.PatBlt(request.rect, QvBrush::Solid(request.background), kRopPatCopy, 0, 0);
    if (request.grid)
        DrawGrid(dc, request.rect, request.background);

    PaintInfo info;
    info.dc = &dc;
    info.memDC = request.bitmapDC;
    info.drawSelection = request.active;
    info.background = request.background;
    // Taken from the requested background, which may be white paper, so the ink contrasts with
    // what is really behind it. viewBackground below still carries the view's own colour.
    info.ink = GetContrastTextColor(request.background);
    info.lightInk = info.ink == kQvWhite;
    info.whitePaper = request.whitePaper;
    info.viewBackground = background_;
    for (auto &list : paint.lists) {
        while (!list.empty()) {
            QvObject *object = list.front();
            list.pop_front();
            object->Paint(info);
        }
    }
}

void QvView::DrawFeedback(QvDC &dc) {
    // Tested before buttonDown_, because a press in paste mode never sets it and the outline must
    // show without a button held.
    if (GetMode() == MODE_PASTE) {
        QvViewShell *shell = GetViewShell();
        QV_REQUIRE(shell != nullptr, "shell != NULL");
        shell->ModeHandler(MODE_PASTE).DrawFeedback(*this, dc);
        return;
    }
    if (!buttonDown_)
        return;
    if (rubberBand_) {
        // Passing the dc redraws the band without flipping its drawn flag, so the next drag still
        // erases it correctly.
        DrawRubberBand(&dc);
    } else if (modeOperation_ && (GetMode() == MODE_WIRE || GetMode() == MODE_EDIT)) {
        QvViewShell *shell = GetViewShell();
        QV_REQUIRE(shell != nullptr, "shell != NULL");
        shell->ModeHandler(GetMode()).DrawFeedback(*this, dc);
    }
}

void QvView::UpdateExtent() {
    // -1 marks a stale extent; any other pair is reused without a walk over the objects.
    if (extentRight_ != -1 && extentBottom_ != -1)
        return;
    if (objects_.empty()) {
        // An empty view gets an extent of one snap step.
        QvPoint snap = GetSnapStep();
        extentRight_ = snap.x;
        extentBottom_ = snap.y;
        return;
    }
    BoundsUnion all;
    ForEachObject(AddBounds, &all);
    extentRight_ = all.right;
    extentBottom_ = all.bottom;
}

void QvView::InvalidateExtent() {
    // Marked stale before the scroller is adjusted, so a GetExtent call from there computes the
    // new size. InsertObjects and RemoveObjects both end with this.
    extentRight_ = extentBottom_ = -1;
    if (window_)
        window_->AdjustScroller();
}

QvPoint QvView::GetExtent() {
    UpdateExtent();
    return {extentRight_, extentBottom_};
}

QvRect QvView::GetSelectionBounds() const {
    // With nothing selected the result is inverted, left and top at 0x7fffffff and right and
    // bottom at 0, so callers must allow for an empty selection.
    BoundsUnion all;
    for (QvObject *object : selection_)
        all.Add(object->GetBounds());
    return {all.left, all.top, all.right, all.bottom};
}

void QvView::InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // A view without a window has nothing on screen, so the request is dropped; the three methods
    // below do the same.
    if (window_)
        window_->InvalidateViewRect(left, top, right, bottom);
}

void QvView::UpdateWindow() {
    if (window_)
        window_->Update();
}

void QvView::InvalidateWindow() {
    if (window_)
        window_->InvalidateAll();
}

void QvView::PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (window_)
        window_->PaintViewRect(left, top, right, bottom);
}
