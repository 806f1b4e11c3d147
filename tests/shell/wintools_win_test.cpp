// The message box, help and close helpers, with and without a frame; the out-of-memory box;
// the application's start-up and shutdown steps, and a start-up that fails on the way.
#include <gtest/gtest.h>
#include <windows.h>

#include <new>
#include <stdexcept>

#include "devlib/devview.h"
#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/dpustub.h"
#include "foundation/bitmap.h"
#include "foundation/fonts.h"
#include "foundation/helpkeys.h"
#include "foundation/helpwin_win.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "shell/app/app_win.h"
#include "shell/app/splash_win.h"
#include "shell/base/wintools_win.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/boxwatch_win.h"
#include "ui/mdi_win.h"

namespace {

// Makes a visible window with no parent or owner from the system's own STATIC class, so no class
// has to be registered. The caller destroys it.
HWND TopLevel(const char *caption) {
    return CreateWindowA("STATIC", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Walks the owner choice through each place the focus can be, then checks the title a box gets
// with and without one of its own. The main window handle and the edition are shared by the whole
// process, so both are put back before the end.
TEST(WindowHelpers, BoxOwnerAndTitleRules) {
    ResetEditionForTest(EditionFull);
    HWND main = TopLevel("Main");
    HWND edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, main, nullptr, nullptr, nullptr);
    HWND other = TopLevel("Other");
    SetMainWindowHandle(main);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), main);  // nothing focused here
    SetFocus(edit);
    // Focus on a child of the main window gives that child itself, not the main window.
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), edit);
    SetFocus(other);
    // `other` is unrelated to the main window, so its focus is passed over and the main window is
    // the fallback.
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), main);
    // The focus is still in `other`, yet the null call above gave `main`: an owner passed in is
    // returned as it is.
    EXPECT_EQ(ChooseMessageBoxOwner(other), other);
    // A dialog the main window owns: its box is modal to it, not to the main window.
    HWND dialog = CreateWindowA("STATIC", "Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 20, 20, 200, 100, main,
                                nullptr, nullptr, nullptr);
    HWND button = CreateWindowA("BUTTON", "Help", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, dialog, nullptr, nullptr, nullptr);
    SetFocus(button);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), button);
    {
        // In place before the call, because a message box does not return until something answers
        // it.
        BoxAnswerer answer(IDOK);
        EXPECT_EQ(ShellMessageBox(nullptr, "from the dialog", nullptr, MB_OK), IDOK);
        auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        // The chooser gave the button, but a child window cannot own a top-level one; ownership
        // goes to the top-level window above it, here the dialog.
        EXPECT_EQ(seen[0].owner, dialog);
    }
    DestroyWindow(dialog);
    // Only the stored handle is cleared; the window itself lives on until the end of the test.
    // With no main window known there is nothing to fall back on, and the choice is null.
    SetMainWindowHandle(nullptr);
    EXPECT_EQ(ChooseMessageBoxOwner(nullptr), nullptr);

    // A null title takes the edition's name, "Halcyra" for EditionFull and "Solvantic" for
    // EditionCinema, while a given title stands in both. Each round has its own answerer, so the
    // boxes are counted from zero again.
    for (Edition edition : {EditionFull, EditionCinema}) {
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
    // Takes its child `edit` with it.
    DestroyWindow(main);
    ResetEditionForTest();
}

// The keys the frame's close stores.
const char *const kFrameKeys[] = {"FramePosition", "MaximizeView", "MaximizeFrame",
                                  "AutoLoad1",     "AutoLoad2",    "AutoLoad3"};

TEST(WindowHelpers, HelpAndCloseNeedTheFrame) {
    ResetEditionForTest(EditionFull);
    // The user's stored settings, read before the frame's close can overwrite them. The "\x01"
    // default marks a key that was missing, which an empty default could not tell from a key
    // stored empty.
    std::vector<std::string> kept;
    for (const char *k : kFrameKeys)
        kept.push_back(ReadSharedIniText("Orvel", k, "\x01"));
    // Lives on the stack, so the current-user pointer has to be cleared before this test returns.
    QvUser designer("Designer", QvPassword("pw"), LevelDesigner);
    SetCurrentUserPointer(&designer);
    {
        BoxAnswerer answer(IDOK);
        ShowHelp("Log On Dialog");
        CloseMainWindow();
        PumpPending();  // what either posted is handled: a box it raised has been seen by now
        EXPECT_TRUE(answer.Seen().empty());
    }
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);
    QvFrameWindow frame(nullptr, "Halcyra");
    ASSERT_TRUE(frame.Create());
    {
        // The program's own rt450.hlp beside it: the help window opens at the topic.
        BoxAnswerer answer(IDOK);
        ShowHelp(helpkey::kLogOn);
        EXPECT_TRUE(answer.Seen().empty());
        HWND help = GetHelpWindowHandle();
        ASSERT_NE(help, nullptr);
        // Windows destroys owned windows together with their owner, so this link ties the help
        // window's life to the frame's.
        EXPECT_EQ(GetWindow(help, GW_OWNER), frame.Handle());
        char title[100] = "";
        GetDlgItemTextA(help, kHelpTopicTitle, title, sizeof title);
        EXPECT_STREQ(title, "Log On Dialog");
    }
    // Copied now so that the window can still be asked about once it has been destroyed.
    HWND h = frame.Handle();
    CloseMainWindow();
    EXPECT_TRUE(IsWindow(h));  // posted: the close comes from the message loop
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(h); }));
    EXPECT_EQ(GetHelpWindowHandle(), nullptr);  // closed with the frame
    SetCurrentUserPointer(nullptr);
    // Done only after the window is gone, since the close stores these keys. One that read back as
    // "\x01" is deleted, not written, so it ends up missing again.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == "\x01")
            DeleteSharedIniKey("Orvel", kFrameKeys[i]);
        else
            WriteSharedIniString("Orvel", kFrameKeys[i], kept[i].c_str());
    }
    ResetEditionForTest();
}

