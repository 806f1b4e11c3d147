// Pixels of what the GDI back end draws, and what it leaves of the context it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/blocklook.h"
#include "foundation/fonts.h"
#include "foundation/palette.h"
#include "foundation/palette_win.h"
#include "foundation/palwin.h"
#include "tests/support/surface_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

// Draws on small surfaces through the GDI back end and reads the pixels back, so that edges,
// fills, images and outlines are checked to the pixel. A test wraps the surface's HDC in a
// QvGdiDC, draws, and compares what At returns with the expected colours. Where the state of the
// HDC itself is checked, the wrapper's scope is closed first, because its end is what puts the
// pen, brush, font and modes back. Tests that use the font table call InitFonts before drawing and
// ReleaseFonts when done.
const QvColor kBlue = 0x02800000;  // the ground the looks are drawn on

class GdiLooks : public ::testing::Test {
protected:
    // Runs again before each test of the fixture, so a test that paints looks can run alone or in
    // another order.
    void SetUp() override { InitBlockInfo(); }
};

}  // namespace

// Right and bottom are exclusive: 50 and 30 are passed, so the last painted column is 49 and the
// last row 29, and columns 9 and 50 still show the ground.
TEST_F(GdiLooks, PopoutOnGreyIsWhiteAboveAndBlackBelow) {
    Surface s(60, 40, kBlue);
    QvGdiDC dc(s.dc);
    PaintBlock(3, dc, 10, 10, 50, 30, 0x02C0C0C0, kBlue);
    EXPECT_EQ(s.At(20, 10), 0xFFFFFFu);  // top
    EXPECT_EQ(s.At(10, 20), 0xFFFFFFu);  // left
    EXPECT_EQ(s.At(20, 29), 0x000000u);  // bottom
    EXPECT_EQ(s.At(49, 20), 0x000000u);  // right
    EXPECT_EQ(s.At(30, 20), 0xC0C0C0u);  // inside
    EXPECT_EQ(s.At(9, 20), Shown(kBlue));
    EXPECT_EQ(s.At(50, 20), Shown(kBlue));
}

// The edges are shades of the block's red. The light one has each channel halfway to 255, so 0
// becomes 127 and 255 stays, giving 0x7F7FFF; the dark one has each channel halved, giving
// 0x00007F. Red is in the low byte, as in a COLORREF.
TEST_F(GdiLooks, NormalHasThreePixelEdges) {
    Surface s(60, 40, kBlue);
    QvGdiDC dc(s.dc);
    PaintBlock(0, dc, 10, 10, 50, 30, 0x020000FF, kBlue);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.At(30, 10 + i), 0x7F7FFFu) << "top " << i;
        EXPECT_EQ(s.At(10 + i, 20), 0x7F7FFFu) << "left " << i;
        EXPECT_EQ(s.At(30, 29 - i), 0x00007Fu) << "bottom " << i;
        EXPECT_EQ(s.At(49 - i, 20), 0x00007Fu) << "right " << i;
    }
    // Just past the edges: the top one takes rows 10 to 12 and the right one columns 47 to 49.
    EXPECT_EQ(s.At(30, 13), 0x0000FFu);
    EXPECT_EQ(s.At(46, 20), 0x0000FFu);
}

// Looks 2 and 4 draw edges only. The fill and ground colours passed in both differ from the
// surface's colour, so either would show if it reached the middle. The two looks are opposites: 2
// is black above and white below, 4 white above and black below.
TEST_F(GdiLooks, TransparentLooksLeaveTheInside) {
    for (int look : {2, 4}) {
        Surface s(60, 40, 0x02204060);
        QvGdiDC dc(s.dc);
        PaintBlock(look, dc, 10, 10, 50, 30, 0x020000FF, 0x02808080);
        EXPECT_EQ(s.At(30, 20), Shown(0x02204060)) << look;
        EXPECT_EQ(s.At(30, 10), look == 2 ? 0u : 0xFFFFFFu) << look;
        EXPECT_EQ(s.At(30, 29), look == 2 ? 0xFFFFFFu : 0u) << look;
    }
}

