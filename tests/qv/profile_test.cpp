/*
 * Checks the parsing rules behind the shared profile settings and the choice of edition from the
 * program's name. Most tests run tables through pure functions. The integer range test goes
 * through the whole write and read path, and the product-line test changes the global edition,
 * which it has to reset at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "qv/profile_platform.h"

TEST(Profile, SharedBooleanVocabulary) {
    // The default of 7 is neither 0 nor 1, so a recognized word cannot be confused with a
    // fallback. The whole text must match: "10" and " on" are not accepted.
    struct {
        const char *text;
        int def, want;
    } cases[] = {
        {"TRUE", 7, 1}, {"true", 7, 1}, {"On", 7, 1}, {"yes", 7, 1}, {"1", 7, 1},
        {"FALSE", 7, 0}, {"off", 7, 0}, {"No", 7, 0}, {"0", 7, 0},
        {"enabled", 7, 7}, {"", 7, 7}, {"yesterday", 7, 7}, {"10", 3, 3}, {" on", 3, 3},
    };
    for (auto &c : cases)
        EXPECT_EQ(ParseIniBool(c.text, c.def), c.want) << '"' << c.text << '"';
    EXPECT_EQ(ParseIniBool(nullptr, 5), 5);
}

TEST(Profile, RootedDirectories) {
    struct {
        const char *path;
        bool rooted;
    } cases[] = {
        {"D:\\cfg\\", true}, {"C:\\", true}, {"E:\\art\\pics\\", true},
        {"D:\\cfg", false}, {"cfg\\", false}, {"\\cfg\\", false}, {"D:cfg\\", false},
        {"", false}, {"D:\\cfg\\rt450.ini", false},
    };
    for (auto &c : cases)
        EXPECT_EQ(IsRootedDirectory(c.path), c.rooted) << c.path;
}

TEST(Profile, IntegersReadAsThePlatformDoesButMissingNumbersGiveTheDefault) {
    // Leading blanks and trailing text are ignored. Overflow is judged by value, not by digit
    // count, so leading zeros do no harm.
    struct {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"100", true, 100}, {"  42abc", true, 42}, {"-5", true, -5}, {"abc", false, 0}, {"", false, 0},
        // The 32-bit range and just past it, in both builds alike.
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"4294967296", false, 0},
        {"99999999999999999999999", false, 0}, {"+0000000000002147483647x", true, 2147483647},
    };
    for (auto &c : cases) {
        int v = 0;
        EXPECT_EQ(ParseIniInt(c.text, &v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(Profile, AnIntegerOutsideThe32BitRangeReadsAsTheDefault) {
    // 4294967297 is 2^32 + 1 and would read as 1 if it wrapped, so the default of 7 proves the
    // range check.
    const struct {
        const char *value;
        int read;
    } kCases[] = {{"4294967297", 7}, {"-3000000000", 7}, {"2147483647", 2147483647}, {"12 monkeys", 12}};
    for (const auto &c : kCases) {
        ASSERT_TRUE(WriteSharedIniString("IntRangeTest", "Value", c.value));
        EXPECT_EQ(ReadSharedIniInt("IntRangeTest", "Value", 7), c.read) << c.value;
    }
#ifdef _WIN32
    // The Windows profile functions drop the whole section on a null key; the entries would
    // otherwise stay in the real file.
    profile_platform::WriteString(LocateIniFile(), "IntRangeTest", nullptr, nullptr);
#endif
}

TEST(Edition, ChosenFromTheBaseName) {
    // Only the start of the base name counts, in any case and with or without an extension. A
    // folder named orvel or a name like xorvel decides nothing.
    struct {
        const char *path;
        Edition edition;
    } cases[] = {
        {"C:\\prog\\orvel.exe", EditionFull}, {"ORVEL32.EXE", EditionFull}, {"c:\\x\\Orvel", EditionFull},
        {"D:\\rt450.exe", EditionCinema}, {"RT450B.EXE", EditionCinema},
        {"other.exe", EditionUnknown}, {"C:\\orvel\\other.exe", EditionUnknown}, {"xorvel.exe", EditionUnknown},
        {"", EditionUnknown},
    };
    for (auto &c : cases)
        EXPECT_EQ(EditionFromProgramName(c.path), c.edition) << c.path;
}

TEST(Edition, ProductLineName) {
    ResetEditionForTest(EditionFull);
    EXPECT_STREQ(GetProductLineName(), "Halcyra");
    ResetEditionForTest(EditionCinema);
    EXPECT_STREQ(GetProductLineName(), "Solvantic");
    ResetEditionForTest();
}
