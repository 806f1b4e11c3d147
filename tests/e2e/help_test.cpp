// Help as a person meets it: the Log On dialog's Help button opens the console's help window at
// the dialog's topic, the Help menu's commands reuse that window, and it ends with the program.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/helpwin_win.h"
#include "resources/command_ids.h"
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
    PostMessageA(GetDlgItem(logOn, 9), BM_CLICK, 0, 0);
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
    PostMessageA(GetDlgItem(diagnostics, 9), BM_CLICK, 0, 0);  // Help
    HWND box = WaitForTopWindow(p.pid(), "#32770", "Halcyra", 10000);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(ItemText(box, 0xFFFF).find("rt450.hlp is missing."), std::string::npos) << ItemText(box, 0xFFFF);
    EXPECT_EQ(GetWindow(box, GW_OWNER), diagnostics);
    EXPECT_FALSE(IsWindowEnabled(diagnostics));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(diagnostics) != FALSE; }, 5000));
    PostMessageA(diagnostics, WM_COMMAND, 97, 0);  // Done
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(diagnostics); }, 10000));
    PostMessageA(frame, WM_CLOSE, 0, 0);
    BoxAnswerer answer(IDNO, p.pid());
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace
