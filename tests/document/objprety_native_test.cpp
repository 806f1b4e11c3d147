// Text measuring with the native build's fixed metric (half the font height a character).
#include <gtest/gtest.h>

#include "document/objprety.h"
#include "foundation/fonts.h"

TEST(PrettyText, MeasuredLineByLine) {
    InitFonts();
    EXPECT_EQ(QvPrettyObject::MeasureText("a\nbc", 0), (QvSize{2 * 6 + 2, 24}));
    EXPECT_EQ(QvPrettyObject::MeasureText("", 1), (QvSize{8 + 1, 16}));  // measured as "!"
    EXPECT_EQ(QvPrettyObject::MeasureText("abc\n\n", 1), (QvSize{3 * 8 + 3, 48}));
    EXPECT_EQ(QvPrettyObject::MeasureText("Label", 1), (QvSize{5 * 8 + 5, 16}));
    ReleaseFonts();
}
