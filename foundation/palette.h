// The system palette of 112 colours (24 hues in four shades, then 16 greys), the edge and
// contrast colours derived from a colour, and small drawing helpers for marks on objects.
// The platform's palette object lives in palette_win.h; everything here is platform-free.
#pragma once
#include <cstdint>

#include "ui/gfx/color.h"
#include "ui/gfx/geometry.h"

class QvDC;

constexpr int kPaletteSize = 112;
constexpr uint16_t kPaletteVersion = 0x300;

struct QvPaletteEntry {
    uint8_t red, green, blue, flags;
};

// The 112 entries, built once.
const QvPaletteEntry *AppPaletteEntries();
// Entry k as a palette-relative colour; k is clamped to 0..111.
QvColor PaletteEntryColor(int k);
// The index of the entry nearest to the colour (squared distance; the lowest index among equals).
int NearestPaletteIndex(QvColor color);

// Grey (black and white included): white and black; else halfway to white and half.
void GetEdgeColors(QvColor color, QvColor *light, QvColor *dark);
// White on dark colours (luminance 96 or less), black on light ones.
QvColor GetContrastTextColor(QvColor color);

// The selection outline: a hollow 1-pixel inside frame in the highlight colour (fonts.h).
void DrawHighlightOutline(QvDC &dc, const QvRect &r);
// Every other pixel of the rectangle, as a checkerboard, in the colour; the rest unchanged.
void DrawStippledRect(QvDC &dc, const QvRect &r, QvColor color);
// Hatched in the colour on a transparent background, framed with a 1-pixel pen of it.
void DrawHatchedRect(QvDC &dc, const QvRect &r, QvColor color, uint8_t hatchStyle);
