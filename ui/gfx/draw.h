// What each drawing call takes with it: pen, brush, font and the raster operations used.
// Plain values, so that paint code stays platform-free and a recording can be compared.
#pragma once
#include <cstdint>
#include <cstring>

#include "ui/gfx/color.h"

// Dash and Dot are the platform's pen styles 1 and 2 (drawn 1 pixel wide).
enum class QvPenStyle : uint8_t { Solid, InsideFrame, Null, Dash, Dot };

// Line mix modes (values of the platform's binary raster operations). kMixNot inverts what is
// there, so an outline drawn twice at one place is gone.
enum : uint8_t { kMixCopyPen = 13, kMixNotXorPen = 10, kMixXorPen = 7, kMixNot = 6 };

struct QvPen {
    QvPenStyle style = QvPenStyle::Solid;
    int32_t width = 1;
    QvColor color = kQvBlack;
    uint8_t mix = kMixCopyPen;

    static QvPen Solid(QvColor c, int32_t w = 1) { return {QvPenStyle::Solid, w, c}; }
    static QvPen Frame(QvColor c, int32_t w = 1) { return {QvPenStyle::InsideFrame, w, c}; }
    static QvPen None() { return {QvPenStyle::Null, 0, 0}; }
    static QvPen Dashed(QvColor c) { return {QvPenStyle::Dash, 1, c}; }
    static QvPen Dotted(QvColor c) { return {QvPenStyle::Dot, 1, c}; }
    friend bool operator==(const QvPen &a, const QvPen &b) {
        return a.style == b.style && a.width == b.width && a.color == b.color && a.mix == b.mix;
    }
};

enum class QvBrushStyle : uint8_t { Null, Solid, Hatch, Pattern };

// Hatch styles as the platform numbers them.
enum : uint8_t { kHatchHorizontal = 0, kHatchVertical = 1, kHatchFDiagonal = 2, kHatchBDiagonal = 3,
                 kHatchCross = 4, kHatchDiagCross = 5 };

struct QvBrush {
    QvBrushStyle style = QvBrushStyle::Null;
    QvColor color = 0;
    uint8_t hatch = 0;
    // Pattern brushes: an 8 x 8 monochrome pattern, one byte per row, bit 7 the left pixel.
    uint8_t pattern[8] = {};

    static QvBrush None() { return {}; }
    static QvBrush Solid(QvColor c) { return {QvBrushStyle::Solid, c}; }
    static QvBrush Hatch(uint8_t hatchStyle, QvColor c) { return {QvBrushStyle::Hatch, c, hatchStyle}; }
    static QvBrush Pattern(const uint8_t rows[8]) {
        QvBrush b{QvBrushStyle::Pattern};
        std::memcpy(b.pattern, rows, 8);
        return b;
    }
    friend bool operator==(const QvBrush &a, const QvBrush &b) {
        return a.style == b.style && a.color == b.color && a.hatch == b.hatch &&
               std::memcmp(a.pattern, b.pattern, 8) == 0;
    }
};

// A font by description. `native` is the platform's font object when the font table has made
// one; without it the GDI back end makes a font for the one call and deletes it afterwards.
struct QvFont {
    char face[32] = {};
    int32_t height = 0;  // positive: cell height, negative: character height
    int32_t weight = 400;
    bool italic = false;
    void *native = nullptr;

    static QvFont Make(const char *faceName, int32_t h, int32_t w = 400) {
        QvFont f;
        std::strncpy(f.face, faceName ? faceName : "", sizeof f.face - 1);
        f.height = h;
        f.weight = w;
        return f;
    }
};

struct QvSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(QvSize a, QvSize b) { return a.cx == b.cx && a.cy == b.cy; }
};

// Raster operations of block transfers (the platform's values).
enum : uint32_t {
    kRopSrcCopy = 0x00CC0020,
    kRopSrcAnd = 0x008800C6,
    kRopSrcPaint = 0x00EE0086,
    kRopMergePaint = 0x00BB0226,
    kRopPatCopy = 0x00F00021,
    kRopDstAndPat = 0x00A000C9,
    kRopDstOrPat = 0x00FA0089,
};

// Text formatting flags (the platform's DrawText values).
enum : uint32_t {
    kDtTop = 0x0, kDtLeft = 0x0, kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8,
    kDtWordBreak = 0x10, kDtSingleLine = 0x20, kDtNoClip = 0x100, kDtNoPrefix = 0x800,
};

// Text alignment of TextOut (the platform's values).
enum : uint32_t { kTaLeft = 0, kTaRight = 2, kTaCenter = 6, kTaTop = 0, kTaBottom = 8, kTaBaseline = 24 };
