/*
 * Draws the looks a control can take, each for an inclusive range of values lo to hi. Constructors
 * work out the geometry once from the face size, the margin and the style bits; Paint then only
 * adds the origin and the value from IntervalPaintInfo. Pictures and the crosshair enlarge the
 * face they are given, while the other kinds just read it, so the order of construction decides
 * which size a later interval sees. Values become positions or angles by linear interpolation, and
 * in each kind mode 2 takes the paint's colour instead of the interval's own.
 */
#include "document/interval.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/bitmap.h"
#include "foundation/fonts.h"
#include "foundation/palette.h"
#include "ui/gfx/dc.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds toward zero, not down: 7.5 gives 7 and -2.5 gives -2. So whether an origin is added
// before or after this call can shift a result by a pixel.
int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Offset of an element inside the face for one axis: centre, the near edge or the far edge.
int32_t Place(uint32_t bits, uint32_t farBit, int32_t d) {
    // d is the room the element leaves in the face: a bitmap 16 wide in a face of 40 gives d = 24,
    // so 12 when centred and 24 at the far edge.
    if (bits == 0)
        return d / 2;
    if (bits == farBit)
        return d;
    return 0;  // the near edge, and the combination of both bits
}

QvColor DarkEdge(QvColor c) {
    QvColor light, dark;
    GetEdgeColors(c, &light, &dark);
    return dark;
}

// The bitmap in the paint's colour mode: 0 as it is, 1 and 2 with the key colour recoloured.
void DrawPicture(QvBitMap *bitmap, uint32_t mode, QvColor intervalColor, const IntervalPaintInfo &info, int32_t x,
                 int32_t y) {
    // A mode above 2 draws nothing, as no branch below takes it.
    if (!bitmap || !info.dc)
        return;
    if (mode == 0)
        bitmap->DrawAtPoint(*info.dc, x, y, info.memDC);
    else if (mode == 1)
        bitmap->DrawTransparent(*info.dc, x, y, intervalColor, info.memDC);
    else if (mode == 2)
        bitmap->DrawTransparent(*info.dc, x, y, info.color, info.memDC);
}

// Each dimension grows on its own and never shrinks: a 30x10 face and a 20x25 bitmap give 30x25.
// The bitmap must not be null; both callers return before this when the lookup found none.
void GrowFace(QvSize &face, const QvBitMap *bitmap) {
    face.cx = std::max(face.cx, bitmap->width);
    face.cy = std::max(face.cy, bitmap->height);
}

}  // namespace

// Makes the text exactly n characters long, or empty when n is 0 or less. With n = 6, "12.5 dB" is
// too long, is cut after its last digit to "12.5", then padded to " 12.5 ".
std::string FitText(const std::string &text, int32_t n) {
    if (n <= 0)
        return std::string();
    const size_t want = static_cast<size_t>(n);
    std::string out = text;
    if (out.size() > want) {
        // k ends just past the last digit or multiplier letter, so a trailing unit is dropped
        // before any figures are.
        size_t k = out.size();
        while (k > 0) {
            char c = out[k - 1];
            if ((c >= '0' && c <= '9') || std::strchr("GMkmun", c) != nullptr)
                break;
            --k;
        }
        // The cut at k counts only if it leaves fewer than n characters; otherwise the text is
        // chopped at n. "12.5 dB" with n = 3 has k = 4 and becomes "12.".
        out.resize(k > 0 && k < want ? k : want);
    }
    if (out.size() < want) {
        size_t d = want - out.size();
        // The front gets the larger half of an odd remainder: d = 3 puts 2 spaces before and 1
        // after. d is at least 1 here, so the unsigned d - 1 can't wrap.
        size_t front = (d - 1) / 2 + 1;
        out = std::string(front, ' ') + out + std::string(d - front, ' ');
    }
    return out;
}

// ---- QvInterval

QvInterval::~QvInterval() = default;

// Both ends count as inside, so two intervals that share a bound both paint at that value. A null
// interval or info paints nothing.
void QvInterval::PaintIfInRange(QvInterval *interval, const IntervalPaintInfo *info) {
    if (interval && info && interval->lo <= info->value && info->value <= interval->hi)
        interval->Paint(*info);
}

