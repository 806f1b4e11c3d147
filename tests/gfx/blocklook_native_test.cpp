// Preconditions end the program with their message.
#include <gtest/gtest.h>

#include "foundation/blocklook.h"
#include "foundation/fonts.h"

// Checks that a broken precondition ends the program with its message. EXPECT_DEATH runs the
// statement in a child process and matches its error output against a regular expression, which is
// why brackets and dots are escaped.
TEST(BlockLooksDeath, EnumeratingBeforeInitEndsTheProgram) {
    // A fresh process, where the table is still empty.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(EnumBlockLooks([](const char *, void *) {}, nullptr),
                 "PreCondition failed: BlockInfo\\[i\\]\\.name, file blocklook, line");
}

TEST(BlockLooksDeath, NullNameAndNullCallback) {
    // Fills the table first, so that the null argument and not an empty table stops the call.
    InitBlockInfo();
    EXPECT_DEATH(GetBlockLookIndex(nullptr), "PreCondition failed: s != NULL");
    EXPECT_DEATH(EnumBlockLooks(nullptr, nullptr), "PreCondition failed: callback");
}

TEST(FontsDeath, DefineFontPreconditions) {
    // Slot 4 is the last, so FontLimit turns 5 into 4 and the comparison fails.
    EXPECT_DEATH(DefineFont(5, "x", 12, 400, "Arial"), "PreCondition failed: font == FontLimit\\( font \\)");
    EXPECT_DEATH(DefineFont(0, nullptr, 12, 400, "Arial"), "PreCondition failed: name != NULL");
    EXPECT_DEATH(DefineFont(0, "x", 12, 400, nullptr), "PreCondition failed: facename != NULL");
}
