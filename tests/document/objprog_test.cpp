// Program launchers: the record, the questions and which gestures run the command line.
#include <gtest/gtest.h>

#include "document/launch.h"
#include "document/objprog.h"
#include "tests/document/fieldeditor.h"
#include "tests/document/parentfixture.h"
#include "tests/document/recordbytes.h"

namespace {

// Checks when a program launcher runs its command line, how it is stored and edited, and how such
// a line is split and quoted. No program is started: the fixture routes launches to NoteStart,
// which appends each line to this list, and tests compare its length or contents. The list lasts
// across tests, so it is cleared in SetUp and again before each gesture check.
std::vector<std::string> g_started;
bool NoteStart(const std::string &line) {
    g_started.push_back(line);
    return true;
}

class Launchers : public Blocks {
protected:
    void SetUp() override {
        Blocks::SetUp();
        g_started.clear();
        SetLaunchFunc(NoteStart);
    }
    void TearDown() override {
        // Takes the recording function out again, so tests outside this fixture do not launch into
        // the list.
        SetLaunchFunc(nullptr);
        Blocks::TearDown();
    }
};

TEST_F(Launchers, GesturesByLaunchFlags) {
    const struct {
        uint16_t flags;
        int32_t kind;
        bool runs;
    } cases[] = {
        {0x02, GestureInfo::Press, false},         {0x02, GestureInfo::ControlDoubleClick, true},
        {0x01, GestureInfo::Press, true},          {0x01, GestureInfo::ControlDoubleClick, false},
        {0x00, GestureInfo::EditDoubleClick, true}, {0x03, GestureInfo::Release, false},
    };
    // Flag 0x01 runs on a press and 0x02 on a control double click, neither on the other's
    // gesture. The edit double click runs with no flag at all, and a release does nothing even
    // with both set.
    for (const auto &c : cases) {
        QvProgramObject p;
        p.SetLaunchFlags(c.flags);
        p.SetCommandLine("tool.exe /x");
        g_started.clear();
        p.Gesture(GestureInfo{c.kind});
        EXPECT_EQ(g_started.size(), c.runs ? 1u : 0u) << c.flags << "/" << c.kind;
    }
    QvProgramObject twice;
    twice.SetCommandLine("tool.exe");
    g_started.clear();
    // No flags are set here, so the default of 0x02 applies. The second gesture starts the program
    // again: an earlier launch does not block a later one.
    twice.Gesture(GestureInfo{GestureInfo::ControlDoubleClick});
    twice.Gesture(GestureInfo{GestureInfo::ControlDoubleClick});
    EXPECT_EQ(g_started, (std::vector<std::string>{"tool.exe", "tool.exe"}));

    QvProgramObject empty;
    g_started.clear();
    // This gesture needs no flag, so the empty command line is what stops the launch.
    empty.Gesture(GestureInfo{GestureInfo::EditDoubleClick});
    EXPECT_TRUE(g_started.empty());
}

TEST_F(Launchers, QuestionsAndRecord) {
    QvProgramObject p;
    EXPECT_EQ(p.GetLaunchFlags(), 0x02);
    const struct {
        uint16_t flags;
        bool controllable, doubleClick;
    } cases[] = {{0x00, false, false}, {0x01, true, false}, {0x02, true, true}};
    for (const auto &c : cases) {
        p.SetLaunchFlags(c.flags);
        EXPECT_EQ(p.Query(QueryIsControllable), c.controllable);
        EXPECT_EQ(p.Query(QueryOpensOnDoubleClick), c.doubleClick);
        EXPECT_TRUE(p.Query(QueryOpensInEditMode));
    }
    p.SetLaunchFlags(0x01);
    const Bytes empty = Save(p);
    // The record ends with the flags value 1 and the zero tag, so nothing follows the flags for an
    // empty command line.
    EXPECT_EQ(std::vector<uint8_t>(empty.end() - 6, empty.end()), (std::vector<uint8_t>{0xF8, 0x03, 0x01, 0x00, 0x00, 0x00}));
    p.SetCommandLine("notepad.exe a.txt");
    auto back = Restore(Save(p));
    // Casting to a reference throws on a wrong class, so the test fails here and not on a null
    // pointer later.
    auto &read = dynamic_cast<QvProgramObject &>(*back);
    EXPECT_EQ(read.GetCommandLine(), "notepad.exe a.txt");
    EXPECT_EQ(read.GetLaunchFlags(), 0x01);
    auto copy = read.Clone();
    EXPECT_EQ(dynamic_cast<QvProgramObject &>(*copy).GetCommandLine(), "notepad.exe a.txt");
}

TEST(LaunchLine, TheProgramWordIsSplitOffAndQuoted) {
    const struct {
        const char *line, *program, *arguments;
    } cases[] = {
        {"tool.exe /a /b", "tool.exe", " /a /b"},
        {"  tool", "tool", ""},
        {"\"C:\\My Tools\\t.exe\" -x \"y z\"", "C:\\My Tools\\t.exe", " -x \"y z\""},
        {"\"unclosed name", "unclosed name", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        // Blanks before the program are dropped, but the one after it stays with the arguments, so
        // BuildLaunchLine can join the two without adding any. A quote that is never closed runs
        // to the end of the line.
        LaunchCommand s = SplitCommandLine(c.line);
        EXPECT_EQ(s.program, c.program) << c.line;
        EXPECT_EQ(s.arguments, c.arguments) << c.line;
    }
    EXPECT_EQ(BuildLaunchLine("C:\\My Tools\\t.exe", " -x"), "\"C:\\My Tools\\t.exe\" -x");
}

}  // namespace

namespace {

TEST_F(Launchers, PropertyPage) {
    FieldEditor page;
    QvProgramObject p;
    p.SetCommandLine("a.exe");
    p.TransferToDialog(page);
    EXPECT_EQ(page.buttons[IDC_PROP_SINGLE_CLICK], false);
    EXPECT_EQ(page.buttons[IDC_PROP_DOUBLE_CLICK], true);
    EXPECT_EQ(page.texts[IDC_PROP_COMMAND], "a.exe");
    // With no button chosen on the emptied page, the flags still end as 0x02.
    page.Clear();
    p.TransferFromDialog(page);
    EXPECT_EQ(p.GetLaunchFlags(), 0x02);
    page.buttons[IDC_PROP_SINGLE_CLICK] = true;
    page.texts[IDC_PROP_COMMAND] = "b.exe -v";
    p.TransferFromDialog(page);
    // The choice replaces the earlier flag; adding to it would give 0x03.
    EXPECT_EQ(p.GetLaunchFlags(), 0x01);
    EXPECT_EQ(p.GetCommandLine(), "b.exe -v");
}

}  // namespace