TEST(GdiHelpers, StippleIsACheckerboard) {
    Surface s(20, 20, 0x02FFFFFF);
    QvGdiDC dc(s.dc);
    DrawStippledRect(dc, {2, 2, 18, 18}, 0x020000FF);
    int coloured = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) {
            uint32_t px = s.At(x, y);
            EXPECT_TRUE(px == 0x0000FFu || px == 0xFFFFFFu) << x << "," << y;
            // The first column and row are not compared backwards: the pixel before them is
            // outside the rectangle, where the ground is as white as an uncoloured pixel.
            if (x > 2) {
                EXPECT_NE(px, s.At(x - 1, y)) << x << "," << y;
            }
            if (y > 2) {
                EXPECT_NE(px, s.At(x, y - 1)) << x << "," << y;
            }
            coloured += px == 0x0000FFu;
        }
    // The rectangle covers 16 by 16 = 256 pixels, and half of them take the colour.
    EXPECT_EQ(coloured, 128);
    EXPECT_EQ(s.At(1, 1), 0xFFFFFFu);
}

TEST(GdiHelpers, CallsLeaveTheContextAsTheyFoundIt) {
    Surface s(40, 40, 0x02FFFFFF);
    HGDIOBJ pen = GetCurrentObject(s.dc, OBJ_PEN), brush = GetCurrentObject(s.dc, OBJ_BRUSH);
    HGDIOBJ font = GetCurrentObject(s.dc, OBJ_FONT);
    SetBkMode(s.dc, OPAQUE);
    // From here on the values differ from those of a new context, so a wrapper that went back to
    // the defaults, and not to what it found, would fail the checks below.
    SetTextColor(s.dc, RGB(1, 2, 3));
    SetBkColor(s.dc, RGB(4, 5, 6));
    SetROP2(s.dc, R2_XORPEN);
    InitFonts();
    {
        QvGdiDC dc(s.dc);
        DrawHighlightOutline(dc, {1, 1, 30, 30});
        DrawHatchedRect(dc, {1, 1, 30, 30}, 0x02FF0000, kHatchCross);
        DrawStippledRect(dc, {1, 1, 30, 30}, 0x02FF0000);
        dc.DrawTextIn("Ab", {0, 0, 40, 20}, kDtSingleLine, GetFontLogFont(1), kQvBlack);
        dc.TextAt({2, 30}, "x", kTaBaseline, QvFont::Make("Arial", 12), kQvBlack, kQvWhite);
        dc.Pie({0, 0, 30, 30}, {0, 15}, {15, 0}, QvPen::Solid(kQvBlack), QvBrush::Solid(0x0200FF00));
        // A table font stays selected for the next text; a font made for one call does not.
        EXPECT_EQ(GetCurrentObject(s.dc, OBJ_FONT), GetFontHandle(1));
        // Measuring selects a table font just as drawing does, so the current font moves from slot
        // 1 to slot 3.
        dc.MeasureText("Ab", GetFontLogFont(3));
        EXPECT_EQ(GetCurrentObject(s.dc, OBJ_FONT), GetFontHandle(3));
    }
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_FONT), font);
    EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
    EXPECT_EQ(GetTextColor(s.dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(s.dc), RGB(4, 5, 6));
    EXPECT_EQ(GetROP2(s.dc), R2_XORPEN);
    // Comes after the wrapper's scope, when the context has its own font back: a font must not be
    // deleted while it is selected.
    ReleaseFonts();
}

// With 25 passed as the exclusive right side, the right edge is column 24. Row 6 is just inside
// the top edge and must still be white, which limits the line to one pixel.
TEST(GdiHelpers, HighlightOutlineIsOnePixelInTheHighlightColour) {
    InitFonts();
    Surface s(30, 30, 0x02FFFFFF);
    QvGdiDC dc(s.dc);
    DrawHighlightOutline(dc, {5, 5, 25, 25});
    EXPECT_EQ(s.At(10, 5), Shown(GetHighlightColor()));
    EXPECT_EQ(s.At(24, 10), Shown(GetHighlightColor()));
    EXPECT_EQ(s.At(10, 6), 0xFFFFFFu);
    ReleaseFonts();
}

// Repeated calls give the same handle, for the application palette and the print palette alike.
// The two are separate objects, so deleting the print palette must leave the other alive.
TEST(GdiPalette, OnePaletteWithTheTable) {
    HPALETTE p = GetAppPalette();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetAppPalette(), p);
    PALETTEENTRY e[kPaletteSize];
    ASSERT_EQ(GetPaletteEntries(p, 0, kPaletteSize, e), static_cast<UINT>(kPaletteSize));
    for (int k = 0; k < kPaletteSize; ++k)
        EXPECT_EQ(PaletteRgb(e[k].peRed, e[k].peGreen, e[k].peBlue), PaletteEntryColor(k)) << k;
    HPALETTE print = GetPrintPalette();
    EXPECT_NE(print, p);
    EXPECT_EQ(GetPrintPalette(), print);
    DeletePrintPalette();
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which is how the
    // deletion is seen.
    EXPECT_EQ(GetObjectType(print), 0u);
    EXPECT_EQ(GetObjectType(p), static_cast<DWORD>(OBJ_PAL));
}