// Maps value from lo..hi onto from..to and adds the origin. With lo 0, hi 100, from 10, to 50 and
// origin 5, value 25 gives 10 + 10 + 5 = 25. The value isn't clamped; outside the range it
// extrapolates.
int32_t QvInterval::Interpolate(int32_t from, int32_t to, int16_t value, int32_t origin) const {
    // A range of one value has no span to divide by, so it stays at the start position.
    if (lo == hi)
        return from + origin;
    const double span = static_cast<double>(hi) - static_cast<double>(lo);
    const double moved = (static_cast<double>(to) - from) * (static_cast<double>(value) - lo) / span;
    // The origin joins the sum before rounding: an offset of -2.5 at origin 10 gives 7, where
    // rounding the offset first would give 8.
    return Trunc(static_cast<double>(from) + moved + origin);
}

// ---- pictures

QvPictureInterval::QvPictureInterval(int16_t lo, int16_t hi, uint32_t style, QvSize &face, const char *file,
                                     QvColor key, QvColor color)
    : QvInterval(lo, hi, style, color), bitmap(FindProgramBitmap(file, key)) {
    // Without a bitmap the face stays as it was, and DrawPicture later skips the null pointer.
    if (!bitmap)
        return;
    GrowFace(face, bitmap);
    // The offsets use the face as it is after this bitmap has enlarged it. A larger picture built
    // afterwards doesn't move this one.
    xOffset = Place(style & kIvHorzMask, kIvRight, face.cx - bitmap->width);
    yOffset = Place(style & kIvVertMask, kIvBottom, face.cy - bitmap->height);
}

// Gives back what FindProgramBitmap returned in the constructor, so the bitmap must stay held
// until then.
QvPictureInterval::~QvPictureInterval() { ReleaseBitmap(bitmap); }

void QvPictureInterval::Paint(const IntervalPaintInfo &info) {
    DrawPicture(bitmap, Mode(), color, info, info.x + xOffset, info.y + yOffset);
}

QvMovingPictureInterval::QvMovingPictureInterval(int16_t lo, int16_t hi, uint32_t style, QvSize &face,
                                                 QvSize &travel, int32_t m, const char *file, QvColor key,
                                                 QvColor color)
    : QvInterval(lo, hi, style, color), bitmap(FindProgramBitmap(file, key)) {
    // With no bitmap, travel keeps the caller's value and no end positions are worked out here.
    if (!bitmap)
        return;
    GrowFace(face, bitmap);
    const int32_t dx = face.cx - bitmap->width, dy = face.cy - bitmap->height;
    // Without kIvAxis the picture moves vertically, and lo sits at the bottom because y grows
    // downward. For dy = 100 and m = 4 it runs from y = 96 up to y = 4.
    if (!(style & kIvAxis)) {
        int32_t x = 0;
        // Both horizontal bits together match no case and leave x at 0, without the margin.
        switch (style & kIvHorzMask) {
        case kIvHorzCenter: x = dx / 2; break;
        case kIvLeft: x = std::min(m, dx / 2); break;
        case kIvRight: x = std::max(dx - m, dx / 2); break;
        }
        // Limiting both ends to the middle keeps them from crossing when the margin is too big: dy
        // = 6 and m = 5 put both at 3, so the picture stands still.
        atLo = {x, std::max(dy - m, dy / 2)};
        atHi = {x, std::min(m, dy / 2)};
    } else {
        int32_t y = 0;
        switch (style & kIvVertMask) {
        case kIvVertCenter: y = dy / 2; break;
        case kIvTop: y = std::min(m, dy / 2); break;
        case kIvBottom: y = std::max(dy - m, dy / 2); break;
        }
        atLo = {std::min(m, dx / 2), y};
        atHi = {std::max(dx - m, dx / 2), y};
    }
    // Signed, from the lo end to the hi end: the vertical example above gives a cy of -92, while a
    // horizontal move gives a cx of 0 or more.
    travel = {atHi.x - atLo.x, atHi.y - atLo.y};
}

