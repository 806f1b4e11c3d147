// Text measuring with the native build's fixed metric (half the font height a character): each
// line is the font's cell and one unit below it.
#include <gtest/gtest.h>

#include "document/objprety.h"
#include "foundation/fonts.h"

TEST(PrettyText, MeasuredLineByLine) {
    InitFonts();
    EXPECT_EQ(QvPrettyObject::MeasureText("a\nbc", 0), (QvSize{2 * 6 + 2, 2 * 13}));
    EXPECT_EQ(QvPrettyObject::MeasureText("", 1), (QvSize{8 + 1, 17}));  // measured as "!"
    EXPECT_EQ(QvPrettyObject::MeasureText("abc\n\n", 1), (QvSize{3 * 8 + 3, 3 * 17}));
    EXPECT_EQ(QvPrettyObject::MeasureText("Label", 1), (QvSize{5 * 8 + 5, 17}));
    ReleaseFonts();
}
