/*
 * Maps between palette entries and grid positions, paints the grid, chooses where its window opens
 * and holds the current paint colour with its outlined entry. The colour and the index are shared
 * state that changes in two ways: SetPaintColor takes any colour, finds the nearest entry and
 * calls the repaint hook, while PickPaletteEntry takes an entry and leaves repainting to its
 * caller. Painting receives the selected index as an argument and does not read that state.
 */
#include "foundation/palwin.h"

#include <cstdint>

#include "foundation/fndsettings.h"
#include "foundation/palette.h"
#include "ui/gfx/dc.h"

namespace {

QvColor g_paintColor = 0;
int g_selected = -1;
void (*g_repaint)() = nullptr;

const uint8_t kStandardColors[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

QvRect PaletteSwatchRect(int k, int32_t width, int32_t height) {
    int c = k % kPaletteColumns, r = k / kPaletteColumns;
    // Each edge is computed from the full size, so neighbours share edges and rounding leaves no
    // gaps: a width of 82 puts the column edges at 0, 20, 41, 61 and 82.
    return {c * width / kPaletteColumns, r * height / kPaletteRows, (c + 1) * width / kPaletteColumns,
            (r + 1) * height / kPaletteRows};
}

int PaletteEntryAt(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A client area without size has no swatches (and nothing to divide by).
    if (width <= 0 || height <= 0)
        return -1;
    // In an 80 by 336 client area the point (45, 30) falls in column 2 and row 2, which is entry 2
    // * 4 + 2 = 10.
    long k = static_cast<long>(x) * kPaletteColumns / width +
             (static_cast<long>(y) * kPaletteRows / height) * kPaletteColumns;
    return static_cast<int>(k < 0 ? 0 : k >= kPaletteSize ? kPaletteSize - 1 : k);
}

bool IsStandardPaletteColor(int k) {
    const QvPaletteEntry &e = AppPaletteEntries()[Clamp(k, 0, kPaletteSize - 1)];
    // The match is exact, so it depends on the table's rounding: entry 0 is (128, 0, 0) and is
    // found only because Darken turns 127 into 128.
    for (const auto &s : kStandardColors)
        if (e.red == s[0] && e.green == s[1] && e.blue == s[2])
            return true;
    return false;
}

void PaintPaletteGrid(QvDC &dc, int32_t width, int32_t height, int selected) {
    for (int k = 0; k < kPaletteSize; ++k) {
        const QvRect r = PaletteSwatchRect(k, width, height);
        const QvColor color = PaletteEntryColor(k);
        dc.Rectangle(r, QvPen::Frame(kQvBlack, 2), QvBrush::Solid(color));
        if (IsStandardPaletteColor(k)) {
            const int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            dc.Rectangle({cx, cy, cx + 2, cy + 2}, QvPen::Solid(GetContrastTextColor(color)), QvBrush::None());
        }
        // The outline comes after the swatch and its mark, since the filled rectangle would paint
        // over it.
        if (k == selected)
            DrawHighlightOutline(dc, r);
    }
}

WindowAttr KeepOnScreen(WindowAttr a, int32_t screenWidth, int32_t screenHeight) {
    a.x = a.x < screenWidth - a.w ? a.x : screenWidth - a.w;
    a.y = a.y < screenHeight - a.h ? a.y : screenHeight - a.h;
    // The lower limit is applied last, so a window larger than the screen starts at 0 and keeps
    // its top left corner visible.
    a.x = a.x > 0 ? a.x : 0;
    a.y = a.y > 0 ? a.y : 0;
    return a;
}

WindowAttr PaletteWindowPlacement() {
    WindowAttr a{100, 100, 80, kPaletteRows * 12};
    // The default goes in first, so it stands when the setting cannot be read.
    Read(kPalettePosition, &a);
    return a;
}

WindowAttr PlacePaletteWindow(WindowAttr usual, const PaletteRoom &room, int32_t screenWidth, int32_t screenHeight) {
    const QvRect &a = room.area;
    const WindowAttr candidates[] = {
        usual,
        {a.right - usual.w, a.top, usual.w, usual.h},
        {a.right - usual.w, a.bottom - usual.h, usual.w, usual.h},
        {a.left, a.bottom - usual.h, usual.w, usual.h},
        {a.left, a.top, usual.w, usual.h},
    };
    WindowAttr best{};
    size_t fewest = SIZE_MAX;
    for (WindowAttr c : candidates) {
        // Moving the candidate onto the screen comes before counting, so the count is for the
        // place the window would really get.
        c = KeepOnScreen(c, screenWidth, screenHeight);
        const QvRect window{c.x, c.y, c.x + c.w, c.y + c.h};
        size_t covered = 0;
        for (const QvRect &o : room.objects)
            covered += window.Touches(o) ? 1 : 0;
        // SIZE_MAX lets the first candidate in, and the strict comparison then settles ties:
        // counts of 2, 1, 1, 3, 2 choose the second.
        if (covered < fewest) {
            fewest = covered;
            best = c;
        }
    }
    return best;
}

QvColor GetPaintColor() { return g_paintColor; }
int GetSelectedPaletteIndex() { return g_selected; }
void SetPaletteRepaintHook(void (*hook)()) { g_repaint = hook; }

void SetPaintColor(QvColor color) {
    g_paintColor = color;
    // The exact colour is kept for painting even when the table has no such entry; the index only
    // says which swatch to outline.
    g_selected = NearestPaletteIndex(color);
    if (g_repaint)
        g_repaint();
}

bool PickPaletteEntry(int k) {
    if (k < 0 || k >= kPaletteSize || k == g_selected)
        return false;
    g_selected = k;
    g_paintColor = PaletteEntryColor(k);
    return true;
}
