// The arithmetic of the view windows: the zoom table and the one zoom of all windows, the
// conversions between view units and window pixels, the scroll ranges, the placement of a
// window in its parent, the cascade of new MDI windows and the captions of nested windows.
// No window code: the windows feed in their sizes and apply what comes out.
#pragma once
#include <cstdint>
#include <string>

#include "ui/gfx/geometry.h"

struct ZoomRow {
    int command;
    int percent;
    int num;
    int den;
    int unit;  // scroll unit in pixels, a multiple of num
    const char *text;
};

constexpr int kZoomRowCount = 10;
extern const ZoomRow kZoomRows[kZoomRowCount];

struct Zoom {
    int percent = 100;
    int num = 1;
    int den = 1;
    int unit = 12;
};

// The row of a percent, {100, 1, 1, 12} when none has it.
Zoom ZoomForPercent(int percent);
// The row of a zoom command 625..634; null for any other id.
const ZoomRow *ZoomRowForCommand(int id);
// The zoom of every window; read from ZoomPercent the first time it is asked.
const Zoom &CurrentZoom();
// Makes the row current and writes ZoomPercent.
void SetCurrentZoom(const ZoomRow &row);

// Conversions. `offset` is the scroll offset in window pixels.
QvPoint WindowToViewPoint(const Zoom &z, QvPoint offset, QvPoint p);
QvPoint ViewToWindowPoint(const Zoom &z, QvPoint offset, QvPoint p);
QvPoint WindowToViewSize(const Zoom &z, QvPoint size);
QvPoint ViewToWindowSize(const Zoom &z, QvPoint size);
// Rectangles grow outward to whole zoom cells.
QvRect WindowToViewRect(const Zoom &z, QvPoint offset, const QvRect &r);
QvRect ViewToWindowRect(const Zoom &z, QvPoint offset, const QvRect &r);

// The scroll bars of a window from the sizes in pixels: content E, children's extent C (in
// content coordinates), limit L, client size S, the bars' thickness and the current offset.
struct ScrollInput {
    QvPoint content, children, limit, client;
    int vbarWidth = 0, hbarHeight = 0;
    QvPoint offset;
    int unit = 12;
};
struct ScrollResult {
    QvPoint range;     // in scroll units
    QvPoint position;  // in scroll units
};
ScrollResult ComputeScrollRanges(const ScrollInput &in);

// One unit less than what fits, at least 1; 0 when nothing can be said (no width or unit).
long PageUnits(int clientLength, int unit);

// The offset in pixels that brings the view rectangle into sight.
QvPoint ScrollIntoViewOffset(const Zoom &z, const QvRect &view, QvPoint offset, QvPoint client);

// Fitting a window of size (w, h) at (x, y) into a parent client area of pw x ph; `minimum`
// is the window size the content needs.
struct Placement {
    int32_t x, y, w, h;
};
Placement FitIntoParent(Placement p, QvPoint minimum, int pw, int ph, int vbarWidth, int hbarHeight,
                        bool movable);

// The number of cascade positions of new MDI windows, at least 1.
int CascadePositions(int screenHeight, int captionHeight);
// A new MDI window at cascade position n: x = y = n x caption, 7/8 of the screen in each
// direction, but no larger than the frame's client (of `client` pixels, 0 when not known)
// leaves from there: the placement would otherwise fit the window by moving it back to the
// corner, over the one before.
Placement CascadedPlacement(int n, int captionHeight, QvPoint screen, QvPoint client);

// A nested window's caption: line feeds become blanks, carriage returns go, and a text of
// more than 48 characters is cut to 48 and "..." appended.
std::string NestedCaption(const std::string &text);
