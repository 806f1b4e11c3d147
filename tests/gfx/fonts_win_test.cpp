// The bitmap font file beside the programs: added at start, so that the tiny font is the
// 7-pixel fixed-pitch face, and removed again at exit.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "foundation/fonts.h"
#include "foundation/fonts_testhooks.h"

namespace {

bool FaceListed(const char *face) {
    HDC dc = GetDC(nullptr);
    LOGFONTA want{};
    want.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(want.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExA(
        dc, &want, [](const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found) {
            *reinterpret_cast<bool *>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

TEST(FontFile, AddedAtStartServesTheTinyFontAndIsRemovedAtExit) {
    ASSERT_FALSE(FaceListed("Tessel"));
    InitFonts();
    ASSERT_TRUE(IsFontFileAdded());
    EXPECT_TRUE(FaceListed("Tessel"));
    EXPECT_STREQ(GetFontName(2), "Fixed - Tiny");
    EXPECT_EQ(FindFontByName("fixed - tiny"), 2);
    EXPECT_EQ(FindFontByName("Arial - Tiny"), 0);
    // The font made for the slot is the file's face: 7 pixels high, every character as wide.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(GetFontHandle(2)));
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, LF_FACESIZE, face);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE narrow{}, wide{};
    GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
    GetTextExtentPoint32A(dc, "WWWW", 4, &wide);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_STREQ(face, "Tessel");
    EXPECT_EQ(tm.tmHeight, 7);
    EXPECT_EQ(GetFontMetrics(2).height, 7);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit is set for variable pitch
    EXPECT_EQ(narrow.cx, 24);
    EXPECT_EQ(wide.cx, 24);
    ReleaseFonts();
    EXPECT_FALSE(IsFontFileAdded());
    EXPECT_FALSE(FaceListed("Tessel"));
    // The table made again before its release adds the file once: the one release removes it.
    InitFonts();
    InitFonts();
    EXPECT_STREQ(GetFontName(2), "Fixed - Tiny");
    ReleaseFonts();
    EXPECT_FALSE(FaceListed("Tessel"));
}

}  // namespace
