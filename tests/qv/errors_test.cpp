/*
 * Checks the error texts, the exceptions that carry them and the reports printed from them. The
 * texts are compared three ways: against the list written out here, against the built-in table,
 * and against the string-table resource. The later tests follow a throw: QV_THROW records file,
 * line and type name in a throw site that outlives the exception, and the location and description
 * functions read it back. That site, the debug flag and the edition are shared between tests, so a
 * test that depends on one sets or clears it first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/qverror.h"
#include "qv/strtable.h"

namespace {

// Every code and its text, as the system's documentation lists them.
const ErrorTextEntry kTextsOfTheCodes[] = {
    {0, "This is not an error"}, {1, "Generic error"}, {2, "TOOLS.H++ exception raised"},
    {3, "unknown exception raised"}, {4, "internal error"}, {10, "unexpected response from remote"},
    {16, "SoundEngine not responding"}, {17, "unknown RPC command class"}, {18, "unknown RPC command"},
    {19, "remote interface disabled"}, {20, "obsolete RPC call attempted"}, {32, "server capacity exceeded"},
    {33, "bad server ID"}, {34, "cannot find server"}, {35, "access error on file"},
    {36, "an operation at odds with the current mode was attempted"},
    {37, "bad flags were passed to a function"}, {38, "process canceled by user (that's you)"},
    {39, "attempt to lock SoundEngine failed"}, {40, "bad connection specification"}, {41, "memory problem"},
    {42, "unknown remote device"}, {43, "unknown remote device command"},
    {44, "buffer too small for device call"}, {45, "unhandled exception raised by device"},
    {46, "bad argument in device call"}, {47, "QVDPU is already running"}, {64, "COMM min error"},
    {65, "communications link failure"}, {66, "communications timeout"}, {67, "communications error reported"},
    {68, "communications initialization error"}, {69, "bad baud rate specified"}, {70, "receiver overrun"},
    {127, "COMM max error"}, {128, "PRM min error"}, {129, "invalid parameter change group ID"},
    {130, "out of parameter change groups"}, {131, "empty parameter change group accessed"},
    {132, "change group accessed while not compiled"}, {133, "illegal path group type"},
    {145, "invalid parameter ID"}, {146, "parameter set failed"}, {147, "bad parameter range specification"},
    {191, "PRM max error"}, {192, "DSP min error"}, {193, "DSP alloc min error"},
    {194, "SoundEngine cell E memory exhausted"}, {195, "SoundEngine cell X memory exhausted"},
    {196, "SoundEngine cell Y memory exhausted"}, {197, "SoundEngine cell cycles exhausted"},
    {198, "board InterCellNet cycles exhausted"}, {207, "DSP alloc max error"},
    {209, "algorithm failed to realize"}, {210, "algorithm has no inputs"}, {211, "algorithm has no outputs"},
    {212, "invalid sample frequency"}, {213, "invalid board sync pulse"}, {214, "algo predecessor not found"},
    {215, "code not found in *.dat file"}, {216, "data not found in *.dat file"},
    {217, "unexpected data format *.dat file"}, {225, "HC timeout"}, {226, "RXDF timeout"},
    {227, "TXDE timeout"}, {228, "TRDY timeout"}, {229, "no response"}, {230, "reset failure"},
    {231, "boot failure"}, {232, "DSP symbol not found"}, {233, "DSP coefficient not found"},
    {234, "operation on incompatible DSP symbols"}, {235, "kernel halted"}, {255, "DSP max error"},
    {256, "ALG min error"}, {257, "unknown device name encountered"}, {258, "circuit spans more than one Cell"},
    {259, "unacceptable wiring encountered"}, {260, "unknown path encountered"},
    {261, "cannot create two algorithms with the same ID"}, {262, "multiple probes disallowed"},
    {263, "an InterCellNet has been re-used"}, {265, "some input has been used more than once"},
    {266, "some output has been used more than once"}, {267, "audio buffers exhausted"},
    {268, "some internal limit exceeded"}, {269, "the circuit has feedback"},
    {271, "SoundEngine hardware exhausted"}, {272, "InterCellNets exhausted"},
    {273, "InterCellNet specifier out of range"}, {274, "input specifier out of range"},
    {275, "output specifier out of range"}, {276, "BoB specifier out of range"},
    {277, "some BoB has been used more than once"}, {278, "some device is too large to place"},
    {279, "too many devices on some DeskUnit"}, {280, "device auto-placement failure"},
    {281, "some DeskUnit device specifier out of range"},
    {282, "some DeskUnit device has been used more than once"}, {283, "some DeskUnit device wired off-chip"},
    {284, "nothing to compile - how boring"}, {285, "unable to delay compensate"},
    {286, "bad device argument string"}, {287, "bad SoundEngine Cell specification"},
    {288, "too many devices wired in series"}, {289, "AES device specifier out of range"},
    {290, "AES device used more than once"}, {291, "SF analog channel specifier out of range"},
    {292, "SF analog channel used more than once"}, {293, "SF patch port specifier out of range"},
    {294, "SF patch port used more than once"}, {295, "Wave player rate does not match system rate"},
    {296, "incompatible or obsolete device"}, {384, "some device has been used more than once"},
    {511, "ALG max error"}, {512, "PST min error"}, {513, "preset file not found"},
    {514, "preset file corrupt"}, {515, "preset file bad read"}, {516, "preset file mismatch"},
    {517, "could not open preset file"}, {518, "preset file bad write"},
    {519, "preset file contains non-existent parameter(s)"},
    {520, "preset file does not contain all parameters"}, {527, "PST max error"}, {528, "BoB min error"},
    {529, "internal error in communications (uninitialized block)"}, {530, "dsp timeout in communications"},
    {531, "data loss in communications"}, {532, "communications queue overflow at host dsp"},
    {533, "internal error in BoB communications (corrupted block)"}, {534, "communications error"},
    {535, "failed to respond"}, {536, "command failed"}, {537, "symbol not found"},
    {538, "loss of power or internal fault"}, {539, "initialization failure (xilinx)"},
    {540, "firmware mismatch"}, {541, "trouble (processor in the bush)"},
    {542, "trouble (processor clock needs winding)"}, {543, "trouble (illegal opcode)"},
    {544, "trouble (communications interrupted)"}, {545, "trouble (general trouble)"},
    {546, "trouble (download and/or reset failed)"}, {547, "failure to prepare for the future"},
    {559, "BoB max error"}, {560, "diagnostics min error"}, {561, "the diagnostic test failed"},
    {562, "unable to run the diagnostic test"}, {563, "bad diagnostic test number"},
    {575, "diagnostics max error"}, {576, "external min error"}, {577, "control panel reports an error"},
    {578, "desk unit dead or disconnected"}, {579, "camera control protocol generator reports an error"},
    {591, "external max error"}, {592, "ZELK min error"}, {593, "operation on incompatible ZELK symbols"},
    {594, "ZELK failure"}, {595, "ZELK not connected"}, {596, "corrupted ZELK"}, {607, "ZELK max error"},
    {608, "EPU min error"}, {609, "external processor symbol not found"}, {623, "EPU max error"},
    {624, "file min error"}, {625, "file open failure"}, {626, "file write failure"}, {627, "file not found"},
    {628, "file data corrupt"}, {629, "file read failure"}, {655, "file max error"},
};

}  // namespace

// Each code from 0 to beyond the last group: the documented text, or the fallback naming it.
TEST(ErrorText, EveryCodeHasItsDocumentedText) {
    // Index of the first listed entry not yet met. It moves on only when its code comes up, so the
    // list must stay in ascending order.
    size_t next = 0;
    const size_t n = sizeof kTextsOfTheCodes / sizeof kTextsOfTheCodes[0];
    // Runs past 655, the last listed code, so that the fallback is also checked beyond the table.
    // Code 5, for example, comes up while the next entry is 10, so the fallback text is expected.
    for (int32_t code = 0; code <= 700; ++code) {
        std::string expected;
        if (next < n && kTextsOfTheCodes[next].code == code) {
            expected = kTextsOfTheCodes[next++].text;
        } else {
            char buf[64];
            // The cast is there because %x takes an unsigned argument. The code is printed in
            // lower-case hex without padding.
            std::snprintf(buf, sizeof buf, "Error #0x%x (no message available).", static_cast<unsigned>(code));
            expected = buf;
        }
        EXPECT_EQ(GetErrorText(code), expected) << code;
    }
    // An entry out of order, listed twice or above 700 would stop the index short of the end, and
    // this catches it.
    EXPECT_EQ(next, n);
}

TEST(ErrorText, KnownCodesAndFallback) {
    EXPECT_EQ(GetErrorText(0), "This is not an error");
    EXPECT_EQ(GetErrorText(16), "SoundEngine not responding");
    EXPECT_EQ(GetErrorText(38), "process canceled by user (that's you)");
    EXPECT_EQ(GetErrorText(215), "code not found in *.dat file");
    EXPECT_EQ(GetErrorText(629), "file read failure");
    // 5 lies in the gap between codes 4 and 10, and 700 is 2 * 256 + 11 * 16 + 12, hence 2bc. A
    // negative code is shown as its 32-bit unsigned pattern.
    EXPECT_EQ(GetErrorText(5), "Error #0x5 (no message available).");
    EXPECT_EQ(GetErrorText(700), "Error #0x2bc (no message available).");
    EXPECT_EQ(GetErrorText(-1), "Error #0xffffffff (no message available).");
}

TEST(ErrorText, EveryGroupOpensAndClosesWithItsMarkers) {
    // The first and last code of each group are marker entries named after the group. The groups
    // adjoin, each starting one above the end of the one before, except that "DSP alloc" (193 to
    // 207) lies inside "DSP" (192 to 255).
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
    // A fixed count, so adding or removing a table entry means changing this number as well.
    ASSERT_EQ(n, 172u);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_LE(t[i].code, 655);
        // Below 128 so that the text and its terminator fit the 128-byte buffer that the
        // string-table test loads into.
        EXPECT_LT(std::string(t[i].text).size(), 128u);
        if (i > 0) {
            // Strictly less, which rules out duplicates as well as wrong order.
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
        // Fatal on purpose: the buffer is not initialised, so it may be compared only after a load
        // that returned a positive length.
        ASSERT_GT(LoadTableString(t[i].code, buf, sizeof buf), 0) << t[i].code;
        EXPECT_STREQ(buf, t[i].text);
        EXPECT_EQ(GetErrorText(t[i].code), t[i].text);
    }
}

TEST(Qverror, CodeAndDetail) {
    Qverror e(40, "loc7");
    EXPECT_EQ(e.code, 40);
    // The detail is joined to the text of the code with a colon and a space; without a detail the
    // text stands alone, and what() returns the same string.
    EXPECT_EQ(e.text, "bad connection specification: loc7");
    Qverror plain(19);
    EXPECT_EQ(plain.text, "remote interface disabled");
    EXPECT_STREQ(plain.what(), "remote interface disabled");
}

TEST(Qverror, ThrowRecordsLocation) {
    // Declared outside the try block so that the handler can compare it with the recorded line.
    int line = 0;
    try {
        // Must stay directly above the throw, since it works out the number of the following line.
        // It also has to run before the throw, which leaves the block at once.
        line = __LINE__ + 1;
        QV_THROW(Qverror(34));
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, 34);
        EXPECT_EQ(e.line, line);
        ASSERT_NE(e.file, nullptr);
        // Only the file name is looked for, because the path in front of it can differ from build
        // to build.
        EXPECT_NE(std::string(e.file).find("errors_test.cpp"), std::string::npos);
        // The same place is kept twice, in the exception and in the throw site. The two must
        // agree.
        EXPECT_EQ(GetThrowLocation(), "File " + std::string(e.file) + ", Line " + std::to_string(line));
        EXPECT_EQ(GetThrowTypeName(), "Name Qverror");
    }
    try {
        // A bare code has no members for file or line, so the throw site is the only record of
        // where it came from. Its type name also tells it apart from a Qverror with the same
        // number.
        QV_THROW(QV_ERROR(66));
    } catch (QV_ERROR code) {
        EXPECT_EQ(code, 66u);
        EXPECT_EQ(GetThrowTypeName(), "Name QV_ERROR");
    }
    try {
        QV_THROW(std::string("bad view"));
    } catch (const std::string &text) {
        // The type is reported as std::string, not as the longer template name behind it.
        EXPECT_EQ(GetThrowTypeName(), "Name std::string");
        EXPECT_EQ(DescribeUnknownException(), "UNKNOWN exception: Name std::string");
    }
    // Catching an exception does not empty the throw site; it has to be cleared explicitly.
    // Afterwards each part reads UNKNOWN.
    ClearThrowSite();
    EXPECT_EQ(GetThrowLocation(), "File UNKNOWN, Line UNKNOWN");
    EXPECT_EQ(DescribeUnknownException(), "UNKNOWN exception: Name UNKNOWN");
}

TEST(Reports, DebugFlagDecidesControlCharacters) {
    // An earlier throw in the same process may have left its location, which the debug report
    // would print. The error below is only constructed, never thrown, so it adds none.
    ClearThrowSite();
    Qverror e(1);
    std::ostringstream quiet, loud;
    // The flag is set before each report because the report's form depends on it. With it off the
    // output is a newline, the text and a full stop.
    SetQvDebugFlag(false);
    WriteQvxmsg(e, quiet);
    EXPECT_EQ(quiet.str(), "\nGeneric error.");
    SetQvDebugFlag(true);
    WriteQvxmsg(e, loud);
    // With the flag on, the message is framed by the control characters 2 and 3, and the location
    // is added in brackets before the full stop. The escape \x02 ends at the G because that is not
    // a hex digit.
    EXPECT_EQ(loud.str(), "\n\x02Generic error (File UNKNOWN, Line UNKNOWN).\x03");
}

TEST(Reports, ErrorMessageStream) {
    // Fixes the edition so that the expected message does not depend on the one otherwise in
    // force. The checks below are non-fatal, so the reset at the end runs even when one of them
    // fails.
    ResetEditionForTest(EditionFull);
    std::ostringstream none, one;
    WriteErrorMessage(none, 0);
    // Code 0 has a text in the table, yet nothing at all is written for it.
    EXPECT_EQ(none.str(), "");
    WriteErrorMessage(one, 66);
    // The output ends with a NUL character. It is appended separately because a std::string built
    // from a literal stops at the first NUL.
    EXPECT_EQ(one.str(), std::string("\n\x07\x02Message from Halcyra: communications timeout") + '\0');
    ResetEditionForTest();
}
