// The palette window of paint mode: the 112 colours of the system palette as a grid of 4
// columns and 28 rows (each hue's four shades in one row, the greys in the last four), and the
// paint colour picked from it. The window itself is in palwin_win.h; the grid, the pick and
// the placement are here, platform-free.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/settings.h"
#include "ui/gfx/color.h"
#include "ui/gfx/geometry.h"

class QvDC;

constexpr int kPaletteColumns = 4;
constexpr int kPaletteRows = 28;

QvRect PaletteSwatchRect(int k, int32_t width, int32_t height);
// The entry under a client point, clamped to 0..111; -1 when the client area is empty.
int PaletteEntryAt(int32_t x, int32_t y, int32_t width, int32_t height);
// Whether an entry is one of the 16 standard colours, whose swatches carry a mark.
bool IsStandardPaletteColor(int k);
// Swatches, marks and the outline of the selected entry (-1: none) for a client area.
void PaintPaletteGrid(QvDC &dc, int32_t width, int32_t height, int selected);
// Keeps a window of the given place on a screen of the given size.
WindowAttr KeepOnScreen(WindowAttr attr, int32_t screenWidth, int32_t screenHeight);
// The default place, replaced by [Orvel] PalettePosition when all four numbers are there.
WindowAttr PaletteWindowPlacement();

// What the palette should keep clear of as it opens: the client area of the view it paints in
// and the rectangles of that view's objects, all in screen pixels.
struct PaletteRoom {
    QvRect area;
    std::vector<QvRect> objects;
};
// Of the place `usual` and the four corners of the room's area (top right, bottom right, bottom
// left, top left), each kept on the screen, the one whose window covers the fewest objects;
// ties keep the earlier, so the usual place wins unless it hides more.
WindowAttr PlacePaletteWindow(WindowAttr usual, const PaletteRoom &room, int32_t screenWidth, int32_t screenHeight);

QvColor GetPaintColor();
// Stores the colour and outlines the nearest entry; the window repaints when it exists.
void SetPaintColor(QvColor color);
int GetSelectedPaletteIndex();
// A click on entry k: true when the selection changed (the window must then repaint).
bool PickPaletteEntry(int k);
// The window, when open, repaints on SetPaintColor through this hook.
void SetPaletteRepaintHook(void (*hook)());
