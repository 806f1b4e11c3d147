#include <gtest/gtest.h>

#include <sstream>

#include "qv/edition.h"
#include "qv/qverror.h"
#include "qv/strtable.h"

TEST(ErrorText, KnownCodesAndFallback) {
    EXPECT_EQ(GetErrorText(0), "This is not an error");
    EXPECT_EQ(GetErrorText(16), "SoundEngine not responding");
    EXPECT_EQ(GetErrorText(38), "process canceled by user (that's you)");
    EXPECT_EQ(GetErrorText(215), "code not found in *.dat file");
    EXPECT_EQ(GetErrorText(629), "file read failure");
    EXPECT_EQ(GetErrorText(5), "Error #0x5 (no message available).");
    EXPECT_EQ(GetErrorText(700), "Error #0x2bc (no message available).");
    EXPECT_EQ(GetErrorText(-1), "Error #0xffffffff (no message available).");
}

TEST(ErrorText, EveryGroupOpensAndClosesWithItsMarkers) {
    struct Group {
        int min, max;
        const char *name;
    } groups[] = {
        {64, 127, "COMM"},        {128, 191, "PRM"},          {192, 255, "DSP"},
        {193, 207, "DSP alloc"},  {256, 511, "ALG"},          {512, 527, "PST"},
        {528, 559, "BoB"},        {560, 575, "diagnostics"},  {576, 591, "external"},
        {592, 607, "ZELK"},       {608, 623, "EPU"},          {624, 655, "file"},
    };
    for (const Group &g : groups) {
        EXPECT_EQ(GetErrorText(g.min), std::string(g.name) + " min error") << g.min;
        EXPECT_EQ(GetErrorText(g.max), std::string(g.name) + " max error") << g.max;
    }
}

TEST(ErrorText, TableIsSortedUniqueAndWithinTheCodeSpace) {
    size_t n = 0;
    const ErrorTextEntry *t = ErrorTextTable(&n);
    ASSERT_EQ(n, 172u);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_LE(t[i].code, 655);
        EXPECT_LT(std::string(t[i].text).size(), 128u);
        if (i > 0) {
            EXPECT_LT(t[i - 1].code, t[i].code);
        }
    }
}

// The string-table resource and the built-in table come from one source; check they agree.
TEST(ErrorText, StringTableMatchesBuiltInTable) {
    size_t n = 0;
    const ErrorTextEntry *t = ErrorTextTable(&n);
    for (size_t i = 0; i < n; ++i) {
        char buf[128];
        ASSERT_GT(LoadTableString(t[i].code, buf, sizeof buf), 0) << t[i].code;
        EXPECT_STREQ(buf, t[i].text);
        EXPECT_EQ(GetErrorText(t[i].code), t[i].text);
    }
}

TEST(Qverror, CodeAndDetail) {
    Qverror e(40, "loc7");
    EXPECT_EQ(e.code, 40);
    EXPECT_EQ(e.text, "bad connection specification: loc7");
    Qverror plain(19);
    EXPECT_EQ(plain.text, "remote interface disabled");
    EXPECT_STREQ(plain.what(), "remote interface disabled");
}

TEST(Qverror, ThrowRecordsLocation) {
    int line = 0;
    try {
        line = __LINE__ + 1;
        QV_THROW(Qverror(34));
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, 34);
        EXPECT_EQ(e.line, line);
        ASSERT_NE(e.file, nullptr);
        EXPECT_NE(std::string(e.file).find("errors_test.cpp"), std::string::npos);
        EXPECT_EQ(GetThrowLocation(), "File " + std::string(e.file) + ", Line " + std::to_string(line));
        EXPECT_EQ(GetThrowTypeName(), "Name Qverror(34)");
    }
    try {
        QV_THROW(QV_ERROR(66));
    } catch (QV_ERROR code) {
        EXPECT_EQ(code, 66u);
    }
    ClearThrowSite();
    EXPECT_EQ(GetThrowLocation(), "File UNKNOWN, Line UNKNOWN");
    EXPECT_EQ(DescribeUnknownException(), "UNKNOWN exception: Name UNKNOWN");
}

TEST(Reports, DebugFlagDecidesControlCharacters) {
    ClearThrowSite();
    Qverror e(1);
    std::ostringstream quiet, loud;
    SetQvDebugFlag(false);
    WriteQvxmsg(e, quiet);
    EXPECT_EQ(quiet.str(), "\nGeneric error.");
    SetQvDebugFlag(true);
    WriteQvxmsg(e, loud);
    EXPECT_EQ(loud.str(), "\n\x02Generic error (File UNKNOWN, Line UNKNOWN).\x03");
}

TEST(Reports, ErrorMessageStream) {
    ResetEditionForTest(EditionFull);
    std::ostringstream none, one;
    WriteErrorMessage(none, 0);
    EXPECT_EQ(none.str(), "");
    WriteErrorMessage(one, 66);
    EXPECT_EQ(one.str(), std::string("\n\x07\x02Message from Halcyra: communications timeout") + '\0');
    ResetEditionForTest();
}