// An index outside the table is clamped and does not fail: 7 gives the font of slot 4 and -3 that
// of slot 0. The handles are therefore shared, and they are dead after ReleaseFonts.
TEST(GdiFonts, HandlesAreFontsAndClampsShareThem) {
    InitFonts();
    for (int i = 0; i < kFontCount; ++i)
        EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(GetFontHandle(i))), static_cast<DWORD>(OBJ_FONT)) << i;
    EXPECT_EQ(GetFontHandle(7), GetFontHandle(4));
    EXPECT_EQ(GetFontHandle(-3), GetFontHandle(0));
    HGDIOBJ first = static_cast<HGDIOBJ>(GetFontHandle(0));
    ReleaseFonts();
    EXPECT_EQ(GetObjectType(first), 0u);  // deleted
}

// One picture of every look in a few colours and the palette grid, for a person to look at.
TEST_F(GdiLooks, SavesAPictureOfAllLooksAndThePalette) {
    InitFonts();
    const QvColor colors[] = {0x02C0C0C0, 0x020000FF, 0x0200C000, 0x02FF8000, 0x0240FFFF};
    // The looks take 5 * 70 + 20 = 370 pixels of width and the palette 120 more. Five rows of 40
    // need only 220 of height, so the 360 wins, which leaves room for the 336 of the grid.
    Surface s(5 * 70 + 20 + 120, 5 * 40 + 20 > 360 ? 5 * 40 + 20 : 360, 0x02BFBFBF);
    QvGdiDC dc(s.dc);
    for (int look = 0; look < kBlockLookCount; ++look) {
        for (int c = 0; c < 5; ++c) {
            const int x = 10 + c * 70, y = 10 + look * 40;
            PaintBlock(look, dc, x, y, x + 60, y + 30, colors[c], 0x02BFBFBF);
            int32_t l, t, r, b;
            GetBlockMargins(look, &l, &t, &r, &b);
            // The margins keep the text off the look's edges. Looks 2 and 4 do not paint their
            // colour, so their text is black to suit the grey ground.
            dc.DrawTextIn(GetBlockLookName(look), {x + l, y + t, x + 60 - r, y + 30 - b},
                        kDtSingleLine | kDtCenter | kDtVCenter, GetFontLogFont(0),
                        look == 2 || look == 4 ? kQvBlack : GetContrastTextColor(colors[c]));
        }
    }
    const int px = 5 * 70 + 20;
    {
        // The grid is painted at 0,0 of its own surface, since PaintPaletteGrid takes a size but
        // no position. It has to be copied before this scope ends and the surface goes.
        Surface grid(80, 336, 0x02FFFFFF);
        QvGdiDC g(grid.dc);
        AppPaletteSelection pal(grid.dc);
        PaintPaletteGrid(g, 80, 336, 17);
        BitBlt(s.dc, px, 10, 80, 336, grid.dc, 0, 0, SRCCOPY);
    }
    // A swatch is 80 / 4 = 20 wide and 336 / 28 = 12 high, so 10,5 is in the middle of the first
    // one, just above 10,6, where the mark of a standard colour starts.
    EXPECT_EQ(s.At(px + 10, 10 + 5), Shown(PaletteEntryColor(0)));
    std::string path = s.Save("looks_and_palette.bmp");
    EXPECT_FALSE(path.empty());
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    ReleaseFonts();
}

namespace {

std::unique_ptr<QvGdiImage> SolidImage(COLORREF colour, int size) {
    HDC screen = GetDC(nullptr);
    // Compatible with the screen and not with the memory context: a new memory context holds a
    // monochrome bitmap, and a bitmap made to match it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, size, size};
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    // The bitmap must leave this context before it is handed on, because GDI lets a bitmap be
    // selected into only one context at a time.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return QvGdiImage::Adopt(bitmap);
}

}  // namespace

// An image drawn stays selected in a memory context of its own; it still draws in every
// context, can still be recoloured, and is still deleted with its owner.
TEST(GdiImages, ADrawnImageStaysUsableEverywhere) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    std::unique_ptr<QvGdiImage> r = SolidImage(red, 4), b = SolidImage(blue, 4);
    ASSERT_TRUE(r && b);
    Surface one(20, 6, kQvWhite), two(20, 6, kQvWhite);
    {
        QvGdiDC a(one.dc), c(two.dc);
        // Both wrappers stay alive while the two images alternate between them, so an image is
        // asked for by one context right after the other has drawn it.
        a.DrawImage(*r, {0, 0}, SRCCOPY);
        c.DrawImage(*r, {0, 0}, SRCCOPY);
        a.DrawImage(*r, {5, 0}, SRCCOPY);
        a.DrawImage(*b, {10, 0}, SRCCOPY);
        c.DrawImage(*b, {5, 0}, SRCCOPY);
        c.StretchImage(*r, {10, 0, 18, 4}, SRCCOPY);
        // Red is 0x000000FF in a COLORREF and becomes green, 0x0000FF00. The source has just been
        // drawn, and its pixels must be readable all the same.
        std::unique_ptr<QvImage> green = GdiImageMaker().Recolored(*r, 0x000000FF, 0x0000FF00);
        ASSERT_NE(green, nullptr);
        a.DrawImage(*green, {15, 0}, SRCCOPY);

        // The handle is noted because the image is gone after the reset. Drawing once more just
        // before leaves the bitmap selected, and DeleteObject refuses a selected bitmap, so the
        // selection has to be dropped first.
        HBITMAP held = b->handle;
        c.DrawImage(*b, {0, 0}, SRCCOPY);
        b.reset();
        EXPECT_EQ(GetObjectType(held), 0u) << "a bitmap still selected is not deleted";
    }
    EXPECT_EQ(one.At(1, 1), Shown(red));
    EXPECT_EQ(one.At(6, 1), Shown(red));
    EXPECT_EQ(one.At(11, 1), Shown(blue));
    EXPECT_EQ(one.At(16, 1), 0x0000FF00u);
    // Red was drawn here first, and the last draw put blue over it. In the third check below,
    // column 16 is red only because the stretch widened 4 pixels to 8, columns 10 to 17.
    EXPECT_EQ(two.At(1, 1), Shown(blue));
    EXPECT_EQ(two.At(6, 1), Shown(blue));
    EXPECT_EQ(two.At(16, 2), Shown(red));
}

namespace {

// Pixels of a surface drawn by `draw`, over a ground of stripes so that an inverting pen shows.
std::vector<uint32_t> Drawn(int w, int h, const std::function<void(QvGdiDC &, HDC)> &draw) {
    Surface s(w, h, kQvWhite);
    // Drawn before the callback can change the mapping, so the stripes are one device pixel high
    // on every third row in every case.
    for (int y = 0; y < h; y += 3) {
        RECT stripe{0, y, w, y + 1};
        FillRect(s.dc, &stripe, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    {
        QvGdiDC dc(s.dc);
        draw(dc, s.dc);
    }
    // Row by row: the pixel at x,y is element y * w + x, which the failure message of the test
    // below turns back with % 200 and / 200.
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(s.At(x, y));
    return px;
}

}  // namespace

// Outlines in one call show what a rectangle at a time shows: frames that cross and touch,
// frames too thin for a polyline, an origin moved and a zoomed mapping, a dotted pen.
TEST(GdiHelpers, OutlinesShowWhatOneRectangleAtATimeShows) {
    // An inverting pen that passes a pixel twice restores it, so the number of passes counts. The
    // first frame is listed twice for that reason, and one call must flip each pixel as often as
    // separate calls do. One frame starts outside the surface, at -10,-10.
    const std::vector<QvRect> rects = {{5, 5, 40, 30},  {20, 10, 60, 50}, {5, 5, 40, 30},  {60, 50, 61, 70},
                                       {10, 60, 50, 62}, {0, 0, 3, 3},     {30, 30, 80, 31}, {-10, -10, 20, 12},
                                       {70, 5, 90, 25},  {71, 6, 89, 24},  {40, 30, 70, 60}};
    struct Case {
        const char *name;
        QvPen pen;
        int zoomNum, zoomDen;
        POINT origin;
    } cases[] = {
        {"inverting", QvPen::Solid(kQvBlack), 1, 1, {0, 0}},
        {"inverting, origin moved", QvPen::Solid(kQvBlack), 1, 1, {-7, 5}},
        {"inverting at 200%", QvPen::Solid(kQvBlack), 2, 1, {0, 0}},
        {"inverting at 60%", QvPen::Solid(kQvBlack), 3, 5, {4, 0}},
        {"copying, coloured", QvPen::Solid(0x020000FF), 1, 1, {0, 0}},
        {"dotted", QvPen::Dotted(kQvBlack), 1, 1, {0, 0}},
        {"two wide", QvPen::Solid(kQvBlack, 2), 1, 1, {0, 0}},
    };
    // The fifth case is left out here and keeps the mix that Solid gave it.
    cases[0].pen.mix = cases[1].pen.mix = cases[2].pen.mix = cases[3].pen.mix = kMixNot;
    cases[5].pen.mix = cases[6].pen.mix = kMixNot;
    for (const Case &c : cases) {
        auto map = [&](HDC dc) {
            // The mode comes first, since the extent calls are ignored in the default mode.
            // Viewport over window extent is the zoom: with 3 over 5 and the origin at 4, x = 40
            // falls at (40 - 4) * 3 / 5 = 21.6, and both ways of drawing must round it alike.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowOrgEx(dc, c.origin.x, c.origin.y, nullptr);
            SetWindowExtEx(dc, c.zoomDen, c.zoomDen, nullptr);
            SetViewportExtEx(dc, c.zoomNum, c.zoomNum, nullptr);
        };
        std::vector<uint32_t> one = Drawn(200, 160, [&](QvGdiDC &dc, HDC h) {
            map(h);
            for (const QvRect &r : rects)
                dc.Rectangle(r, c.pen, QvBrush::None());
        });
        // At 200% the frames reach 90 * 2 = 180 and 70 * 2 = 140, still within the 200 by 160
        // surface.
        std::vector<uint32_t> all = Drawn(200, 160, [&](QvGdiDC &dc, HDC h) {
            map(h);
            dc.Outlines(rects.data(), static_cast<int>(rects.size()), c.pen);
        });
        size_t differ = 0, first = one.size();
        for (size_t i = 0; i < one.size(); ++i)
            if (one[i] != all[i]) {
                ++differ;
                first = std::min(first, i);
            }
        EXPECT_EQ(differ, 0u) << c.name << ": first at " << first % 200 << "," << first / 200;
    }
}

// A pen or brush made for one shape stays selected for the next that draws with it, the modes
// stay as the last shape set them; the context's own come back at the end, and a monochrome
// image drawn meanwhile takes the context's own colours.
TEST(GdiHelpers, ShapesOfOnePaintShareTheirPensAndBrushes) {
    Surface s(40, 40, 0x02FFFFFF);
    const HGDIOBJ ownPen = GetCurrentObject(s.dc, OBJ_PEN), ownBrush = GetCurrentObject(s.dc, OBJ_BRUSH);
    SetTextColor(s.dc, RGB(0, 0, 0));
    SetBkColor(s.dc, RGB(255, 255, 255));
    // A row of a one-bit bitmap is padded to a WORD, so eight of them make the eight rows.
    const WORD zeros[8] = {};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, zeros);  // 0 bits show the text colour
    std::unique_ptr<QvGdiImage> image = QvGdiImage::Adopt(mono);
    {
        QvGdiDC dc(s.dc);
        const QvPen pen = QvPen::Solid(0x020000FF);
        const QvBrush brush = QvBrush::Solid(0x0200FF00);
        dc.Rectangle({0, 0, 10, 10}, pen, brush);
        const HGDIOBJ madePen = GetCurrentObject(s.dc, OBJ_PEN), madeBrush = GetCurrentObject(s.dc, OBJ_BRUSH);
        EXPECT_NE(madePen, ownPen);
        EXPECT_NE(madeBrush, ownBrush);
        // Sets blue on red for the text. The image drawn next would come out blue if these colours
        // were still in force.
        dc.TextAt({0, 30}, "x", kTaLeft, QvFont::Make("Arial", 8), 0x02FF0000, 0x020000FF);
        dc.DrawImage(*image, {20, 20}, SRCCOPY);
        for (int i = 1; i < 4; ++i) {
            dc.Rectangle({i * 10, 0, i * 10 + 10, 10}, pen, brush);
            EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), madePen) << i;
            EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), madeBrush) << i;
        }
        // Only the pen differs from the last call, so it alone is replaced and the brush stays.
        dc.Rectangle({0, 10, 10, 20}, QvPen::Solid(kQvBlack), brush);
        EXPECT_NE(GetCurrentObject(s.dc, OBJ_PEN), madePen);
        EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), madeBrush);
    }
    EXPECT_EQ(s.At(24, 24), 0x000000u) << "the image took the colours of the text before it";
    EXPECT_EQ(s.At(15, 5), 0x00FF00u);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), ownPen);
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), ownBrush);
    EXPECT_EQ(GetTextColor(s.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(s.dc), RGB(255, 255, 255));
}
