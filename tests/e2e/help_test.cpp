// Help as a person meets it: the Log On dialog's Help button opens the console's help window at
// the dialog's topic, the Help menu's commands reuse that window, and it ends with the program.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/helpwin_win.h"
#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/engine_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

// Sent, so that it reads across processes (also from the rich-edit control).
std::string ItemText(HWND w, int id) {
    char buf[4096] = "";
    SendMessageA(GetDlgItem(w, id), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
}

TEST(Help, TheLogOnDialogsHelpButtonOpensItsTopicAndTheHelpMenuReusesTheWindow) {
    ScratchDir dir("help");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.CopyProgram("rt450.hlp", "rt450.hlp");
    dir.CopyProgram("devices.hlp", "devices.hlp");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\n");
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));

    PostMessageA(frame, WM_COMMAND, 401, 0);  // User, Log On...
    HWND logOn = WaitForTopWindow(p.pid(), "#32770", "Log On", 10000);
    ASSERT_NE(logOn, nullptr);
    PostMessageA(GetDlgItem(logOn, IDC_HELP_BUTTON), BM_CLICK, 0, 0);
    HWND help = WaitForTopWindow(p.pid(), "QvHelpWindow", nullptr, 10000);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ItemText(help, kHelpTopicTitle) == "Log On Dialog"; }, 5000))
        << ItemText(help, kHelpTopicTitle);
    std::string text = ItemText(help, kHelpTopicText);
    EXPECT_NE(text.find("Change Password"), std::string::npos) << text;
    EXPECT_EQ(ItemText(help, kHelpSearchEdit), "Log On Dialog");
    EXPECT_EQ(GetWindow(help, GW_OWNER), frame);
    SetWindowPos(help, HWND_TOP, 200, 150, 760, 540, SWP_SHOWWINDOW);
    UpdateWindow(help);
    WaitDrawn(help);
    EXPECT_TRUE(SaveScreenshot("help-logon.png"));
    PostMessageA(logOn, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(logOn); }, 5000));

    struct Step {
        int command;
        const char *title;
        const char *caption;
    } steps[] = {
        {700, "Welcome to the Console", "Console Help"},  // Contents
        {702, "Search", "Console Help"},                  // Search for Help On...
        {703, "Using Help", "Console Help"},              // Using Help
        {701, "Device Reference", "Device Reference"},    // Device Reference
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command);
        PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(s.command), 0);
        EXPECT_TRUE(WaitUntil([&] { return ItemText(help, kHelpTopicTitle) == s.title; }, 5000))
            << ItemText(help, kHelpTopicTitle);
        char caption[100] = "";
        SendMessageA(help, WM_GETTEXT, sizeof caption, reinterpret_cast<LPARAM>(caption));
        EXPECT_STREQ(caption, s.caption);
        EXPECT_EQ(WaitForTopWindow(p.pid(), "QvHelpWindow", nullptr, 100), help);  // the same window
    }

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
    EXPECT_FALSE(IsWindow(help));
}