QvMovingPictureInterval::~QvMovingPictureInterval() { ReleaseBitmap(bitmap); }

QvPoint QvMovingPictureInterval::PositionAt(const IntervalPaintInfo &info) const {
    return {Interpolate(atLo.x, atHi.x, info.value, info.x), Interpolate(atLo.y, atHi.y, info.value, info.y)};
}

void QvMovingPictureInterval::Paint(const IntervalPaintInfo &info) {
    const QvPoint at = PositionAt(info);
    DrawPicture(bitmap, Mode(), color, info, at.x, at.y);
}

// ---- text

QvTextInterval::QvTextInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int16_t font,
                               int32_t m, int32_t fit, QvColor color)
    : QvInterval(lo, hi, style, color), font(font), rect{m, m, face.cx - m, face.cy - m},
      format(kDtSingleLine | kDtNoPrefix), fit(fit) {
    // Left and top add no flag, and neither do both bits of an axis together; the text then keeps
    // the default alignment.
    switch (style & kIvHorzMask) {
    case kIvHorzCenter: format |= kDtCenter; break;
    case kIvRight: format |= kDtRight; break;
    }
    switch (style & kIvVertMask) {
    case kIvVertCenter: format |= kDtVCenter; break;
    case kIvBottom: format |= kDtBottom; break;
    }
}

// Mode 3 picks a colour that contrasts with the paint's, so the text stays readable as that colour
// changes. Modes not listed give black.
QvColor QvTextInterval::TextColor(QvColor paint) const {
    switch (Mode()) {
    case 1: return color;
    case 2: return paint;
    case 3: return GetContrastTextColor(paint);
    default: return kQvBlack;
    }
}

void QvTextInterval::Paint(const IntervalPaintInfo &info) {
    if (info.text.empty() || !info.dc)
        return;
    // A fit of 0 or less means the text goes out unaltered, whatever its length.
    const std::string shown = fit > 0 ? FitText(info.text, fit) : info.text;
    info.dc->DrawTextIn(shown, rect.Offset(info.x, info.y), format, GetFontLogFont(font), TextColor(info.color));
}

// ---- block

QvBlockInterval::QvBlockInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int32_t border,
                                 QvColor color)
    : QvInterval(lo, hi, style, color), border(border), width(face.cx), height(face.cy) {}

void QvBlockInterval::Paint(const IntervalPaintInfo &info) {
    if (!info.dc)
        return;
    const QvColor base = Mode() == 2 ? info.color : color;
    QvColor light, dark;
    GetEdgeColors(base, &light, &dark);
    // Starts out as inset: a dark frame whose bottom and right sides are drawn over in light. The
    // default case below swaps the two for a raised block.
    QvColor frame = dark, edge = light;
    int32_t b = border;
    switch (style & kIvEdgeMask) {
    case kIvInset: break;
    case kIvFlat:
        frame = edge = 0;  // plain RGB black
        b = 1;
        break;
    default:  // raised, both encodings
        frame = light;
        edge = dark;
        break;
    }
    // The rectangle lays down the fill and the frame on all four sides; the polylines must follow
    // it, as they recolour the bottom and right sides.
    const int32_t x = info.x, y = info.y;
    info.dc->Rectangle({x, y, x + width, y + height}, QvPen::Frame(frame, b), QvBrush::Solid(base));
    const int32_t right = x + width - 1, bottom = y + height - 1;
    // Each pass moves one pixel inward at both ends, which slants the corners where the two
    // colours meet. For a 20x10 block at 0,0 the first runs (0,9), (19,9), (19,0) and the second
    // (1,8), (18,8), (18,1).
    for (int32_t i = 0; i < b; ++i) {
        const QvPoint pts[3] = {{x + i, bottom - i}, {right - i, bottom - i}, {right - i, y + i}};
        info.dc->Polyline(pts, 3, QvPen::Solid(edge));
    }
}

// ---- needle and pie

