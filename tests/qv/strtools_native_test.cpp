/*
 * Checks that bad input to the formatting and status word helpers ends the process with an
 * assertion message instead of a returned error.
 */
#include <gtest/gtest.h>

#include "qv/statusword.h"
#include "qv/strtools.h"

TEST(FormattingDeathTest, TextThatDoesNotFitStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Seven characters do not fit a length of 4.
    EXPECT_DEATH(Qvstrf(4, "%s", "toolong"),
                 "Assertion failed: ret != \\(-1\\) && ret < len, file strtools, line 139");
}

TEST(StatusWordDeathTest, NoSuchFieldStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(GetStatusField(0, 6), "Assertion failed: UnconditionalAssertion");
    EXPECT_DEATH(IncrementStatusField(0, 3), "Assertion failed: UnconditionalAssertion");
}
