// Texts measured on the screen, which keeps what it measured: each answer is the platform's
// own for that text in that font.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "document/measure_platform.h"
#include "ui/gfx/gdidc_win.h"

namespace {

QvSize Direct(const std::string &text, const QvFont &font) {
    HDC dc = CreateCompatibleDC(nullptr);
    QvSize size = QvGdiDC(dc).MeasureText(text, font);
    DeleteDC(dc);
    return size;
}

TEST(ScreenMeasure, EachTextAndFontGetsItsOwnMeasure) {
    // One with its platform font made, three described only, each differing in one field.
    QvFont small = QvFont::Make("Arial", -11), plain = small, large = QvFont::Make("Arial", -24),
           bold = QvFont::Make("Arial", -11, 700);
    small.native = MakeGdiFont(small);
    ASSERT_NE(small.native, nullptr);
    const std::string texts[] = {"Gain", "Gain ", "W", "iii", "Master fader", std::string(300, 'm')};
    for (int pass = 0; pass < 2; ++pass)  // the second answers from what the first kept
        for (const std::string &text : texts)
            for (const QvFont *font : {&small, &plain, &large, &bold}) {
                const QvSize kept = MeasureScreenText(text, *font), direct = Direct(text, *font);
                EXPECT_EQ(kept.cx, direct.cx) << text << " in " << font->height << "/" << font->weight;
                EXPECT_EQ(kept.cy, direct.cy) << text;
            }
    EXPECT_LT(MeasureScreenText("Gain", plain).cx, MeasureScreenText("Gain", large).cx);
    // Past the bound it starts again and still answers right.
    for (int i = 0; i < 9000; ++i)
        MeasureScreenText("label " + std::to_string(i), small);
    EXPECT_EQ(MeasureScreenText("Master fader", large).cx, Direct("Master fader", large).cx);
    DeleteObject(static_cast<HFONT>(small.native));
}

}  // namespace
