#include <gtest/gtest.h>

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
        {"a\"b c\"", {"a\"b", "c\""}},  // no quoting
    };
    for (auto &c : cases) {
        QvArgcArgv a(c.text);
        EXPECT_EQ(a.argc, static_cast<int>(c.words.size())) << c.text;
        EXPECT_EQ(a.argv, c.words) << c.text;
    }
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
    EXPECT_TRUE(FindCommandLineSwitch("DPUB", longWord.c_str()));
    EXPECT_FALSE(FindCommandLineSwitch("DPUB", (std::string(98, 'x') + "-DPUB").c_str()));
    EXPECT_FALSE(FindCommandLineSwitch("DPUB", nullptr));
}

TEST(CommandLine, WordSearch) {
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
    for (auto &c : cases)
        EXPECT_EQ(BuildRunCommand(c.dir, c.command), c.line) << c.command;
    EXPECT_EQ(RunFailureText("\"C:\\x.exe\"", 2),
              "An error occured while attempting to execute \"C:\\x.exe\". Load failure = 2.");
}
