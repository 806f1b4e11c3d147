/*
 * Computes a fixed table of 112 colours and answers questions about it: the colour of an entry,
 * the entry nearest to a colour, and edge and text colours derived by arithmetic alone. The table
 * is built inside the first AppPaletteEntries call and both lookups go through that function, so
 * callers need no set-up step. The drawing helpers keep no state and paint through the QvDC they
 * are given.
 */
#include "foundation/palette.h"

#include "foundation/fonts.h"
#include "ui/gfx/dc.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Hue i runs red, yellow, green, cyan, blue, magenta and back towards red in steps of 64.
Rgb HueBase(int i) {
    // The three weights add up to 8 and level() saturates from 4 upwards, so i = 4 gives {4, 4, 0}
    // and pure yellow (255, 255, 0), while i = 1 gives {7, 1, 0} and (255, 64, 0).
    Rgb k = i <= 8 ? Rgb{8 - i, i, 0} : i <= 16 ? Rgb{0, 16 - i, i - 8} : Rgb{i - 16, 0, 24 - i};
    auto level = [](int n) { return n * 64 > 255 ? 255 : n * 64; };
    return {level(k.r), level(k.g), level(k.b)};
}

// Halving gives 127 for a full component; the palette keeps 128 there, as its darker shades do.
uint8_t Darken(int c) {
    int v = c * 2 / 4;
    return static_cast<uint8_t>(v == 127 ? 128 : v);
}

// Moves a component the given number of quarters towards 255: 0 becomes 127 with two quarters and
// 191 with three.
uint8_t Lighten(int c, int quarters) { return static_cast<uint8_t>(c + (255 - c) * quarters / 4); }

struct Table {
    QvPaletteEntry e[kPaletteSize];
    Table() {
        for (int i = 0; i < 24; ++i) {
            Rgb c = HueBase(i);
            e[4 * i] = {Darken(c.r), Darken(c.g), Darken(c.b), 0};
            e[4 * i + 1] = {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 0};
            e[4 * i + 2] = {Lighten(c.r, 2), Lighten(c.g, 2), Lighten(c.b, 2), 0};
            e[4 * i + 3] = {Lighten(c.r, 3), Lighten(c.g, 3), Lighten(c.b, 3), 0};
        }
        for (int k = 0; k < 16; ++k) {
            // After black the greys start at 32 and rise by 16: k = 14 gives 240, and k = 15 would
            // give 256, which is capped because it must fit a byte.
            int level = k == 0 ? 0 : ((k + 1) * 16 > 255 ? 255 : (k + 1) * 16);
            uint8_t v = static_cast<uint8_t>(level);
            e[96 + k] = {v, v, v, 0};
        }
    }
};

}  // namespace

const QvPaletteEntry *AppPaletteEntries() {
    static const Table table;
    return table.e;
}

QvColor PaletteEntryColor(int k) {
    k = k < 0 ? 0 : k >= kPaletteSize ? kPaletteSize - 1 : k;
    const QvPaletteEntry &e = AppPaletteEntries()[k];
    return PaletteRgb(e.red, e.green, e.blue);
}

int NearestPaletteIndex(QvColor color) {
    const QvPaletteEntry *e = AppPaletteEntries();
    int best = 0;
    // A negative distance means that nothing has been compared yet, so entry 0 is taken first.
    long bestDist = -1;
    for (int k = 0; k < kPaletteSize; ++k) {
        long dr = e[k].red - ColorRed(color), dg = e[k].green - ColorGreen(color), db = e[k].blue - ColorBlue(color);
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            best = k;
            bestDist = d;
        }
    }
    return best;
}

void GetEdgeColors(QvColor color, QvColor *light, QvColor *dark) {
    int r = ColorRed(color), g = ColorGreen(color), b = ColorBlue(color);
    QvColor l, d;
    if (r == g && g == b) {
        l = kQvWhite;
        d = kQvBlack;
    } else {
        l = PaletteRgb(r + (255 - r) / 2, g + (255 - g) / 2, b + (255 - b) / 2);
        d = PaletteRgb(r / 2, g / 2, b / 2);
    }
    // Either output may be null when the caller wants just one of the two colours.
    if (light)
        *light = l;
    if (dark)
        *dark = d;
}

QvColor GetContrastTextColor(QvColor color) {
    // The weights add up to 100, so the result stays in 0..255: pure red gives 76 and white text,
    // pure green 150 and black text.
    int luminance = (30 * ColorRed(color) + 59 * ColorGreen(color) + 11 * ColorBlue(color)) / 100;
    return luminance <= 96 ? kQvWhite : kQvBlack;
}

void DrawHighlightOutline(QvDC &dc, const QvRect &r) {
    dc.Rectangle(r, QvPen::Frame(GetHighlightColor(), 1), QvBrush::None());
}

void DrawStippledRect(QvDC &dc, const QvRect &r, QvColor color) {
    static const uint8_t kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const QvBrush pattern = QvBrush::Pattern(kChecker);
    // A pattern's 0 bits take the text colour, its 1 bits the background: first clear the
    // pixels under the 0 bits, then paint the colour into them.
    dc.PatBlt(r, pattern, kRopDstAndPat, kQvBlack, kQvWhite);
    dc.PatBlt(r, pattern, kRopDstOrPat, color, kQvBlack);
}

void DrawHatchedRect(QvDC &dc, const QvRect &r, QvColor color, uint8_t hatchStyle) {
    dc.Rectangle(r, QvPen::Frame(color, 1), QvBrush::Hatch(hatchStyle, color));
}