// A new-handler that returns makes operator new try again, so Retry has to come back from the
// call. Reaching the checks below is itself part of the proof.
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

// Lists the step names in order and checks that each has a function to run. EXPECT is needed here,
// as ASSERT would only compile in a function returning void.
std::vector<std::string> Names(const std::vector<AppStep> &steps) {
    std::vector<std::string> names;
    for (const AppStep &step : steps) {
        EXPECT_NE(step.run, nullptr) << step.name;
        names.push_back(step.name);
    }
    return names;
}

// Whole lists are compared, so a step that is missing, added or moved fails.
TEST(AppSteps, StartupAndShutdownOrders) {
    EXPECT_EQ(Names(StartupSteps()),
              (std::vector<std::string>{"StringTuning", "CreateBitmapCache", "ShowSplash", "DpuStubStartup",
                                        "InitFonts", "StartSecurity", "InitBlockInfo", "InitConfigManager",
                                        "InitViewClass", "RegisterObjectTypes", "InitStyleTable",
                                        "CreateEmptyMenuBar", "TerminalStartup", "CloseSplash",
                                        "PlatformInitInstance", "FrameStartUp", "RefreshCurrentUser"}));
    // Not the start-up order reversed: StopSecurity comes second, ahead of UnregisterObjectTypes,
    // although StartSecurity ran before RegisterObjectTypes.
    EXPECT_EQ(Names(ShutdownSteps()),
              (std::vector<std::string>{"TerminalCleanup", "StopSecurity", "UnregisterObjectTypes", "TermViewClass",
                                        "TermConfigManager", "DeleteDeviceLibrary", "ReleaseFonts",
                                        "ReleaseBlockInfo", "DestroyMenuBars", "TermStyleTable",
                                        "DeleteBitmapCache", "PlatformTermInstance", "DpuStubCloseLinks"}));
}

// A status bar that breaks at its first text: the start-up user's pane, during StartSecurity.
class BrokenStatusBar : public StatusSink {
public:
    void SetPaneText(int32_t, const char *, int32_t) override { throw std::runtime_error("the status bar broke"); }
};

// The exception leaves the start-up step and RunOrvel turns it into one box, its what() text after
// a fixed opening, and the exit code 1.
TEST_F(SecurityTest, AStartupStepThatThrowsEndsTheProgramWithABoxNamingIt) {
    BrokenStatusBar bar;
    SetStatusSink(&bar);
    BoxAnswerer answer(IDOK);
    EXPECT_EQ(RunOrvel(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL), 1);
    // `bar` is a local that throws at every text, so it is taken out before the clean-up and
    // before it goes out of scope.
    SetStatusSink(nullptr);
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Halcyra");
    EXPECT_EQ(seen[0].text, "The program has to end because of an error: the status bar broke");
    // The steps before it ran and those after it did not: the splash is still up, no frame came.
    EXPECT_NE(GetSplashWindow(), nullptr);
    // ShowSplash is the third step, StartSecurity the sixth, CloseSplash the fourteenth and
    // FrameStartUp the sixteenth, so a break in the sixth leaves a splash and no frame.
    EXPECT_EQ(GetFrameWindow(), nullptr);
    // What the start-up did is undone again for the other tests.
    CloseSplash();
    // Matches the steps that ran before the break: fonts, bitmap cache and stub, in the order the
    // shutdown list has them. Block info is not released, as InitBlockInfo comes after the break.
    ReleaseFonts();
    DeleteBitmapCache();
    DpuStubCloseLinks();
    // These handlers and hooks belong to the whole process and would otherwise stay in place for
    // later tests. With a null new-handler, operator new throws std::bad_alloc again.
    std::set_new_handler(nullptr);
    SetPrivilegeTest(nullptr);
    SetHelpHandler(nullptr);
    SetConfigEngine(nullptr);
    SetStartupTest(nullptr);
    SetDeviceMenuRefreshHook(nullptr);
    DeleteDeviceLibraryObjects();
}

}  // namespace