namespace {

// Where the needle pivots along one side of the face (lo to hi), and how far it reaches from there.
void PivotOnSide(uint32_t align, uint32_t center, uint32_t far, int32_t lo, int32_t hi, int32_t &pivot,
                 int32_t &reach) {
    // A centred pivot has only half the side to either hand: for 4 to 44 it is 24 with a reach of
    // 20, while the far edge gives 44 with a reach of 40.
    if (align == center) {
        pivot = (lo + hi) / 2;
        reach = (hi - lo) / 2;
        return;
    }
    pivot = align == far ? hi : lo;  // the near edge, and both bits, on lo
    reach = hi - lo;
}

}  // namespace

QvNeedleInterval::QvNeedleInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int32_t angleLo,
                                   int32_t angleHi, int32_t m, QvColor color)
    : QvInterval(lo, hi, style, color), angleLo(angleLo), angleHi(angleHi) {
    const QvRect r{m, m, face.cx - m, face.cy - m};
    int32_t reachX, reachY;
    PivotOnSide(style & kIvHorzMask, kIvHorzCenter, kIvRight, r.left, r.right, pivot.x, reachX);
    PivotOnSide(style & kIvVertMask, kIvVertCenter, kIvBottom, r.top, r.bottom, pivot.y, reachY);
    // The shorter reach limits the needle, so its length is the same at all angles even when the
    // face isn't square.
    length = std::min(reachX, reachY);
}

namespace {

// The angle in degrees for a value, unrounded so that small changes still turn the needle or pie.
// A range of one value gives the start angle, avoiding a division by zero.
double AngleAt(const QvInterval &iv, int32_t from, int32_t to, int16_t value) {
    if (iv.lo == iv.hi)
        return from;
    return from + (static_cast<double>(value) - iv.lo) * (static_cast<double>(to) - from) /
                      (static_cast<double>(iv.hi) - iv.lo);
}

}  // namespace

QvPoint QvNeedleInterval::TipAt(const IntervalPaintInfo &info) const {
    // 0 degrees points down, 90 left, 180 up and 270 right, so growing angles turn clockwise on
    // the screen. A length of 20 at 90 degrees puts the tip 20 pixels left of the pivot.
    const double a = AngleAt(*this, angleLo, angleHi, info.value) * kPi * (1.0 / 180.0);
    const QvPoint p{info.x + pivot.x, info.y + pivot.y};
    // Only the offset from the pivot is rounded, so the needle keeps its shape wherever the
    // control stands.
    return {p.x + Trunc(-length * std::sin(a)), p.y + Trunc(length * std::cos(a))};
}

void QvNeedleInterval::Paint(const IntervalPaintInfo &info) {
    if (!info.dc)
        return;
    const QvColor c = Mode() == 2 ? info.color : color;
    info.dc->Line({info.x + pivot.x, info.y + pivot.y}, TipAt(info), QvPen::Frame(c, 2));
}

QvPieInterval::QvPieInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int32_t fixedAngle,
                             int32_t angleLo, int32_t angleHi, int32_t m, QvColor color)
    : QvInterval(lo, hi, style, color), rect{m, m, face.cx - m, face.cy - m}, fixedAngle(fixedAngle),
      angleLo(angleLo), angleHi(angleHi) {
    // Taken before the switches, since these widen rect. Aligning to a side doubles the rectangle
    // across it, which puts the pie's centre on that edge: 0 to 40 aligned left becomes -40 to 40.
    const int32_t w = rect.Width(), h = rect.Height();
    switch (style & kIvHorzMask) {
    case kIvLeft: rect.left -= w; break;
    case kIvRight: rect.right += w; break;
    }
    switch (style & kIvVertMask) {
    case kIvTop: rect.top -= h; break;
    case kIvBottom: rect.bottom += h; break;
    }
}

void QvPieInterval::Paint(const IntervalPaintInfo &info) {
    if (!info.dc)
        return;
    const QvRect r = rect.Offset(info.x, info.y);
    // Right and bottom lie one past the last pixel, hence the -1: 0 to 40 covers pixels 0 to 39,
    // with the centre at 19.5.
    const double cx = (r.left + r.right - 1) * 0.5, cy = (r.top + r.bottom - 1) * 0.5;
    // A point 100 units from the centre, with angles running as for the needle: 0 is down and 90
    // is left.
    auto radial = [&](double degrees) {
        const double a = degrees * kPi * (1.0 / 180.0);
        return QvPoint{Trunc(cx - 100 * std::sin(a)), Trunc(cy + 100 * std::cos(a))};
    };
    const QvColor c = Mode() == 2 ? info.color : color;
    info.dc->Pie(r, radial(AngleAt(*this, angleLo, angleHi, info.value)), radial(fixedAngle),
                 QvPen::Frame(kQvBlack), QvBrush::Solid(c));
}