// A click on a list row, posted as the mouse makes it; the rows' height is asked, as a rectangle
// does not cross processes.
void ClickRow(HWND w, int id, int row) {
    HWND list = GetDlgItem(w, id);
    LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
    LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
    LPARAM at = MAKELPARAM(4, static_cast<int>((row - top) * height + height / 2));
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// Where a character of the topic's text is drawn, in the control's client area (the packed
// answer, which needs no pointer into the other process).
int CharTop(HWND help, LRESULT at) {
    return static_cast<short>(HIWORD(SendMessageA(GetDlgItem(help, kHelpTopicText), EM_POSFROMCHAR,
                                                  static_cast<WPARAM>(at), 0)));
}

// Long topics, reached from the contents, a related link, a keyword and the Help menu, open at
// their first line, whole; Escape closes the help window, also while a dialog that opened it
// waits modally.
TEST(Help, ALongTopicOpensAtItsBeginningAndEscapeClosesTheWindow) {
    ScratchDir dir("helptop");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.CopyProgram("rt450.hlp", "rt450.hlp");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\n");
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    PostMessageA(frame, WM_COMMAND, 700, 0);  // Help, Contents
    HWND help = WaitForTopWindow(p.pid(), "QvHelpWindow", nullptr, 10000);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ItemText(help, kHelpTopicTitle) == "Welcome to the Console"; }, 5000));
    SetWindowPos(help, HWND_TOP, 100, 80, 760, 540, SWP_SHOWWINDOW);
    HWND text = GetDlgItem(help, kHelpTopicText);

    enum Way { Contents, Related, Keyword, Menu };
    struct Case {
        Way way;
        int row;               // of the list clicked, or the command posted
        const char *keyword;   // typed into the search box
        const char *title;
    } cases[] = {
        {Contents, 6, nullptr, "Users and Privileges"},
        {Contents, 1, nullptr, "The Main Window"},
        {Related, 0, nullptr, "The Menus"},  // the main window's first related topic
        {Keyword, 702, "modes", "Editor Modes"},
        {Menu, 703, nullptr, "Using Help"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.way == Contents)
            ClickRow(help, kHelpContentsList, c.row);
        else if (c.way == Related)
            ClickRow(help, kHelpRelatedList, c.row);
        else
            PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(c.row), 0);
        if (c.keyword) {
            ASSERT_TRUE(WaitUntil([&] { return ItemText(help, kHelpTopicTitle) == "Search"; }, 5000));
            HWND search = GetDlgItem(help, kHelpSearchEdit);
            for (const char *k = c.keyword; *k; ++k)
                PostMessageA(search, WM_CHAR, static_cast<WPARAM>(*k), 0);
            PostMessageA(search, WM_KEYDOWN, VK_RETURN, 0);
        }
        ASSERT_TRUE(WaitUntil([&] { return ItemText(help, kHelpTopicTitle) == c.title; }, 5000))
            << ItemText(help, kHelpTopicTitle);
        RECT client;
        GetClientRect(text, &client);
        LRESULT length = SendMessageA(text, WM_GETTEXTLENGTH, 0, 0);
        ASSERT_GT(CharTop(help, length - 1) - CharTop(help, 0), client.bottom) << "the topic fits the window";
        EXPECT_EQ(SendMessageA(text, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        EXPECT_GE(CharTop(help, 0), 0) << "the first line is cut";
    }
    WaitDrawn(help);
    EXPECT_TRUE(SaveScreenshot("help-long-topic.png"));

    // Escape in the search box, where Using Help leaves the focus.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == help; }, 5000));
    Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(help); }, 5000));

    // From a dialog's Help button: the dialog's modal loop carries the key.
    PostMessageA(frame, WM_COMMAND, 401, 0);  // User, Log On...
    HWND logOn = WaitForTopWindow(p.pid(), "#32770", "Log On", 10000);
    ASSERT_NE(logOn, nullptr);
    PostMessageA(GetDlgItem(logOn, IDC_HELP_BUTTON), BM_CLICK, 0, 0);
    help = WaitForTopWindow(p.pid(), "QvHelpWindow", nullptr, 10000);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return ItemText(help, kHelpTopicTitle) == "Log On Dialog"; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == help; }, 5000));
    Send({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)}, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(help); }, 5000));
    EXPECT_TRUE(IsWindow(logOn));
    PostMessageA(logOn, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(logOn); }, 5000));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// With no help file beside the program, a dialog's Help button says so in a box modal to that
// dialog: the dialog takes no input until the box is answered, and takes it again after.
TEST(Help, AMissingHelpFileIsToldInABoxModalToTheDialogAskingForIt) {
    ScratchDir dir("helpmissing");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nShowTerminalWindow=False\r\n"
                 "CompileInitialView=" + dir.path + "mixer.qvw\r\n");
    ServerProcess server("qvdpu.exe", "-log=" + dir.path + "calls.log");
    ASSERT_TRUE(server.WaitRegistered());
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000));
    PostMessageA(frame, WM_COMMAND, CM_DIAGNOSTICS, 0);
    HWND diagnostics = WaitForTopWindow(p.pid(), "#32770", "Hardware Diagnostics", 10000);
    ASSERT_NE(diagnostics, nullptr);
    ASSERT_TRUE(WaitPainted(diagnostics));
    PostMessageA(GetDlgItem(diagnostics, IDC_HELP_BUTTON), BM_CLICK, 0, 0);  // Help
    HWND box = WaitForTopWindow(p.pid(), "#32770", "Halcyra", 10000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(ItemText(box, 0xFFFF).find("rt450.hlp is missing."), std::string::npos) << ItemText(box, 0xFFFF);
    EXPECT_EQ(GetWindow(box, GW_OWNER), diagnostics);
    EXPECT_FALSE(IsWindowEnabled(diagnostics));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(diagnostics) != FALSE; }, 5000));
    PostMessageA(diagnostics, WM_COMMAND, IDC_DIAG_DONE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(diagnostics); }, 10000));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    BoxAnswerer answer(IDNO, p.pid());
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace
