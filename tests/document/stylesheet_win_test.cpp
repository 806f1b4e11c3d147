// Every control style painted through GDI with the console's own pictures and fonts at its
// lowest, middle and highest control value and at a value below the range, into one sheet kept
// under the build folder for a person to look at; a few faces are checked in the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "document/objprety.h"
#include "document/style.h"
#include "foundation/bitmap.h"
#include "foundation/fonts.h"
#include "foundation/palette.h"
#include "tests/support/surface_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

constexpr QvColor kBack = 0x02BFBFBF;   // the view's default background
constexpr QvColor kPaint = 0x020080FF;  // the controls' colour: orange
constexpr int kSheetWidth = 1500, kGap = 8, kLabel = 16;
const int16_t kValues[4] = {0, 16383, 32767, -1};
const char *const kValueNames[4] = {"min", "mid", "max", "out"};

struct Cell {
    int id;
    QvPoint face[4];  // the face origin for each value
    QvSize size;
};

std::string TextFor(const QvStyle &s) {
    if (s.name.rfind("button", 0) == 0)
        return "Mute";
    if (s.name.rfind("text box - alert", 0) == 0)
        return "Clip on input 3";
    return "-12.50dB";
}

uint32_t Rgb(QvColor c) { return Shown(c); }

// The styles in id order: a name line, then the four faces side by side (two by two when a
// row of four would not fit), flowing left to right. `height` is the sheet's that holds them.
std::vector<Cell> LayOutFaces(int *height) {
    std::vector<Cell> cells;
    int x = kGap, y = kGap + kLabel, rowHeight = 0;
    for (int id = 0; id < kStyleCount; ++id) {
        const StyleRow &row = GetStyleRow(id);
        if (!row.style)
            continue;
        const QvSize f = row.style->face;
        const bool square = 4 * (f.cx + kGap) > kSheetWidth - 2 * kGap;
        const int across = square ? 2 : 4;
        Cell c{id, {}, {std::max(across * (f.cx + kGap), 240), kLabel + (square ? 2 : 1) * (f.cy + kGap)}};
        if (x + c.size.cx > kSheetWidth - kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        for (int v = 0; v < 4; ++v)
            c.face[v] = {x + (v % across) * (f.cx + kGap), y + kLabel + (v / across) * (f.cy + kGap)};
        x += c.size.cx + kGap;
        rowHeight = std::max(rowHeight, c.size.cy);
        cells.push_back(c);
    }
    *height = y + rowHeight + kGap;
    return cells;
}

// Each cell's name and its style framed at each value; the cells by style id.
std::map<int, Cell> PaintSheet(Surface &sheet, const std::vector<Cell> &cells) {
    std::map<int, Cell> at;
    QvGdiDC dc(sheet.dc);
    dc.TextAt({kGap, 2}, "Each style at min 0, mid 16383, max 32767 and out of range -1, left to right", kTaLeft,
              GetFontLogFont(0), kQvBlack);
    for (const Cell &c : cells) {
        const QvStyle &s = *GetStyleById(c.id);
        dc.TextAt({c.face[0].x, c.face[0].y - kLabel + 1}, std::to_string(c.id) + " " + s.name, kTaLeft,
                  GetFontLogFont(0), kQvBlack);
        for (int v = 0; v < 4; ++v) {
            const QvRect frame{c.face[v].x - 1, c.face[v].y - 1, c.face[v].x + s.face.cx + 1,
                               c.face[v].y + s.face.cy + 1};
            dc.Rectangle(frame, QvPen::Frame(0x02A0A0A0), QvBrush::None());
            s.Paint(dc, kValues[v], c.face[v].x, c.face[v].y, TextFor(s), kPaint, nullptr);
        }
        at[c.id] = c;
    }
    return at;
}

class StyleSheet : public ::testing::Test {
protected:
    void SetUp() override {
        CreateBitmapCache();
        InitFonts();
        InitStyleTable();
    }
    void TearDown() override {
        TermStyleTable();
        ReleaseFonts();
        DeleteBitmapCache();
    }
};

}  // namespace