// ---- moving rectangle

QvMovingRectangleInterval::QvMovingRectangleInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face,
                                                     QvRect a, QvRect b, int32_t xScale, int32_t yScale,
                                                     bool rotate, QvColor color)
    : QvInterval(lo, hi, style, color) {
    auto scale = [&](QvRect r) {
        // Multiplying before dividing keeps the fraction of the scale: 4 at a scale of 9 gives 36
        // / 6 = 6. A scale of 6 leaves the rectangle unchanged.
        r = {r.left * xScale / 6, r.top * yScale / 6, r.right * xScale / 6, r.bottom * yScale / 6};
        // A quarter turn clockwise inside the face. With face.cx = 30, {2, 4, 10, 8} becomes {22,
        // 2, 26, 10}; bottom supplies the new left, so left stays below right.
        if (rotate)
            r = {face.cx - r.bottom, r.left, face.cx - r.top, r.right};
        return r;
    };
    rectLo = scale(a);
    rectHi = scale(b);
}

QvRect QvMovingRectangleInterval::RectAt(const IntervalPaintInfo &info) const {
    // The four sides move independently, so the rectangle can change size as well as place between
    // rectLo and rectHi. The origin is added only after rounding.
    const QvRect r{Interpolate(rectLo.left, rectHi.left, info.value), Interpolate(rectLo.top, rectHi.top, info.value),
                   Interpolate(rectLo.right, rectHi.right, info.value),
                   Interpolate(rectLo.bottom, rectHi.bottom, info.value)};
    return r.Offset(info.x, info.y);
}

QvColor QvMovingRectangleInterval::FillColor(QvColor paint) const {
    switch (Mode()) {
    case 2: return paint;
    case 3: return GetContrastTextColor(paint);
    case 4: return DarkEdge(paint);
    default: return color;
    }
}

void QvMovingRectangleInterval::Paint(const IntervalPaintInfo &info) {
    if (!info.dc)
        return;
    const QvColor c = FillColor(info.color);
    info.dc->Rectangle(RectAt(info), QvPen::Frame(c), QvBrush::Solid(c));
}

// ---- crosshair

QvCrosshairInterval::QvCrosshairInterval(int16_t lo, int16_t hi, uint32_t style, QvSize &face, QvSize &travel,
                                         QvColor color)
    : QvInterval(lo, hi, style, color) {
    // The face is made at least kSpan each way, so that the line and its whole travel fit in it.
    face.cx = std::max(face.cx, kSpan);
    face.cy = std::max(face.cy, kSpan);
    travel = (style & kIvAxis) ? QvSize{kSpan, 0} : QvSize{0, kSpan};
}

void QvCrosshairInterval::Paint(const IntervalPaintInfo &info) {
    if (!info.dc)
        return;
    const QvPen pen = QvPen::Solid(Mode() == 2 ? info.color : color);
    // Distance from the lo end, 0 to kSpan within the range; a range of one value stays at the lo
    // end.
    const double moved =
        lo == hi ? 0.0 : kSpan * (static_cast<double>(info.value) - lo) / (static_cast<double>(hi) - lo);
    if (style & kIvAxis) {
        const int32_t x = Trunc(info.x + moved);
        info.dc->Line({x, info.y}, {x, info.y + kSpan}, pen);
    } else {
        // Measured up from the bottom, so a higher value raises the horizontal line: lo is at
        // info.y + kSpan and hi at info.y.
        const int32_t y = Trunc((static_cast<double>(info.y) + kSpan) - moved);
        info.dc->Line({info.x, y}, {info.x + kSpan, y}, pen);
    }
}
