// Paint intervals: the elements a control style draws. Each interval covers an inclusive range
// of the control's signed 16-bit value and, when the value lies in it, draws one element: a
// picture, a picture moved along a track (a fader cap), the control's text, a bevelled box, a
// needle, a pie, a rectangle interpolated between two rectangles (meter bars) or a crosshair.
//
// Intervals are made by the style builders at start-up and never change afterwards. Their
// constructors take the style's face size and grow it (pictures, crosshair) or read it as it
// is at that moment (text, block, needle, pie, moving rectangle), so a builder sets or grows
// the face before it adds those.
//
// Range arithmetic is done in int or double, never in 16 bits: hi - lo reaches 65534.
#pragma once
#include <cstdint>
#include <string>

#include "ui/gfx/color.h"
#include "ui/gfx/draw.h"
#include "ui/gfx/geometry.h"

class QvBitMap;
class QvDC;

// What one paint of one control hands to every interval of its style.
struct IntervalPaintInfo {
    QvDC *dc = nullptr;
    QvDC *memDC = nullptr;
    int32_t x = 0, y = 0;  // the face origin
    int16_t value = 0;
    std::string text;
    QvColor color = 0;  // the object's (paint) colour
};

// The style word, the same layout for every class.
enum : uint32_t {
    kIvModeMask = 0x07,
    kIvHorzMask = 0x18,
    kIvHorzCenter = 0x00,
    kIvLeft = 0x08,
    kIvRight = 0x10,
    kIvVertMask = 0x60,
    kIvVertCenter = 0x00,
    kIvTop = 0x20,
    kIvBottom = 0x40,
    kIvAxis = 0x80,  // horizontal travel, or a vertical line moving sideways
    kIvEdgeMask = 0x600,
    kIvInset = 0x000,
    kIvRaised = 0x200,
    kIvFlat = 0x400,
};

// The lowest and highest bound the builders use (never -32768).
constexpr int16_t kIvMin = -32767;
constexpr int16_t kIvMax = 32767;

// The text made exactly n characters long: a longer text keeps its number and unit prefix
// ("-12.50dB" to 5 gives "-12.5") or its first n characters; a shorter one is centred with
// spaces, the odd one in front. n <= 0 gives an empty text.
std::string FitText(const std::string &text, int32_t n);

class QvInterval {
public:
    QvInterval(int16_t lo, int16_t hi, uint32_t style, QvColor color) : lo(lo), hi(hi), style(style), color(color) {}
    virtual ~QvInterval();
    QvInterval(const QvInterval &) = delete;
    QvInterval &operator=(const QvInterval &) = delete;

    virtual void Paint(const IntervalPaintInfo &info) {}
    // Paints when lo <= value <= hi.
    static void PaintIfInRange(QvInterval *interval, const IntervalPaintInfo *info);

    uint32_t Mode() const { return style & kIvModeMask; }
    // from + (to - from) x (value - lo) / (hi - lo) in double precision, truncated toward zero
    // after `origin` is added; `from` + origin when lo = hi.
    int32_t Interpolate(int32_t from, int32_t to, int16_t value, int32_t origin = 0) const;

    int16_t lo, hi;
    uint32_t style;
    QvColor color;
};

class QvPictureInterval : public QvInterval {
public:
    QvPictureInterval(int16_t lo, int16_t hi, uint32_t style, QvSize &face, const char *file, QvColor key,
                      QvColor color);
    ~QvPictureInterval() override;
    void Paint(const IntervalPaintInfo &info) override;

    QvBitMap *bitmap = nullptr;
    int32_t xOffset = 0, yOffset = 0;
};

// A fader cap: a picture moved from its position at lo to its position at hi.
class QvMovingPictureInterval : public QvInterval {
public:
    QvMovingPictureInterval(int16_t lo, int16_t hi, uint32_t style, QvSize &face, QvSize &travel, int32_t margin,
                            const char *file, QvColor key, QvColor color);
    ~QvMovingPictureInterval() override;
    void Paint(const IntervalPaintInfo &info) override;
    // Where the cap is drawn for a value (face origin included).
    QvPoint PositionAt(const IntervalPaintInfo &info) const;

    QvBitMap *bitmap = nullptr;
    QvPoint atHi, atLo;
};

class QvTextInterval : public QvInterval {
public:
    QvTextInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int16_t font, int32_t margin,
                   int32_t fit, QvColor color);
    void Paint(const IntervalPaintInfo &info) override;
    QvColor TextColor(QvColor paint) const;

    int16_t font;
    QvRect rect;
    uint32_t format;
    int32_t fit;
};

// The box of a text box.
class QvBlockInterval : public QvInterval {
public:
    QvBlockInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int32_t border, QvColor color);
    void Paint(const IntervalPaintInfo &info) override;

    int32_t border;
    int32_t width, height;
};

// The pointer of a knob. Angle 0 points down; angles grow clockwise on the screen.
class QvNeedleInterval : public QvInterval {
public:
    QvNeedleInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int32_t angleLo, int32_t angleHi,
                     int32_t margin, QvColor color);
    void Paint(const IntervalPaintInfo &info) override;
    // The far end of the needle for a value (face origin included).
    QvPoint TipAt(const IntervalPaintInfo &info) const;

    QvPoint pivot;
    int32_t angleLo, angleHi;
    int32_t length;
};

// No style uses it; kept for completeness of the family.
class QvPieInterval : public QvInterval {
public:
    QvPieInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, int32_t fixedAngle, int32_t angleLo,
                  int32_t angleHi, int32_t margin, QvColor color);
    void Paint(const IntervalPaintInfo &info) override;

    QvRect rect;
    int32_t fixedAngle, angleLo, angleHi;
};

// The bars of meters.
class QvMovingRectangleInterval : public QvInterval {
public:
    QvMovingRectangleInterval(int16_t lo, int16_t hi, uint32_t style, const QvSize &face, QvRect rectLo,
                              QvRect rectHi, int32_t xScale, int32_t yScale, bool rotate, QvColor color);
    void Paint(const IntervalPaintInfo &info) override;
    // The rectangle for a value (face origin included).
    QvRect RectAt(const IntervalPaintInfo &info) const;
    QvColor FillColor(QvColor paint) const;

    QvRect rectLo, rectHi;
};

class QvCrosshairInterval : public QvInterval {
public:
    static constexpr int32_t kSpan = 102;
    QvCrosshairInterval(int16_t lo, int16_t hi, uint32_t style, QvSize &face, QvSize &travel, QvColor color);
    void Paint(const IntervalPaintInfo &info) override;
};