TEST_F(StyleSheet, EveryStyleAtItsValuesInOnePicture) {
    int height = 0;
    const std::vector<Cell> cells = LayOutFaces(&height);
    ASSERT_EQ(cells.size(), 57u);
    // Every picture came from the program's picture directory, none is a placeholder.
    for (const Cell &c : cells)
        for (const auto &iv : GetStyleById(c.id)->Intervals())
            if (auto *p = dynamic_cast<QvPictureInterval *>(iv.get()))
                EXPECT_FALSE(p->bitmap && p->bitmap->placeholder) << c.id << " " << p->bitmap->name;

    Surface sheet(kSheetWidth, height, Rgb(kBack));
    std::map<int, Cell> at = PaintSheet(sheet, cells);
    const std::string path = sheet.Save("control_styles.bmp");
    EXPECT_FALSE(path.empty());
    std::printf("control style sheet: %s\n", path.c_str());

    QvColor light, dark;
    GetEdgeColors(kPaint, &light, &dark);
    auto px = [&](int id, int v, int dx, int dy) { return sheet.At(at[id].face[v].x + dx, at[id].face[v].y + dy); };

    // "fader - normal": the cap's line in the control's colour is at the bottom end at min and
    // at the top end at max (cap 20 x 12 at y 112 and y 4 on the 24 x 128 track).
    EXPECT_EQ(px(2, 0, 12, 112 + 5), Rgb(kPaint));
    EXPECT_EQ(px(2, 2, 12, 4 + 5), Rgb(kPaint));
    EXPECT_NE(px(2, 0, 12, 4 + 5), Rgb(kPaint));
    EXPECT_NE(px(2, 2, 12, 112 + 5), Rgb(kPaint));
    // Below the range the cap is not drawn at all.
    for (int yy = 6; yy < 122; ++yy)
        EXPECT_NE(px(2, 3, 12, yy), Rgb(kPaint)) << yy;

    // "led - normal": dark at 0, lit in the control's colour from 1; "led - transparent" draws
    // nothing below 1.
    EXPECT_NE(px(30, 0, 6, 7), Rgb(kPaint));
    EXPECT_EQ(px(30, 2, 6, 7), Rgb(kPaint));
    EXPECT_EQ(px(33, 0, 6, 7), Rgb(kBack));
    EXPECT_EQ(px(33, 3, 6, 7), Rgb(kBack));

    // "meter - level": the dark edge of the colour behind a bar of the colour; full at max,
    // half at mid, empty at min.
    EXPECT_EQ(px(41, 0, 6, 10), Rgb(dark));
    EXPECT_EQ(px(41, 0, 6, 170), Rgb(dark));
    EXPECT_EQ(px(41, 1, 6, 80), Rgb(dark));
    EXPECT_EQ(px(41, 1, 6, 100), Rgb(kPaint));
    EXPECT_EQ(px(41, 2, 6, 10), Rgb(kPaint));
    EXPECT_EQ(px(41, 3, 6, 100), Rgb(kBack));  // below the range: nothing
    // "h meter - level(tri-color)" at max: green, yellow and red from left to right.
    EXPECT_EQ(px(63, 2, 40, 6), 0x00FF00u);
    EXPECT_EQ(px(63, 2, 140, 6), 0x00FFFFu);
    EXPECT_EQ(px(63, 2, 170, 6), 0x0000FFu);

    // "knob - normal": the black needle points down and to the left at min, straight up at mid.
    EXPECT_EQ(px(3, 0, 20 - 7, 20 + 7), 0x000000u);
    EXPECT_EQ(px(3, 1, 20, 20 - 10), 0x000000u);
    EXPECT_NE(px(3, 0, 20, 20 - 10), 0x000000u);

    // "text box - 6 char": a flat box in the control's colour framed in black (the value's
    // text, in the tiny font, fills the middle rows).
    EXPECT_EQ(px(27, 0, 0, 7), 0x000000u);
    EXPECT_EQ(px(27, 0, 1, 2), Rgb(kPaint));
}

// Text measured on the screen: the longer line's pixel width plus its characters, two lines
// high, each line the font's cell and a unit for the glyphs of a zoomed font.
TEST_F(StyleSheet, TwoLinesMeasureAsTheLongerPlusItsCharacters) {
    HDC screen = GetDC(nullptr);
    QvSize bc;
    {
        QvGdiDC dc(screen);
        bc = dc.MeasureText("bc", GetFontLogFont(1));
    }
    ReleaseDC(nullptr, screen);
    ASSERT_GT(bc.cx, 0);
    const int32_t line = std::max(bc.cy, GetFontLogFont(1).height) + 1;
    EXPECT_EQ(QvPrettyObject::MeasureText("a\nbc", 1), (QvSize{bc.cx + 2, 2 * line}));
}
