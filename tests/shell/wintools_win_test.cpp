// The message box, help and close helpers, with and without a frame; the out-of-memory box.
#include <gtest/gtest.h>
#include <windows.h>

#include "devlib/devview.h"
#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "foundation/helpkeys.h"
#include "foundation/helpwin_win.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/profile.h"
#include "shell/app/app_win.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/app/seams.h"
#include "shell/users/security.h"

#include <new>
#include <stdexcept>
#include "shell/app/wintools_win.h"
#include "tests/support/boxwatch_win.h"
#include "ui/mdi_win.h"

namespace {

HWND TopLevel(const char *caption) {
    return CreateWindowA("STATIC", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class Frame : public ui::MdiFrame {
public:
    Frame() { attr.title = "Halcyra"; }
};

TEST(WindowHelpers, BoxOwnerAndTitleRules) {
    ResetEditionForTest(EditionFull);
    HWND main = TopLevel("Main");
    HWND edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, main, nullptr, nullptr, nullptr);
    HWND other = TopLevel("Other");
    SetMainWindowHandle(main);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), main);  // nothing focused here
    SetFocus(edit);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), edit);
    SetFocus(other);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), main);
    EXPECT_EQ(ChooseMessageBoxOwner(other), other);
    SetMainWindowHandle(nullptr);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), nullptr);

    for (int edition : {EditionFull, EditionCinema}) {
        ResetEditionForTest(edition);
        BoxAnswerer answer(IDOK);
        EXPECT_EQ(ShellMessageBox(nullptr, "hello", nullptr, MB_OK), IDOK);
        EXPECT_EQ(ShellMessageBox(nullptr, "again", "Own Title", MB_OK), IDOK);
        auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].title, edition == EditionFull ? "Halcyra" : "Solvantic");
        EXPECT_EQ(seen[0].text, "hello");
        EXPECT_EQ(seen[1].title, "Own Title");
    }
    DestroyWindow(other);
    DestroyWindow(main);
    ResetEditionForTest();
}

TEST(WindowHelpers, HelpAndCloseNeedTheFrame) {
    ResetEditionForTest(EditionFull);
    {
        BoxAnswerer answer(IDOK);
        ShowHelp("Log On Dialog");
        CloseMainWindow();
        PumpMessagesFor(50);
        EXPECT_TRUE(answer.Seen().empty());
    }
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);
    Frame frame;
    ASSERT_TRUE(frame.Create());
    {
        // The program's own rt450.hlp beside it: the help window opens at the topic.
        BoxAnswerer answer(IDOK);
        ShowHelp(helpkey::kLogOn);
        EXPECT_TRUE(answer.Seen().empty());
        HWND help = GetHelpWindowHandle();
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(GetWindow(help, GW_OWNER), frame.Handle());
        char title[100] = "";
        GetDlgItemTextA(help, kHelpTopicTitle, title, sizeof title);
        EXPECT_STREQ(title, "Log On Dialog");
    }
    HWND h = frame.Handle();
    CloseMainWindow();
    EXPECT_TRUE(IsWindow(h));  // posted: the close comes from the message loop
    for (int i = 0; i < 100 && IsWindow(h); ++i)
        PumpMessagesFor(10);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);  // closed with the frame
    ResetEditionForTest();
}

TEST(WindowHelpers, OutOfMemoryRetryReturnsToTheAllocation) {
    ResetEditionForTest(EditionCinema);
    BoxAnswerer answer(IDRETRY);
    HandleOutOfMemory();
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Solvantic");
    EXPECT_EQ(seen[0].text,
              "This is serious.  Windows is out of memory.  Close some other applications and press Retry or "
              "press Cancel to terminate application immediately.");
    ResetEditionForTest();
}

}  // namespace

namespace {

TEST(WindowHelpers, ExceptionDuringStartUpEndsWithABoxNamingIt) {
    ResetEditionForTest(EditionFull);
    ClearStepsForTest();
    SetInitStep(InitStep::ShowSplash, [] { throw std::runtime_error("the splash window broke"); });
    BoxAnswerer answer(IDOK);
    EXPECT_EQ(RunOrvel(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL), 1);
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Halcyra");
    EXPECT_EQ(seen[0].text, "The program has to end because of an error: the splash window broke");
    // What the start-up installed is taken away again for the other tests.
    RunTermSteps();
    ClearStepsForTest();
    std::set_new_handler(nullptr);
    SetPrivilegeTest(nullptr);
    SetHelpHandler(nullptr);
    SetMessageBoxHandler(nullptr);
    SetUserDialogs(nullptr);
    SetConfigEngine(nullptr);
    SetCompileHandler(nullptr);
    SetCompileUi(nullptr);
    GetFrameHooks() = FrameHooks{};
    SetDeviceMenuBuilder(nullptr);
    SetObjectMenuBuilder(nullptr);
    SetDeviceMenuRefreshHook(nullptr);
    DeleteDeviceLibraryObjects();
    ResetEditionForTest();
}

}  // namespace
