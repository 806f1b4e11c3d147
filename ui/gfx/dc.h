// The device context that objects paint into. No <windows.h>: the product draws through the
// GDI back end (gdidc_win.h), native tests through the recording one (recdc.h).
//
// The context is stateless: every call takes the pen, brush, font and colours it draws with,
// and a back end that has to select objects into a platform context restores what was there
// and deletes what it made, at the latest when the context ends. Coordinates follow GDI: a rectangle's
// right and bottom are exclusive, an inside-frame pen stays inside the rectangle, a polyline
// leaves out its last point.
#pragma once
#include <cstdint>
#include <string>

#include "ui/gfx/color.h"
#include "ui/gfx/draw.h"
#include "ui/gfx/geometry.h"

class QvImage;

// Background colour meaning "leave the background alone" (transparent text and hatches).
constexpr QvColor kQvNoBackground = 0xFFFFFFFFu;

class QvDC {
public:
    virtual ~QvDC() = default;

    // Framed with the pen and filled with the brush; either may be the null one.
    virtual void Rectangle(const QvRect &r, const QvPen &pen, const QvBrush &brush) = 0;
    // The whole rectangle in one colour, no frame.
    virtual void FillRect(const QvRect &r, QvColor color) = 0;
    // One device pixel at each point, whatever the mapping, all in one colour.
    virtual void SetPixels(const QvPoint *points, int count, QvColor color) = 0;
    virtual void Polyline(const QvPoint *points, int count, const QvPen &pen) = 0;
    void Line(QvPoint from, QvPoint to, const QvPen &pen) {
        const QvPoint pts[2] = {from, to};
        Polyline(pts, 2, pen);
    }
    // The pie of the ellipse in `r` from the radial through `start` counter-clockwise to `end`.
    virtual void Pie(const QvRect &r, QvPoint start, QvPoint end, const QvPen &pen, const QvBrush &brush) = 0;
    // A pattern block transfer; `text` and `back` colour the 1 and 0 bits of a pattern brush.
    virtual void PatBlt(const QvRect &r, const QvBrush &brush, uint32_t rop, QvColor text, QvColor back) = 0;

    // (Not DrawText and TextOut: the platform header turns those names into macros.)
    virtual void DrawTextIn(const std::string &text, const QvRect &r, uint32_t format, const QvFont &font,
                          QvColor color, QvColor back = kQvNoBackground) = 0;
    virtual void TextAt(QvPoint at, const std::string &text, uint32_t align, const QvFont &font, QvColor color,
                         QvColor back = kQvNoBackground) = 0;
    virtual QvSize MeasureText(const std::string &text, const QvFont &font) = 0;

    // At full size with the top-left corner at `at`.
    virtual void DrawImage(const QvImage &image, QvPoint at, uint32_t rop) = 0;
    // Stretched into `r`, colour-on-colour.
    virtual void StretchImage(const QvImage &image, const QvRect &r, uint32_t rop) = 0;

    // Each rectangle framed with the pen and not filled, as Rectangle with the null brush frames
    // it, one after the other (an inverting pen inverts where two frames cross twice).
    virtual void Outlines(const QvRect *rects, int count, const QvPen &pen) {
        for (int i = 0; i < count; ++i)
            Rectangle(rects[i], pen, QvBrush::None());
    }

    // The part of the surface a drawing can show, in the context's units: what lies wholly
    // outside it draws nothing, and need not be drawn. Unbounded unless the back end knows.
    virtual QvRect VisibleRect() { return {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}; }
};

// Whether an outline drawn as `r` can show anything in `visible` (a pen's pixel of slack).
inline bool OutlineMeets(const QvRect &r, const QvRect &visible) {
    return int64_t{r.left} - 1 < visible.right && int64_t{r.right} + 1 > visible.left &&
           int64_t{r.top} - 1 < visible.bottom && int64_t{r.bottom} + 1 > visible.top;
}
