/*
 * Tests the text and number helpers that need no window: command line splitting and search,
 * bounded formatting, ini values, hashing and the packed status words. Several tests walk a table
 * of inputs and expected results and name the failing input in the message. The status word cases
 * fix the bit layout by reading, counting and printing whole words. The ini test writes to text
 * that outlives it, so it overwrites its value at the end.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "qv/profile.h"
#include "qv/statusword.h"
#include "qv/strtools.h"
#include "qv/winfuncs.h"

using Words = std::vector<std::string>;

TEST(CommandLine, WordsSplitAtRunsOfBlanksAndTabs) {
    struct {
        const char *text;
        Words words;
    } cases[] = {
        {"", {}},
        {" \t  ", {}},
        {"orvel", {"orvel"}},
        {"  /loc1\t\t-restore  show.qvw \t", {"/loc1", "-restore", "show.qvw"}},
        {"a\"b c\"", {"a\"b", "c\""}},  // a quote inside a word is only a character
        {"\"Views\\my mix.qvw\"", {"Views\\my mix.qvw"}},
    };
    for (auto &c : cases) {
        QvArgcArgv a(c.text);
        // argc counts the words of the text alone; no program name is added in front, so an empty
        // text gives 0.
        EXPECT_EQ(a.argc, static_cast<int>(c.words.size())) << c.text;
        EXPECT_EQ(a.argv, c.words) << c.text;
    }
}

TEST(CommandLine, AQuotedNameIsOneWordWithItsBlanks) {
    struct {
        const char *text;
        const char *separators;
        Words words;
    } cases[] = {
        {"\"Views\\my mix.qvw\"", " ", {"Views\\my mix.qvw"}},
        {"a.qvw \"b c.qvw\"  d.qvw", " ", {"a.qvw", "b c.qvw", "d.qvw"}},
        {"\"a  b\"\t\"c\td\"", " \t", {"a  b", "c\td"}},
        {"-restore \"my mix.qvw\" /loc2", " ", {"-restore", "my mix.qvw", "/loc2"}},
        // Blanks only between words: a tab is a character where only blanks separate.
        {"a\tb.qvw c", " ", {"a\tb.qvw", "c"}},
        // After the closing quote the word runs on to the next separator.
        {"\"my mix\".qvw next", " ", {"my mix.qvw", "next"}},
        // An unclosed quote runs to the end; an empty pair names nothing.
        {"a \"b c", " ", {"a", "b c"}},
        {"\"\" a \"\"", " ", {"a"}},
        {"\"", " ", {}},
        // Unquoted words are split as they always were, quotes and all.
        {"my\" mix.qvw\"", " ", {"my\"", "mix.qvw\""}},
        {"  x  ", " ", {"x"}},
    };
    // The caller chooses the separators, and a quote opens a quoted part only at the start of a
    // word.
    for (auto &c : cases)
        EXPECT_EQ(SplitCommandLine(c.text, c.separators), c.words) << c.text;
}

TEST(CommandLine, SwitchSearch) {
    struct {
        const char *text;
        bool found;
    } cases[] = {
        {"-Restore", true},
        {"/RESTORE", true},
        {"view.qvw  -restore", true},
        {"- restore", false},
        {"/ restore", false},
        {"restore", false},
        {"--restore", false},
        {"-restored", false},
        {"-res tore", false},
        {"", false},
    };
    for (auto &c : cases)
        EXPECT_EQ(FindCommandLineSwitch("restore", c.text), c.found) << c.text;

    // A word longer than 99 characters is read in pieces of 99.
    std::string longWord = std::string(99, 'x') + "-DPUB";
    // The 99 x's fill the first piece, so the second one reads -DPUB. With 98, the sign ends the
    // first piece and the second is a bare DPUB, which is no switch.
    EXPECT_TRUE(FindCommandLineSwitch("DPUB", longWord.c_str()));
    EXPECT_FALSE(FindCommandLineSwitch("DPUB", (std::string(98, 'x') + "-DPUB").c_str()));
    EXPECT_FALSE(FindCommandLineSwitch("DPUB", nullptr));
}

TEST(CommandLine, WordSearch) {
    // Case is ignored as in the switch search, but here the sign belongs to the word, so -DPUB
    // does not match.
    EXPECT_TRUE(FindCommandLineWord("dpub", "x DPUB y"));
    EXPECT_FALSE(FindCommandLineWord("dpub", "x -DPUB y"));
}

TEST(Formatting, BoundedTexts) {
    Qvstrf s(16, "%s=%d", "rate", 9600);
    EXPECT_STREQ(s.c_str(), "rate=9600");

    std::string text = "Port ";
    AppendFormat(text, "%s: %d", "loc1", 2);
    EXPECT_EQ(text, "Port loc1: 2");
    // Outside texts (a long command-line argument) are cut at 99 characters, not fatal.
    std::string cut;
    AppendFormat(cut, "%s", std::string(500, 'a').c_str());
    EXPECT_EQ(cut, std::string(99, 'a'));
}

TEST(RunCommand, ProgramPathIsQuoted) {
    struct {
        const char *dir, *command, *line;
    } cases[] = {
        {"C:\\Orvel\\", "qvdpu.exe", "\"C:\\Orvel\\qvdpu.exe\""},
        {"C:\\Program Files\\Orvel\\", "qvdpub.exe -DPUB", "\"C:\\Program Files\\Orvel\\qvdpub.exe\" -DPUB"},
        {"C:\\a b\\", "\"my prog.exe\" -x y", "\"C:\\a b\\my prog.exe\" -x y"},
        {"", "qvdpu.exe  -a", "\"qvdpu.exe\"  -a"},
    };
    // The quotes close after the program name and before its arguments. A name that comes quoted
    // gets no second pair, and the blanks before the arguments are kept.
    for (auto &c : cases)
        EXPECT_EQ(BuildRunCommand(c.dir, c.command), c.line) << c.command;
    EXPECT_EQ(RunFailureText("\"C:\\x.exe\"", 2),
              "An error occured while attempting to execute \"C:\\x.exe\". Load failure = 2.");
}

TEST(Formatting, WrittenToAStream) {
    QvdynaStream s;
    WriteFormatted(s, "%s=%d", "rate", 9600);
    WriteFormatted(s, "%c", '.');
    EXPECT_EQ(s.Text(), "rate=9600.");
}

TEST(IniText, ValueOfAKey) {
    WriteSharedIniString("QVDPU", "HelperText", "a long value, with commas");
    EXPECT_EQ(ReadIniFileText("QVDPU", "HelperText", "none"), "a long value, with commas");
    EXPECT_EQ(ReadIniFileText("QVDPU", "NoSuchKey", "none"), "none");
    WriteSharedIniString("QVDPU", "HelperText", "");
}

TEST(Hashing, CaseCountsAndValuesAreStable) {
    // Fixed results pin the hash itself: comparing texts with each other would not notice a
    // changed start value or step.
    EXPECT_EQ(HashString(""), 2166136261u);
    EXPECT_EQ(HashString("a"), 0xE40C292Cu);
    EXPECT_NE(HashString("Loc1"), HashString("LOC1"));
    EXPECT_EQ(HashString(std::string("a\0b", 3)), HashString(std::string("a\0b", 3)));
    // The text counts by its length, not up to the first zero; otherwise both sides would hash
    // alike.
    EXPECT_NE(HashString(std::string("a\0b", 3)), HashString("a"));
}

TEST(StatusWord, Fields) {
    const uint32_t wide = 0x00ABCDEFu;               // bit 30 clear: field 1 is bits 8-29
    const uint32_t narrow = 0x40000000u | 0x00ABCDEFu;  // set: bits 8-21
    EXPECT_EQ(GetStatusField(wide, 0), 0xEFu);
    EXPECT_EQ(GetStatusField(wide, 1), 0xABCDu);
    // The narrow field keeps 14 bits: 0xABCD & 0x3FFF is 0x2BCD.
    EXPECT_EQ(GetStatusField(narrow, 1), 0x2BCDu);
    // Field 2 is the eight bits from 22 on: 0x8F400000 >> 22 is 0x23D, and its low byte is 0x3D.
    EXPECT_EQ(GetStatusField(0x8F400000u, 2), 0x3Du);
    EXPECT_EQ(GetStatusField(0x8F400000u, 3), 0xFu);
    EXPECT_EQ(GetStatusField(narrow, 4), 1u);
    EXPECT_EQ(GetStatusField(wide, 4), 0u);
    EXPECT_EQ(GetStatusField(0x80000000u, 5), 1u);

    // Counting stays inside the field's bits.
    EXPECT_EQ(IncrementStatusField(0x800000FFu, 0), 0x800000FFu);
    EXPECT_EQ(IncrementStatusField(0x80000012u, 0), 0x80000013u);
    EXPECT_EQ(DecrementStatusField(0x80000100u, 0), 0x80000100u);
    EXPECT_EQ(DecrementStatusField(0x80000100u, 1), 0x80000000u);
    EXPECT_EQ(IncrementStatusField(0x403FFF00u, 1), 0x403FFF00u);  // narrow field 1 is full
    // 0x3FFF + 1 is 0x4000, which shifted by 8 sets bit 22, still a part of the wide field.
    EXPECT_EQ(IncrementStatusField(0x003FFF00u, 1), 0x00400000u);  // the wide one goes on
    EXPECT_EQ(IncrementStatusField(0x3FC00000u, 2), 0x3FC00000u);
    EXPECT_EQ(DecrementStatusField(0x00400000u, 2), 0x00000000u);
}

TEST(StatusWord, TheConstantsAreTheBoundsAndTheEntriesOfTheirClasses) {
    // Class 1 group by group: the group's base, then its numbered entries.
    const std::pair<uint32_t, int> groups[] = {{0x81000000u, 0}, {0x81000100u, 5}, {0x81000200u, 2},
                                               {0x81000300u, 2}, {0x81000400u, 5}, {0x81000500u, 3}};
    std::vector<uint32_t> expected = {0x80000000u, 0x80FFFFFFu};
    for (const auto &[base, entries] : groups)
        for (int n = 0; n <= entries; ++n)
            expected.push_back(base + static_cast<uint32_t>(n));
    expected.insert(expected.end(), {0x82000000u, 0x82FFFFFFu});
    // Two bounds, then 1 + 6 + 3 + 3 + 6 + 4 = 23 words of class 1, then two bounds again.
    ASSERT_EQ(expected.size(), 27u);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(kStatusConstants), std::end(kStatusConstants)), expected);
    for (uint32_t word : kStatusConstants) {
        EXPECT_EQ(GetStatusField(word, 5), 1u) << std::hex << word;
        EXPECT_LE(GetStatusField(word, 3), 2u) << std::hex << word;
    }
}

TEST(StatusWord, Texts) {
    std::ostringstream os;
    WriteStatusWord(os, 0x81000A05u);
    EXPECT_EQ(os.str(), "0x81000a05");
    struct {
        StatusRecord record;
        const char *text;
    } cases[] = {
        {{0x82000001u, 17, 0}, "0x82000001.17"},
        {{0x80FFFFFFu, -3, 0x2Au}, "0x80ffffff.-3.2a"},
    };
    // The second part is signed decimal and the third is hex without a prefix; a third part of 0
    // is left out with its dot.
    for (auto &c : cases) {
        std::ostringstream r;
        WriteStatusRecord(r, c.record);
        EXPECT_EQ(r.str(), c.text);
    }
}
