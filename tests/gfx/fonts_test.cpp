// The application font table without the bitmap font file: it is looked for in a folder that
// does not hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/fonts.h"
#include "foundation/fonts_testhooks.h"
#include "foundation/settings.h"

namespace {

// Checks the font table by name, face, size, index and order, and what is left after release. The
// fixture sets the search folder before InitFonts, because that is when the table is built, and so
// slot 2 holds the Arial fallback. The two tests at the end do without the fixture and call
// InitFonts and ReleaseFonts themselves.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        SetFontFileDirectoryForTest(std::string(QV_SOURCE_DIR) + "/resources/bmps/");
        InitFonts();
    }
    void TearDown() override {
        ReleaseFonts();
        SetFontFileDirectoryForTest("");
    }
};

}  // namespace

TEST_F(Fonts, TableWithTheFallbackTinyFont) {
    // The expected entry for slot 2 holds only without the font file, so the test stops here if it
    // was added after all.
    ASSERT_FALSE(IsFontFileAdded());
    struct {
        int index;
        const char *name, *face;
        int height;
    } cases[] = {
        {0, "Arial - Small", "Arial", 12}, {1, "Arial - Medium", "Arial", 16}, {2, "Arial - Tiny", "Arial", 12},
        {3, "Arial - Large", "Arial", 20}, {4, "Arial - Very Large", "Arial", 40},
    };
    for (auto &c : cases) {
        EXPECT_STREQ(GetFontName(c.index), c.name);
        EXPECT_STREQ(GetFontLogFont(c.index).face, c.face);
        EXPECT_EQ(GetFontLogFont(c.index).height, c.height);
        EXPECT_EQ(GetFontLogFont(c.index).weight, 400);
        EXPECT_GT(GetFontMetrics(c.index).height, 0) << c.name;
    }
    // Fonts grow with their index apart from the tiny one.
    EXPECT_LT(GetFontMetrics(1).height, GetFontMetrics(3).height);
    EXPECT_LT(GetFontMetrics(3).height, GetFontMetrics(4).height);
}

TEST_F(Fonts, IndexClampsAsSigned16Bits) {
    struct {
        // The index is first cut to 16 signed bits and then clamped to 0 to 4. So 65538 becomes 2,
        // 65535 becomes -1 and then 0, 32768 becomes -32768 and then 0, and 32767 stays large and
        // ends at 4.
        int index, slot;
    } cases[] = {{7, 4}, {-3, 0}, {2, 2}, {65538, 2}, {65535, 0}, {32768, 0}, {32767, 4}};
    for (auto &c : cases) {
        EXPECT_EQ(FontLimit(c.index), c.slot) << c.index;
        // This compares pointers, not text: both calls must return the very same stored name.
        EXPECT_EQ(GetFontName(c.index), GetFontName(c.slot)) << c.index;
        EXPECT_EQ(GetFontHandle(c.index), GetFontHandle(c.slot)) << c.index;
    }
}

TEST_F(Fonts, FindByNameIgnoresCase) {
    EXPECT_EQ(FindFontByName("ARIAL - LARGE"), 3);
    EXPECT_EQ(FindFontByName("arial - tiny"), 2);
    EXPECT_EQ(FindFontByName("Fixed - Tiny"), 0);  // only with the font file
    // A null, partial or unknown name gives 0, the same result as the first font.
    EXPECT_EQ(FindFontByName(nullptr), 0);
    EXPECT_EQ(FindFontByName("Arial"), 0);
}

TEST_F(Fonts, ForEachFontInSlotOrder) {
    std::vector<std::string> names;
    ForEachFont([](const char *n, void *a) { static_cast<std::vector<std::string> *>(a)->push_back(n); }, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Arial - Small", "Arial - Medium", "Arial - Tiny", "Arial - Large",
                                               "Arial - Very Large"}));
    // A null callback is accepted here, unlike in EnumBlockLooks.
    ForEachFont(nullptr, nullptr);
}

TEST(FontsHighlight, ReadAtInitWithRedAsDefault) {
    WriteIniString("HighlitColor", "");
    InitFonts();
    EXPECT_EQ(GetHighlightColor(), 0x020000FFu);
    WriteIniString("HighlitColor", "0 128 255");
    // The setting is read during InitFonts, so a changed value needs another call to take effect.
    InitFonts();
    EXPECT_EQ(GetHighlightColor(), PaletteRgb(0, 128, 255));
    WriteIniString("HighlitColor", "");
    ReleaseFonts();
}

TEST(FontsRelease, ClearsTheTable) {
    InitFonts();
    ReleaseFonts();
    // After release the getters return null, while the search by name still answers 0.
    EXPECT_EQ(GetFontName(0), nullptr);
    EXPECT_EQ(GetFontHandle(4), nullptr);
    EXPECT_EQ(FindFontByName("Arial - Small"), 0);
}
