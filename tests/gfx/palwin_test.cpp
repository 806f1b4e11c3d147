// The palette window's grid, pick and placement, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/palette.h"
#include "foundation/palwin.h"
#include "foundation/settings.h"
#include "ui/gfx/recdc.h"

TEST(PaletteGrid, EntryAtAPoint) {
    struct {
        int32_t x, y, w, h;
        int k;
    } cases[] = {
        {79, 335, 80, 336, 111},  // bottom-right swatch: white
        {0, 335, 80, 336, 108},   // left swatch of the last row
        {0, 0, 80, 336, 0},       {20, 0, 80, 336, 1},   {0, 12, 80, 336, 4},  {79, 11, 80, 336, 3},
        {500, 900, 80, 336, 111}, {-5, -5, 80, 336, 0},  // outside: clamped
        {10, 10, 0, 336, -1},     {10, 10, 80, 0, -1},   // no client area: nothing to pick
    };
    for (auto &c : cases)
        EXPECT_EQ(PaletteEntryAt(c.x, c.y, c.w, c.h), c.k) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
}

TEST(PaletteGrid, SwatchesTileTheClientArea) {
    const int32_t w = 83, h = 341;  // not a multiple of the grid
    EXPECT_EQ(PaletteSwatchRect(0, w, h), (QvRect{0, 0, 20, 12}));
    EXPECT_EQ(PaletteSwatchRect(111, w, h), (QvRect{62, 328, 83, 341}));
    // The hit test's own rounding may give an edge pixel to the neighbour; the middle is always right.
    for (int k = 0; k < kPaletteSize; ++k) {
        QvRect r = PaletteSwatchRect(k, w, h);
        EXPECT_EQ(PaletteEntryAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, w, h), k);
        if (k > 0) {
            EXPECT_EQ(PaletteSwatchRect(k - 1, w, h).right % w, r.left % w) << "swatches leave no gap";
        }
    }
}

TEST(PaletteGrid, PaintsSwatchesMarksAndTheSelection) {
    QvRecordingDC dc;
    PaintPaletteGrid(dc, 80, 336, 17);
    int swatches = 0, marks = 0, outlines = 0;
    for (const QvDrawOp &op : dc.ops) {
        ASSERT_EQ(op.kind, QvDrawOp::Rectangle);
        if (op.pen == QvPen::Frame(kQvBlack, 2)) {
            EXPECT_EQ(op.brush, QvBrush::Solid(PaletteEntryColor(swatches)));
            EXPECT_EQ(op.rect, PaletteSwatchRect(swatches, 80, 336));
            ++swatches;
        } else if (op.rect.Width() == 2 && op.rect.Height() == 2) {
            const int k = swatches - 1;
            EXPECT_TRUE(IsStandardPaletteColor(k)) << k;
            EXPECT_EQ(op.pen.color, GetContrastTextColor(PaletteEntryColor(k))) << k;
            const QvRect s = PaletteSwatchRect(k, 80, 336);
            EXPECT_EQ(op.rect.left, (s.left + s.right) / 2);
            EXPECT_EQ(op.rect.top, (s.top + s.bottom) / 2);
            ++marks;
        } else {
            EXPECT_EQ(op.rect, PaletteSwatchRect(17, 80, 336));
            EXPECT_EQ(op.brush.style, QvBrushStyle::Null);
            ++outlines;
        }
    }
    EXPECT_EQ(swatches, kPaletteSize);
    EXPECT_EQ(marks, 16);  // each of the 16 standard colours is in the palette once
    EXPECT_EQ(outlines, 1);
}

TEST(PaletteGrid, PickAndPaintColour) {
    SetPaintColor(0x020000FF);
    EXPECT_EQ(GetSelectedPaletteIndex(), 1);
    EXPECT_EQ(GetPaintColor(), 0x020000FFu);
    EXPECT_TRUE(PickPaletteEntry(108));
    EXPECT_EQ(GetPaintColor(), PaletteEntryColor(108));
    EXPECT_EQ(GetPaintColor() >> 24, 2u);
    EXPECT_FALSE(PickPaletteEntry(108));  // the same swatch again changes nothing
    EXPECT_FALSE(PickPaletteEntry(-1));
    EXPECT_EQ(GetSelectedPaletteIndex(), 108);

    static int repaints;
    repaints = 0;
    SetPaletteRepaintHook([] { ++repaints; });
    SetPaintColor(0x02FFFFFF);
    SetPaletteRepaintHook(nullptr);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(GetSelectedPaletteIndex(), 111);
}

TEST(PaletteGrid, Placement) {
    WriteIniString("PalettePosition", "");
    WindowAttr a = PaletteWindowPlacement();
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 100);
    EXPECT_EQ(a.w, 80);
    EXPECT_EQ(a.h, 336);
    WriteIniString("PalettePosition", "10 20 30");  // three numbers: ignored
    a = PaletteWindowPlacement();
    EXPECT_EQ(a.x, 100);
    WriteIniString("PalettePosition", "2000 50 80 336");
    a = PaletteWindowPlacement();
    EXPECT_EQ(a.x, 2000);
    WriteIniString("PalettePosition", "");

    struct {
        WindowAttr in;
        int x, y;
    } cases[] = {
        {{2000, 50, 80, 336}, 1024 - 80, 50}, {{-40, -10, 80, 336}, 0, 0}, {{100, 700, 80, 336}, 100, 768 - 336},
        {{100, 100, 2000, 336}, 0, 100},  // wider than the screen: the left edge stays on it
    };
    for (auto &c : cases) {
        WindowAttr r = KeepOnScreen(c.in, 1024, 768);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.w, c.in.w);
    }
}

// The palette opens at its usual place unless a corner of the view's area hides fewer of the
// view's objects; ties keep the usual place, then the corners in their order.
TEST(PaletteGrid, OpensWhereItHidesTheFewestObjects) {
    const WindowAttr usual{100, 100, 80, 336};
    const QvRect area{50, 60, 650, 560};  // the view's client area on a 1024 x 768 screen
    const QvRect topLeft{74, 100, 146, 160}, topLeft2{180, 100, 250, 130};
    const QvRect topRight{560, 70, 640, 120}, bottomRight{560, 500, 640, 550}, bottomLeft{60, 500, 120, 550};
    struct Case {
        const char *what;
        std::vector<QvRect> objects;
        int x, y;
    } cases[] = {
        {"an empty view", {}, 100, 100},
        {"objects clear of the usual place", {{300, 300, 400, 400}}, 100, 100},
        {"objects top left", {topLeft, topLeft2}, 650 - 80, 60},
        {"top left and top right", {topLeft, topRight}, 650 - 80, 560 - 336},
        {"every corner but the top left", {topRight, bottomRight, bottomLeft, {150, 300, 170, 320}}, 50, 60},
        {"one object everywhere", {{0, 0, 1024, 768}}, 100, 100},
    };
    for (const Case &c : cases) {
        const WindowAttr a = PlacePaletteWindow(usual, PaletteRoom{area, c.objects}, 1024, 768);
        EXPECT_EQ(a.x, c.x) << c.what;
        EXPECT_EQ(a.y, c.y) << c.what;
        EXPECT_EQ(a.w, 80) << c.what;
        EXPECT_EQ(a.h, 336) << c.what;
    }
    // A corner is kept on the screen: an area reaching past the screen's right edge.
    const WindowAttr a = PlacePaletteWindow(usual, PaletteRoom{{600, 0, 1200, 700}, {{120, 150, 160, 200}}}, 1024, 768);
    EXPECT_EQ(a.x, 1024 - 80);
    EXPECT_EQ(a.y, 0);
}
