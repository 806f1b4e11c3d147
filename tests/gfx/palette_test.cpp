// The system palette, the edge and contrast colours and the mark helpers.
#include <gtest/gtest.h>

#include "foundation/fonts.h"
#include "foundation/palette.h"
#include "ui/gfx/recdc.h"

// Checks the palette table and the colour helpers against known values, and then the drawing calls
// that the mark helpers make. The table holds 24 hues of four shades at 0 to 95, each as dark,
// base and two lightenings, and then 16 greys from black to white at 96 to 111. The mark helpers
// draw into a recording context, so their pens, brushes and order can be compared without a
// screen.
TEST(Palette, TellingEntries) {
    struct {
        int k;
        int r, g, b;
    } cases[] = {
        {0, 128, 0, 0},    {1, 255, 0, 0},     {2, 255, 127, 127}, {3, 255, 191, 191}, {4, 128, 32, 0},
        {16, 128, 128, 0}, {17, 255, 255, 0},  {32, 0, 128, 0},    {48, 0, 128, 128},  {64, 0, 0, 128},
        {80, 128, 0, 128}, {96, 0, 0, 0},      {97, 32, 32, 32},   {103, 128, 128, 128}, {107, 192, 192, 192},
        {110, 240, 240, 240}, {111, 255, 255, 255},
    };
    const QvPaletteEntry *e = AppPaletteEntries();
    for (auto &c : cases) {
        EXPECT_EQ(e[c.k].red, c.r) << "entry " << c.k;
        EXPECT_EQ(e[c.k].green, c.g) << "entry " << c.k;
        EXPECT_EQ(e[c.k].blue, c.b) << "entry " << c.k;
        EXPECT_EQ(e[c.k].flags, 0) << "entry " << c.k;
        EXPECT_EQ(PaletteEntryColor(c.k), PaletteRgb(c.r, c.g, c.b));
    }
}

// Each hue's shades keep their order: dark below the base below both lightenings.
TEST(Palette, ShadesOfEveryHueAreOrdered) {
    const QvPaletteEntry *e = AppPaletteEntries();
    for (int i = 0; i < 24; ++i) {
        // The three channels added up stand for brightness. For the first hue the sums are 128,
        // 255, 509 and 637.
        auto sum = [&](int k) { return e[k].red + e[k].green + e[k].blue; };
        EXPECT_LT(sum(4 * i), sum(4 * i + 1)) << "hue " << i;
        EXPECT_LT(sum(4 * i + 1), sum(4 * i + 2)) << "hue " << i;
        EXPECT_LT(sum(4 * i + 2), sum(4 * i + 3)) << "hue " << i;
    }
    for (int k = 97; k < 112; ++k)
        EXPECT_GT(e[k].red, e[k - 1].red) << "grey " << k;
}

TEST(Palette, NearestIndex) {
    EXPECT_EQ(NearestPaletteIndex(0x020000FF), 1);
    EXPECT_EQ(NearestPaletteIndex(0x02FFFFFF), 111);
    EXPECT_EQ(NearestPaletteIndex(0x02000000), 96);
    EXPECT_EQ(NearestPaletteIndex(0x02C0C0C0), 107);
    // Colours are compared and not indices, so a colour that stood in the table twice could be
    // found at either place.
    for (int k = 0; k < kPaletteSize; ++k)
        EXPECT_EQ(PaletteEntryColor(NearestPaletteIndex(PaletteEntryColor(k))), PaletteEntryColor(k)) << k;
}

TEST(Palette, EdgeColors) {
    // The greys, black and white included, get plain white and black. For other colours the light
    // edge is halfway to 255 in each channel and the dark edge half of it, rounded down: 0x40
    // gives (64 + 255) / 2 = 0x9F and 0x20.
    struct {
        QvColor color, light, dark;
    } cases[] = {
        {0x02C0C0C0, kQvWhite, kQvBlack}, {0x02000000, kQvWhite, kQvBlack}, {0x02FFFFFF, kQvWhite, kQvBlack},
        {0x020000FF, 0x027F7FFF, 0x0200007F}, {0x02204080, 0x028F9FBF, 0x02102040},
        {0x00123456, 0x028899AA, 0x02091A2B},  // a plain colour comes back palette-relative
    };
    for (auto &c : cases) {
        QvColor light = 0, dark = 0;
        GetEdgeColors(c.color, &light, &dark);
        EXPECT_EQ(light, c.light) << std::hex << c.color;
        EXPECT_EQ(dark, c.dark) << std::hex << c.color;
    }
}

TEST(Palette, ContrastTextColor) {
    // The turn lies between the greys 0x60 and 0x61. Full red and full blue take white text but
    // full green takes black, so the channels do not count equally.
    struct {
        QvColor color, want;
    } cases[] = {
        {0x02808080, kQvBlack}, {0x02606060, kQvWhite}, {0x02616161, kQvBlack},
        {0x02FF0000, kQvWhite}, {0x020000FF, kQvWhite}, {0x0200FF00, kQvBlack}, {0x02FFFFFF, kQvBlack},
    };
    for (auto &c : cases)
        EXPECT_EQ(GetContrastTextColor(c.color), c.want) << std::hex << c.color;
}

TEST(Palette, MarkHelpersDrawWithTheirOwnPensAndBrushes) {
    QvRecordingDC dc;
    const QvRect r{10, 20, 50, 40};
    DrawHighlightOutline(dc, r);
    DrawHatchedRect(dc, r, 0x02FF0000, kHatchBDiagonal);
    DrawStippledRect(dc, r, 0x0200FF00);
    ASSERT_EQ(dc.ops.size(), 4u) << dc.Describe();

    EXPECT_EQ(dc.ops[0].kind, QvDrawOp::Rectangle);
    EXPECT_EQ(dc.ops[0].pen, QvPen::Frame(GetHighlightColor(), 1));
    EXPECT_EQ(dc.ops[0].brush.style, QvBrushStyle::Null);

    EXPECT_EQ(dc.ops[1].pen, QvPen::Frame(0x02FF0000, 1));
    EXPECT_EQ(dc.ops[1].brush, QvBrush::Hatch(kHatchBDiagonal, 0x02FF0000));

    // Clear the pixels under the pattern's 0 bits, then paint the colour into exactly those.
    const uint8_t checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // Both passes use one pattern and differ in its colours, with 0 bits taking the text colour
    // and 1 bits the back colour. In the first, black clears and white keeps; in the second, the
    // colour is added where it was cleared and black adds nothing.
    for (int i : {2, 3}) {
        EXPECT_EQ(dc.ops[i].kind, QvDrawOp::PatBlt);
        EXPECT_EQ(dc.ops[i].rect, r);
        EXPECT_EQ(dc.ops[i].brush, QvBrush::Pattern(checker));
    }
    EXPECT_EQ(dc.ops[2].rop, 0x00A000C9u);
    EXPECT_EQ(dc.ops[2].color, kQvBlack);
    EXPECT_EQ(dc.ops[2].back, kQvWhite);
    EXPECT_EQ(dc.ops[3].rop, 0x00FA0089u);
    EXPECT_EQ(dc.ops[3].color, 0x0200FF00u);
    EXPECT_EQ(dc.ops[3].back, kQvBlack);
}
