// The main frame in this process: its live menu bars per level, bar and edition against the
// golden texts; the enabling of its items when a popup opens; the close protocol.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "cinema/cfgcine.h"
#include "devlib/devview.h"
#include "document/cfgmgr.h"
#include "document/cfgmgr_testhooks.h"
#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/settings.h"
#include "foundation/settings_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "resources/cinema_ids.h"
#include "shell/app/app_win.h"
#include "shell/commands/command.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/frame/menu_testhooks.h"
#include "shell/frame/menubar_win.h"
#include "shell/options/prefsdlg.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "tests/cinema/fakelink.h"
#include "tests/document/nullviewwindow.h"
#include "tests/shell/menugolden.h"
#include "tests/shell/standinview_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/linklessengine.h"
#include "tests/support/livemenu_win.h"
#include "tests/support/settingsreset.h"
#include "tests/support/wait_win.h"

namespace {

// SetUp keeps the old text of these settings in saved_ in this order and TearDown puts it back by
// the same index, so both loops rely on the order staying fixed for the length of a test. A key
// outside the list is not restored by the fixture, which is why the tests of HideLibrarystandard
// and of the grid keys keep copies of their own.
const char *const kKeys[] = {"DevelopSolvantic", "ACTIVATEENABLED", "BREAKLOCKENABLED", "FOCUSENABLED",
                             "PROHIBITCOMPILEENABLED", "FramePosition", "MaximizeView", "MaximizeFrame",
                             "AutoLoad1", "AutoLoad2", "AutoLoad3", "ShowTerminalWindow"};

// The golden bars are drawn without a device library.
std::unique_ptr<ui::Menu> NoLibrary(ui::Menu &, const MenuContext &, MenuBar) { return nullptr; }

// Gives each test a shown frame window with the level 3 user current, the full edition and the
// listed settings absent, so that a test has to write just what it is about. Much of what it sets
// is global to the process and would otherwise leak into the next test, so TearDown undoes it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDeviceMenuBuilder(NoLibrary);
        SetObjectMenuBuilder(NoLibrary);
        for (const char *k : kKeys) {
            // The default "\x01" marks a key that was absent, as distinct from one present with an
            // empty text. On the way back the mark makes TearDown delete the key instead of
            // writing one that was not there before.
            saved_.push_back(ReadSharedIniText("Orvel", k, "\x01"));
            DeleteSharedIniKey("Orvel", k);
        }
        ResetEditionForTest(EditionFull);
        ResetShellSettings();
        for (int level = 0; level < 5; ++level)
            users_[level].SetLevel(level);
        // Set anew for each test, so one that ends with another mask, as the popup test does with
        // the help bit, does not change what an operator may do in the next.
        SetOperatorPrivileges(PrivilegeControlMode);
        SetCurrentUserPointer(&users_[3]);
        SetConfigEngine(&linkless_);  // a test that compiles puts in the stand-in's
        CreateEmptyMenuBar();
        frame_ = std::make_unique<QvFrameWindow>(nullptr, "Halcyra");
        ASSERT_TRUE(frame_->Create());
        frame_->Show(SW_SHOWNORMAL);
    }
    void TearDown() override {
        ResetConfigManagerForTest();
        SetConfigEngine(nullptr);
        // Windows destroys a menu still attached to a window together with that window, while the
        // bars here are cached and freed by DestroyMenuBars below. So the bar is detached first.
        // The check on frame_ is for the test that has already destroyed its frame.
        if (frame_ && frame_->Handle())
            SetMenu(frame_->Handle(), nullptr);
        frame_.reset();
        DestroyMenuBars();
        SetDeviceMenuBuilder(nullptr);
        SetObjectMenuBuilder(nullptr);
        // The users are members of the fixture, so the global pointer to one of them has to be
        // cleared before the fixture goes.
        SetCurrentUserPointer(nullptr);
        ResetEditionForTest();
        ResetShellSettings();
        ResetPollTimerForTest();
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i] == "\x01")
                DeleteSharedIniKey("Orvel", kKeys[i]);
            else
                WriteSharedIniString("Orvel", kKeys[i], saved_[i].c_str());
        }
    }
    // Reads the menu attached to the window rather than the cached one, so a rebuild that never
    // reached the frame shows up as a difference.
    std::string Bar() { return ReadMenuText(GetMenu(frame_->Handle())); }
    // Changes the user without going through the log-on. The kind of bar chosen last by SetMenuBar
    // stays, so a test that compares a bar picks the kind first and then calls this.
    void Become(int level) {
        SetCurrentUserPointer(&users_[level]);
        RefreshMenusForDevices();  // the same rebuild as for a new user
    }

    // The index is the level, so Become(3) makes the user with level 3 current.
    QvUser users_[5];
    LinklessEngine linkless_;
    std::unique_ptr<QvFrameWindow> frame_;
    std::vector<std::string> saved_;
};

TEST_F(FrameTest, LiveBarsMatchTheGoldenTextsAndKeepTheirKindOverARebuild) {
    // Right after start-up the view bar is shown.
    RebuildMenuBars();
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 3"));
    for (int level = 0; level < 5; ++level) {
        // The bar is first switched under the user of the step before and then rebuilt for the new
        // one. A match after Become therefore shows two things: the rebuild went by the new level,
        // and it kept the kind of bar being shown.
        SetMenuBar(MenuBar::View);
        Become(level);
        EXPECT_EQ(Bar(), GoldenMenuText(("console view level " + std::to_string(level)).c_str())) << level;
        SetMenuBar(MenuBar::Terminal);
        Become(level);
        EXPECT_EQ(Bar(), GoldenMenuText(("console terminal level " + std::to_string(level)).c_str())) << level;
    }
    WriteSharedIniString("Orvel", "DevelopSolvantic", "True");
    // The reset follows both the writing and the deleting of the key, so that the rebuilds after
    // it go by the key's present state and not by what was read earlier.
    ResetDevelopModeForTest();
    SetMenuBar(MenuBar::View);
    Become(2);
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 2 develop"));
    SetMenuBar(MenuBar::Terminal);
    Become(2);
    EXPECT_EQ(Bar(), GoldenMenuText("console terminal level 2 develop"));
    DeleteSharedIniKey("Orvel", "DevelopSolvantic");
    ResetDevelopModeForTest();
    ResetEditionForTest(EditionCinema);
    // One golden text serves both levels for each kind of bar: in the cinema edition an operator
    // and a level 4 user get the same items, unlike in the console.
    for (int level : {1, 4}) {
        SetMenuBar(MenuBar::View);
        Become(level);
        EXPECT_EQ(Bar(), GoldenMenuText("cinema view")) << level;
        SetMenuBar(MenuBar::Terminal);
        Become(level);
        EXPECT_EQ(Bar(), GoldenMenuText("cinema terminal")) << level;
    }
}

TEST_F(FrameTest, TheContextMenuIsBuiltOnceForTheUserAndDroppedByARebuild) {
    SetMenuBar(MenuBar::View);
    Become(3);
    HMENU first = MakeViewPopupMenu();
    EXPECT_EQ(ReadMenuText(first), GoldenMenuText("context level 3"));
    // The same handle twice means the menu was kept. After the change of user below, only the text
    // is compared, since Windows may give a new menu the handle value of a destroyed one and a
    // comparison of handles would prove nothing.
    EXPECT_EQ(MakeViewPopupMenu(), first);
    Become(1);
    EXPECT_EQ(ReadMenuText(MakeViewPopupMenu()), GoldenMenuText("context level 1"));
}

TEST_F(FrameTest, TheFileSwitchesShapeTheLiveBar) {
    for (const char *k : {"ACTIVATEENABLED", "BREAKLOCKENABLED", "FOCUSENABLED"})
        WriteSharedIniString("Orvel", k, "True");
    ResetMenuSwitchesForTest();
    SetMenuBar(MenuBar::View);
    Become(3);
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 3 switches"));
    DeleteSharedIniKey("Orvel", "ACTIVATEENABLED");
    // Read once: the bar built again still has them.
    Become(3);
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 3 switches"));
    ResetMenuSwitchesForTest();
    // The keys may still change after the reset, because the switches are next read by the rebuild
    // in Become(4). ACTIVATEENABLED went earlier and the other two go here, so the prohibit switch
    // is the only one of the four left in force.
    WriteSharedIniString("Orvel", "PROHIBITCOMPILEENABLED", "yes");
    DeleteSharedIniKey("Orvel", "BREAKLOCKENABLED");
    DeleteSharedIniKey("Orvel", "FOCUSENABLED");
    Become(4);
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 4 prohibit compile"));
}

// Searches by position, since a popup on the bar has no command id to look it up by. The text has
// to match exactly, ampersand and case included. The result is null when no item has the text, so
// callers assert on it before sending it to the frame.
HMENU PopupNamed(HMENU bar, const char *text) {
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char t[64] = "";
        GetMenuStringA(bar, static_cast<UINT>(i), t, sizeof t, MF_BYPOSITION);
        if (lstrcmpA(t, text) == 0)
            return GetSubMenu(bar, i);
    }
    return nullptr;
}

// For an id the menu does not have, GetMenuState returns -1, with every bit set, and the item
// counts as greyed. A false result therefore also shows that the item exists, while a true one
// does not.
bool Greyed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// An id the menu does not have leaves the buffer empty, so the result is an empty string and not
// an error.
std::string ItemText(HMENU menu, UINT id) {
    char t[300] = "";
    GetMenuStringA(menu, id, t, sizeof t, MF_BYCOMMAND);
    return t;
}

TEST_F(FrameTest, OpeningAPopupEnablesItsItemsAndNamesTheRecentFiles) {
    ResetConfigManagerForTest();
    AddRecentFile("C:\\Views\\Hall.qvw");
    SetMenuBar(MenuBar::View);
    Become(3);
    HMENU file = PopupNamed(GetMenu(frame_->Handle()), "&File");
    ASSERT_NE(file, nullptr);
    // This is the message Windows sends just before a popup is shown. Sending it by hand runs the
    // frame's enabling code at once, without opening a menu on the screen and without a menu loop
    // that somebody would have to end.
    SendMessageA(frame_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_EQ(ItemText(file, 130), "&1 C:\\Views\\Hall.qvw");  // as the file was named
    EXPECT_FALSE(Greyed(file, 130));
    // One file was added after the reset, so the second place has its number but no name, and
    // there is nothing to open with it.
    EXPECT_EQ(ItemText(file, 131), "&2 ");
    EXPECT_TRUE(Greyed(file, 131));
    EXPECT_FALSE(Greyed(file, CM_EXIT));
    EXPECT_FALSE(Greyed(file, CM_OPEN));

    HMENU user = PopupNamed(GetMenu(frame_->Handle()), "&User");
    ASSERT_NE(user, nullptr);
    SendMessageA(frame_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(user), 0);
    // Logged on (not the start-up user): Log Off, not Log On; a designer holds the supervisor bit.
    EXPECT_TRUE(Greyed(user, CM_LOG_ON));
    EXPECT_FALSE(Greyed(user, CM_LOG_OFF));
    EXPECT_FALSE(Greyed(user, CM_EDIT_USER_LIST));

    // The About item is shown to an operator, but greyed without the help bit.
    Become(1);
    // Looked up again after Become, because the rebuild replaces the bar and the popup handles
    // taken from the earlier one must not be used any more.
    HMENU help = PopupNamed(GetMenu(frame_->Handle()), "&Help");
    ASSERT_NE(help, nullptr);
    SendMessageA(frame_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(help), 0);
    EXPECT_TRUE(Greyed(help, CM_ABOUT));
    // No rebuild follows this change of mask and the same popup handle is used again: the enabling
    // is worked out each time a popup opens, so a new mask takes effect at the next opening.
    SetOperatorPrivileges(PrivilegeControlMode | PrivilegeHelp);
    SendMessageA(frame_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(help), 0);
    EXPECT_FALSE(Greyed(help, CM_ABOUT));
}

// The terminal's bar carries Focus with FOCUSENABLED: the frame enables it by bit 1 there.
TEST_F(FrameTest, TheTerminalBarsFocusIsEnabledByBitOne) {
    WriteSharedIniString("Orvel", "FOCUSENABLED", "True");
    ResetMenuSwitchesForTest();
    // Both masks hold the terminal settings bit, so the two cases differ in PrivilegeControlMode
    // alone and the change in the item can only come from that bit. Level 1 is used because the
    // operator's rights are the ones SetOperatorPrivileges sets.
    const struct {
        uint32_t operatorMask;
        bool enabled;
    } cases[] = {{PrivilegeTerminalSettings | PrivilegeControlMode, true}, {PrivilegeTerminalSettings, false}};
    for (const auto &c : cases) {
        SetOperatorPrivileges(c.operatorMask);
        SetMenuBar(MenuBar::Terminal);
        Become(1);
        HMENU terminal = PopupNamed(GetMenu(frame_->Handle()), "Te&rminal");
        ASSERT_NE(terminal, nullptr);
        SendMessageA(frame_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(terminal), 0);
        EXPECT_EQ(ItemText(terminal, CM_FOCUS), "&Focus...");
        EXPECT_EQ(!Greyed(terminal, CM_FOCUS), c.enabled) << c.operatorMask;
        // Chosen, it does nothing and takes no refusal.
        SendMessageA(frame_->Handle(), WM_COMMAND, CM_FOCUS, 0);
    }
    SetOperatorPrivileges(PrivilegeControlMode);
    DeleteSharedIniKey("Orvel", "FOCUSENABLED");
    ResetMenuSwitchesForTest();
}

std::string StatusPane(QvFrameWindow &frame, int pane) { return frame.StatusBar()->Panes().Pane(pane).text; }

// The commands are sent straight to the frame, past the menu and its greying, so a refusal can
// only come from the handler itself.
TEST_F(FrameTest, HandlersAskTheirBitsAgainWhateverTheMenuShows) {
    Become(1);
    // New needs the designer bit: refused in pane 1, nothing made.
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_NEW, 0);
    EXPECT_EQ(StatusPane(*frame_, kProgressPane), "Insufficient Privilege");
    EXPECT_TRUE(GetConfigurations().empty());
    // Help refuses silently.
    SetStatusText(kProgressPane, "");
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_HELP_CONTENTS, 0);
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_ABOUT, 0);
    // The pane was emptied after the refusal of New, so a text found here could only have come
    // from one of the two help commands.
    EXPECT_EQ(StatusPane(*frame_, kProgressPane), "");
}

// A view window whose answer to closing is scripted; it remembers its file as a titled one would.
class ScriptedWindow : public ui::Window, public NullViewWindowOf<QvConfigWindow> {
public:
    explicit ScriptedWindow(QvConfig &config) : config_(config) {}
    // The question is logged before it is answered, so a view that refuses is in the list too. A
    // view that agrees adds its file to the auto-load list only while the frame itself is closing;
    // closing a single view must not change what the next start loads.
    bool CanClose() override {
        Asked().push_back(config_.GetFileName());
        bool ok = Refuse() != config_.GetFileName();
        if (ok && GetFrameWindow()->IsClosing())
            AddAutoLoadFile(config_.GetFileName().c_str());
        return ok;
    }
    void BringForward() override {}
    void RequestClose() override {}

    // Shared by all scripted windows, because the factory makes them and the test holds none of
    // them. The list outlives a test, so it has to be cleared between two attempts to close and
    // again at the end.
    static std::vector<std::string> &Asked() {
        static std::vector<std::string> asked;
        return asked;
    }
    // The file name of the one view that says no. An empty text matches none of the untitled
    // views, so all of them agree.
    static std::string &Refuse() {
        static std::string refuse;
        return refuse;
    }

private:
    QvConfig &config_;
};

std::unique_ptr<QvConfigWindow> MakeScripted(QvConfig &config, QvView &) {
    return std::make_unique<ScriptedWindow>(config);
}

TEST_F(FrameTest, CloseNeedsBitTwoStoresTheLayoutAndStopsAtTheFirstViewThatRefuses) {
    StandInViewWindows windows(MakeScripted);
    QvView::InitClass();
    ResetConfigManagerForTest();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(NewConfiguration(), nullptr);
    // Started here so that the two attempts can be told apart: a refused close has to leave the
    // timer running, and a successful one has to stop it.
    StartPollTimer();

    // An operator with the default mask may not close the application.
    Become(1);
    // The privilege is tested before anything else happens: no view has been asked and no frame
    // position written by the time the refusal is shown.
    EXPECT_FALSE(frame_->CanClose());
    EXPECT_EQ(StatusPane(*frame_, kProgressPane), "Insufficient Privilege");
    EXPECT_TRUE(ScriptedWindow::Asked().empty());
    EXPECT_EQ(ReadSharedIniText("Orvel", "FramePosition", ""), "");

    Become(3);
    MoveWindow(frame_->Handle(), 10, 20, 600, 400, TRUE);
    // The views are asked in the order they were made. noname0 agrees and is stored as AutoLoad1,
    // noname1 refuses, and noname2 is never asked, so AutoLoad2 stays empty.
    ScriptedWindow::Refuse() = "noname1.qvw";
    EXPECT_FALSE(frame_->CanClose());
    EXPECT_EQ(ScriptedWindow::Asked(), (std::vector<std::string>{"noname0.qvw", "noname1.qvw"}));
    // The flag was up while the views were being asked, or noname0 would not have entered the
    // auto-load list. A refusal has to take it down again, since the frame stays open and a view
    // closed later on its own must not count as part of leaving.
    EXPECT_FALSE(frame_->IsClosing());
    EXPECT_TRUE(GetPollTimerState().running);
    EXPECT_EQ(ReadSharedIniText("Orvel", "FramePosition", ""), "10 20 600 400");
    EXPECT_EQ(ReadSharedIniText("Orvel", "MaximizeFrame", ""), "False");
    EXPECT_EQ(ReadSharedIniText("Orvel", "AutoLoad1", ""), "noname0.qvw");
    EXPECT_EQ(ReadSharedIniText("Orvel", "AutoLoad2", ""), "");
    EXPECT_NE(GetMenu(frame_->Handle()), nullptr);

    ScriptedWindow::Asked().clear();
    ScriptedWindow::Refuse() = "";
    EXPECT_TRUE(frame_->CanClose());
    // The second attempt starts again from the first view instead of going on after the one that
    // refused, so three questions are logged.
    EXPECT_EQ(ScriptedWindow::Asked().size(), 3u);
    EXPECT_TRUE(frame_->IsClosing());
    EXPECT_FALSE(GetPollTimerState().running);
    EXPECT_EQ(ReadSharedIniText("Orvel", "AutoLoad3", ""), "noname2.qvw");
    // The bar leaves the window, so the cached bars outlive it.
    EXPECT_EQ(GetMenu(frame_->Handle()), nullptr);
    EXPECT_TRUE(IsMenu(GetCurrentMenuBar()));

    ResetConfigManagerForTest();
    QvView::TermClass();
    ScriptedWindow::Asked().clear();
}

// The system menu opened from the keyboard (Alt+Space) for each level: its Close is enabled
// exactly when Exit is, so the caption's close button, which follows it, stays with the user
// who may leave; a level without any other bit (a damaged user file's stand-in) keeps it.
TEST_F(FrameTest, TheSystemMenusCloseFollowsExitForEveryLevel) {
    HWND frame = frame_->Handle();
    // With FALSE this returns the window's own copy of the system menu, the one whose Close item
    // the frame enables and greys.
    HMENU system = GetSystemMenu(frame, FALSE);
    ASSERT_NE(system, nullptr);
    // Each level, and an operator holding Close Application alone, the mask of the stand-in.
    struct Case {
        int level;
        uint32_t operatorMask;
    } cases[] = {{0, PrivilegeControlMode}, {1, PrivilegeControlMode}, {1, PrivilegeCloseApplication},
                 {2, PrivilegeControlMode}, {3, PrivilegeControlMode}, {4, PrivilegeControlMode}};
    for (const Case &c : cases) {
        SetOperatorPrivileges(c.operatorMask);
        Become(c.level);
        SetForegroundWindow(frame);
        // Escape twice, once the menu loop runs: the popup closes, then the menu mode ends.
        std::thread keys([frame] {
            // "#32768" is the class Windows gives the window of an open popup menu, so finding one
            // in this process means the system menu is up.
            const auto popup = [] { return TopWindowOf(GetCurrentProcessId(), "#32768") != nullptr; };
            for (int i = 0; i < 2; ++i) {
                // First once the popup is up, then once it has gone.
                WaitUntil([&] { return popup() == (i == 0); }, 5000);
                PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
                PostMessageA(frame, WM_KEYUP, VK_ESCAPE, 0xC0000001);
            }
        });
        // This opens the system menu as Alt+Space does and returns only when the menu loop has
        // ended. The Escape keys therefore have to come from the other thread; posted from this
        // one after the call, they would never be reached.
        SendMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        keys.join();
        UINT state = GetMenuState(system, SC_CLOSE, MF_BYCOMMAND);
        // Checked before the bits are looked at, because -1 for a missing item has all of them set
        // and would pass for a greyed Close.
        ASSERT_NE(state, static_cast<UINT>(-1));
        bool exit = IsCommandEnabled(CM_EXIT, frame_->CommandContextNow());
        std::string what = "level " + std::to_string(c.level) + " mask " + std::to_string(c.operatorMask);
        EXPECT_EQ(exit, (GetCurrentUserMask() & PrivilegeCloseApplication) != 0) << what;
        EXPECT_EQ(!(state & (MF_GRAYED | MF_DISABLED)), exit) << what;
    }
    SetOperatorPrivileges(PrivilegeControlMode);
    // TRUE throws away the changed copy and gives the window the standard system menu back; the
    // handle in system must not be used after this.
    GetSystemMenu(frame, TRUE);
}

// Handles what is waiting in this thread's queue, including messages posted along the way, and
// returns as soon as it is empty. A loop on GetMessage would wait for more and never come back to
// the test.
void PumpPosted() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

TEST_F(FrameTest, LoadingViewsMakesAnUntitledViewThenReadyEndsTheStart) {
    StandInViewWindows windows;
    QvView::InitClass();
    ResetConfigManagerForTest();
    // With the start-up keys gone the load step has no view to restore or open, so it makes an
    // untitled one. The values on the machine running the test must not decide this.
    for (const char *k : {"RestoreViews", "CompileInitialView", "ActivateInitialView", "LoadInitialView"})
        DeleteSharedIniKey("Orvel", k);
    EXPECT_TRUE(frame_->IsStarting());
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_START_LOAD_VIEWS, 0);
    ASSERT_EQ(GetConfigurations().size(), 1u);
    EXPECT_EQ(GetConfigurations()[0]->GetFileName(), "noname0.qvw");
    EXPECT_NE(GetConfigurations()[0]->GetWindow(), nullptr);
    // The load step only posts the next one, so between the two the frame is still starting and
    // the timer is not yet running. Pumping the queue is what brings the "Ready" step.
    EXPECT_FALSE(GetPollTimerState().running);
    PumpPosted();  // the posted "Ready" step
    EXPECT_FALSE(frame_->IsStarting());
    EXPECT_TRUE(GetPollTimerState().running);
    EXPECT_EQ(StatusPane(*frame_, kProgressPane), "Ready");
    // The cinema edition's start does not run in the console.
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_START_SOLVANTIC, 0);
    EXPECT_EQ(GetConfigurations().size(), 1u);
    ResetConfigManagerForTest();
    PumpPosted();
    QvView::TermClass();
}

TEST_F(FrameTest, TheCompileClosesItsBoxByItselfOnlyWhileTheFrameIsStarting) {
    SetConfigEngine(&GetDpuConfigEngine());
    SetStartupTest(FrameIsStarting);
    EXPECT_EQ(&GetConfigEngine(), &GetDpuConfigEngine());
    EXPECT_TRUE(IsStartupRunning());
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_START_READY, 0);
    EXPECT_FALSE(IsStartupRunning());
    // The test destroys the frame itself, so it has to detach the cached bar as TearDown would;
    // TearDown then finds no frame and skips that step. The check that follows covers asking about
    // the start when there is no frame at all.
    SetMenu(frame_->Handle(), nullptr);
    frame_.reset();
    EXPECT_FALSE(IsStartupRunning());
    SetConfigEngine(nullptr);
    SetStartupTest(nullptr);
}

TEST_F(FrameTest, TheViewBarShowsTheDeviceLibraryAndFollowsItsRefresh) {
    std::string hide = ReadSharedIniText("Orvel", "HideLibrarystandard", "\x01");
    DeleteSharedIniKey("Orvel", "HideLibrarystandard");
    // Null takes out the fixture's empty builder and brings back the standard ones, so the bar
    // built by SetMenuBar below holds real devices.
    SetDeviceMenuBuilder(nullptr);
    SetObjectMenuBuilder(nullptr);
    // ResetDeviceMenu reaches the frame's bar through this hook. Without it the bar would go on
    // showing the equalizers after their library had been hidden.
    SetDeviceMenuRefreshHook(RefreshMenusForDevices);
    SetMenuBar(MenuBar::View);
    std::string bar = Bar();
    EXPECT_NE(bar.find("&Device >\n  Again >\n"), std::string::npos) << bar;
    EXPECT_NE(bar.find("  &Equalizer >\n    &EQ 3 Band [1100]\n"), std::string::npos) << bar;
    EXPECT_NE(bar.find("  Libraries >\n"), std::string::npos) << bar;
    // Only the standard library has equalizers; hidden, the refresh takes them out of the bar.
    WriteSharedIniString("Orvel", "HideLibrarystandard", "True");
    ResetDeviceMenu();
    bar = Bar();
    EXPECT_EQ(bar.find("&Equalizer"), std::string::npos) << bar;
    EXPECT_NE(bar.find("&Device >\n  Again >\n"), std::string::npos) << bar;
    // The devices go at shutdown in their own step.
    ASSERT_NE(GetDeviceManager(), nullptr);
    // Only the step with this name is run. The others belong to the end of the whole program, and
    // the fixture still needs its frame and its menus for TearDown.
    for (const AppStep &step : ShutdownSteps())
        if (std::string(step.name) == "DeleteDeviceLibrary")
            step.run();
    EXPECT_EQ(GetDeviceManager(), nullptr);

    SetDeviceMenuRefreshHook(nullptr);
    if (hide == "\x01")
        DeleteSharedIniKey("Orvel", "HideLibrarystandard");
    else
        WriteSharedIniString("Orvel", "HideLibrarystandard", hide.c_str());
}

TEST_F(FrameTest, TheOptionsCommandsRunTheirDialogsOverTheFrame) {
    WriteSharedIniString("Orvel", "DevelopSolvantic", "True");
    ResetDevelopModeForTest();
    const struct {
        int id;
        const char *caption;
    } cases[] = {{CM_SOUND_ENGINE_OPTIONS, "Sound Engine Options"},
                 {CM_USER_INTERFACE_OPTIONS, "User Interface Options"},
                 {CM_STARTUP_OPTIONS, "Startup Options"},
                 {CM_PREFERENCES, "Preferences"}};
    for (const auto &c : cases) {
        HWND owner = nullptr;
        // The command returns only after its dialog has closed, so a second thread has to play the
        // person. It looks up the owner while the dialog still exists. The join makes the value
        // ready to read, and a dialog that never came leaves it null and fails the check.
        std::thread person([&] {
            if (HWND d = WaitForDialog(c.caption)) {
                owner = GetWindow(d, GW_OWNER);
                ClickButton(d, IDCANCEL);
            }
        });
        SendMessageA(frame_->Handle(), WM_COMMAND, c.id, 0);
        person.join();
        EXPECT_EQ(owner, frame_->Handle()) << c.caption;
    }
}

TEST_F(FrameTest, UserInterfaceOptionsRepaintTheChildrenOnlyAfterOk) {
    const char *keys[] = {"GridX", "GridY", "SnapX", "SnapY", "ShowGrid", "UndoLevels", "DefaultBackGroundColor",
                          "StrictZOrder", "CloseChildWindows", "SixteenColorBug"};
    // OK writes the dialog's settings, and these keys are not among those the fixture restores, so
    // their texts are kept here with the same mark for an absent key.
    std::vector<std::string> kept;
    for (const char *k : keys)
        kept.push_back(ReadSharedIniText("Orvel", k, "\x01"));
    MoveWindow(frame_->Handle(), 0, 0, 900, 700, TRUE);
    HWND child = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, frame_->Client(), nullptr,
                               nullptr, nullptr);
    for (int button : {IDCANCEL, IDOK}) {
        // Painting still pending from before is settled for the frame and the child, so an update
        // region found after the command can only come from the command.
        UpdateWindow(frame_->Handle());
        ValidateRect(child, nullptr);
        std::thread person([&] {
            if (HWND d = WaitForDialog("User Interface Options"))
                ClickButton(d, button);
        });
        SendMessageA(frame_->Handle(), WM_COMMAND, CM_USER_INTERFACE_OPTIONS, 0);
        person.join();
        // No messages are pumped between the return of the command and this line, so an area
        // marked for repainting then is still waiting and can be seen. Cancel has to leave the
        // child without one.
        EXPECT_EQ(GetUpdateRect(child, nullptr, FALSE) != FALSE, button == IDOK) << button;
    }
    DestroyWindow(child);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == "\x01")
            DeleteSharedIniKey("Orvel", keys[i]);
        else
            WriteSharedIniString("Orvel", keys[i], kept[i].c_str());
    }
    // The view classes hold the grid settings in memory, so putting the keys back is not enough;
    // they have to be read again for the tests that follow.
    QvView::ReadGridSettings();
}

// The cinema commands' windows and platform for the connect loop: the configuration each asks
// its link for is logged, the link takes every call, and a compile fails.
struct LoopCinema : CinemaUi, CinemaPlatform {
    struct Progress : CinemaProgress {
        void SetStep(const std::string &) override {}
        bool CancelRequested() override { return false; }
        void *OwnerWindow() override { return nullptr; }
    };
    std::unique_ptr<CinemaProgress> OpenProgress(QvConfig &, const std::string &, const std::string &) override {
        return std::make_unique<Progress>();
    }
    void ShowWarning(QvConfig &, const std::string &, const std::string &) override {}
    void ShowInformation(QvConfig &, const std::string &, const std::string &) override {}
    // The questions are answered at once and in the declining way, so a command that asks one
    // neither waits for a person nor goes on to a further step.
    int AskYesNo(QvConfig &, const std::string &, const std::string &) override { return kIdNo; }
    int AskYesNoCancel(QvConfig &, const std::string &, const std::string &) override { return kIdCancel; }
    int AskOkCancel(QvConfig &, const std::string &, const std::string &) override { return kIdCancel; }
    int AskContinueCancelExit(CinemaProgress &, const std::string &, const std::string &) override { return kStop; }
    int AskCanClose(QvConfig &, bool) override { return kIdCancel; }
    bool ChooseSettingsToOpen(QvConfig &, std::string *) override { return false; }
    bool ChooseSettingsToSave(QvConfig &, const std::string &, std::string *) override { return false; }

    // Every configuration gets the same link, so the calls on the link do not tell whose they
    // were. The log of who asked is what shows that the loop kept to the first configuration.
    CinemaLink *Link(QvConfig &config) override {
        asked.push_back(&config);
        return &link;
    }
    bool Compile(QvConfig &config, CinemaProgress &) override {
        compiled.push_back(&config);
        return false;
    }
    std::string ReadPort() override { return "COM1"; }
    void WritePort(const std::string &) override {}
    bool CheckPort(QvConfig &, CinemaLink *, void *, std::string *) override { return true; }
    bool ChoosePort(QvConfig &, CinemaLink *, std::string *) override { return false; }
    bool UpgradeFlash(QvConfig &, CinemaLink *, const std::string &) override { return false; }
    std::string MakeTempFile(const std::string &, const char *) override { return std::string(); }

    FakeLink link;
    std::vector<QvConfig *> asked, compiled;
};

TEST_F(FrameTest, TheTestConsoleCyclesTheFirstOpenConfiguration) {
    WriteSharedIniString("Orvel", "DevelopSolvantic", "True");
    ResetDevelopModeForTest();
    StandInViewWindows windows;
    QvView::InitClass();
    ResetConfigManagerForTest();
    QvConfig *first = NewConfiguration();
    QvConfig *second = NewConfiguration();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(GetConfigurations().size(), 2u);
    LoopCinema cinema;
    // The one object serves as both the windows and the platform, hence the argument twice. It
    // lives on this test's stack, so the commands have to be uninstalled before the test returns.
    InstallCinemaCommands(&cinema, &cinema);
    SetConfigCinema(&GetCinemaConfigHooks());
    // Both connected: the first cycle's connect has nothing to do and its disconnect goes to the
    // processor; the second cycle's connect compiles first, and the compile fails.
    first->cinemaWords.connected = second->cinemaWords.connected = 1;
    std::string status;
    std::thread person([&] {
        HWND d = WaitForDialog("Preferences");
        if (!d)
            return;
        ClickButton(d, IDC_PREFS_CONNECT_O_RAMA);
        // The status text is read before OK closes the dialog and takes the control with it. If
        // the dialog never appeared, the thread has already returned and the empty status fails
        // the comparison below.
        WaitForText(d, IDC_PREFS_STATUS, "cycle #1    ", 15000);
        status = ControlText(d, IDC_PREFS_STATUS);
        ClickButton(d, IDOK);
    });
    SendMessageA(frame_->Handle(), WM_COMMAND, CM_PREFERENCES, 0);
    person.join();
    EXPECT_EQ(status, "cycle #1    ");
    // The first cycle took this one from connected to disconnected, and the failed compile kept
    // the second cycle from connecting it again. The other configuration still has the value set
    // above, as the loop never touched it.
    EXPECT_FALSE(first->IsConnected());
    EXPECT_TRUE(second->IsConnected());
    EXPECT_FALSE(cinema.link.calls.empty());
    ASSERT_FALSE(cinema.asked.empty());
    for (QvConfig *config : cinema.asked)
        EXPECT_EQ(config, first);
    // A single entry: the first cycle found the configuration connected and had no need to
    // compile, and the second compiled once and failed.
    EXPECT_EQ(cinema.compiled, std::vector<QvConfig *>{first});
    InstallCinemaCommands(nullptr, nullptr);
    SetConfigCinema(nullptr);
    ResetConfigManagerForTest();
    PumpPosted();
    QvView::TermClass();
}

// Answers the log-on box with one account.
class LogonAs : public UserDialogs {
public:
    // Keeps the pointers, not copies of the texts, so both strings have to live as long as this
    // object; the test passes literals.
    LogonAs(const char *name, const char *password) : name_(name), password_(password) {}
    bool Logon(ParentWindow, LogonEntry *entry) override {
        entry->name = name_;
        entry->password = password_;
        return true;
    }
    bool ChangePassword(ParentWindow, std::string *) override { return false; }
    bool EnterPassword(ParentWindow, std::string *) override { return false; }
    bool AdministerAccounts(ParentWindow) override { return false; }
    bool EditOperatorMask(ParentWindow, uint32_t *) override { return false; }

private:
    const char *name_, *password_;
};

TEST_F(FrameTest, LoggingOnAndOffRebuildsTheShownBarForTheUser) {
    GetUserList().push_back(std::make_unique<QvUser>("Bert", QvPassword("Berry2"), LevelSupervisor));
    // The start-up user is the one a log-off goes back to, here level 1. Bert has level 2, so each
    // change of user gives a bar that differs from the one before.
    SetStartupUserPointer(&users_[1]);
    SetCurrentUser(&users_[1]);
    SetMenuBar(MenuBar::View);
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 1"));
    LogonAs bert("Bert", "Berry2");
    SetUserDialogs(&bert);
    LogOn(frame_->Handle());
    // Compared by address: the current user is the entry in the list itself, not a copy of it.
    EXPECT_EQ(GetCurrentUser(), GetUserList().back().get());
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 2"));
    LogOff(frame_->Handle());
    EXPECT_EQ(Bar(), GoldenMenuText("console view level 1"));
    SetUserDialogs(nullptr);
    SetStartupUserPointer(nullptr);
    // The list owns Bert, so it may be emptied only after the log-off, when he is no longer the
    // current user.
    GetUserList().clear();
}

TEST_F(FrameTest, NestedDisableRequestsKeepTheFrameDisabledUntilTheLast) {
    // The requests are counted. Two disables need two enables: the first one returns false and the
    // window stays disabled, and the second returns true and enables it. This way a dialog opened
    // from another does not free the frame when it closes.
    frame_->EnableFrame(false);
    frame_->EnableFrame(false);
    EXPECT_TRUE(frame_->EnableFrame(true) == false);
    EXPECT_FALSE(IsWindowEnabled(frame_->Handle()));
    EXPECT_TRUE(frame_->EnableFrame(true));
    EXPECT_TRUE(IsWindowEnabled(frame_->Handle()));
}

// A new child comes up maximized by the rules and drawn, over a frame left shown or hidden as
// it was: the frame's drawing is held while the child is made, and turning it back on must not
// show a hidden frame.
TEST_F(FrameTest, ANewChildLeavesTheFrameAsShownAsItWasAndIsDrawn) {
    struct Case {
        bool frameShown;
        const char *maximizeView;
        bool maximized;
    };
    const Case cases[] = {{true, "True", true}, {true, "False", false}, {false, "True", true}};
    for (const Case &c : cases) {
        WriteSharedIniString("Orvel", "MaximizeView", c.maximizeView);
        ShowWindow(frame_->Handle(), c.frameShown ? SW_SHOWNORMAL : SW_HIDE);
        // Draws what is pending from the change above, so an update region found after the child
        // is made belongs to the making of it.
        UpdateWindow(frame_->Handle());
        auto child = std::make_unique<ui::MdiChild>(frame_.get());
        ASSERT_EQ(frame_->CreateMDIChild(child.get()), child.get());
        EXPECT_EQ(IsWindowVisible(frame_->Handle()) != FALSE, c.frameShown) << c.maximizeView;
        EXPECT_EQ(IsZoomed(child->Handle()) != FALSE, c.maximized) << c.maximizeView;
        // A child of a hidden frame is not visible to IsWindowVisible, whatever its own style
        // says, so the drawing is checked only with the frame shown. No update region left means
        // the windows were already painted, not merely marked for painting.
        if (c.frameShown) {
            EXPECT_TRUE(IsWindowVisible(child->Handle()));
            EXPECT_FALSE(GetUpdateRect(frame_->Handle(), nullptr, FALSE));
            EXPECT_FALSE(GetUpdateRect(child->Handle(), nullptr, FALSE));
        }
        // Destroyed before the next case, so that the next child is again the only one and its
        // maximized state comes from the setting, not from a maximized sibling.
        child->Destroy();
    }
}

TEST_F(FrameTest, TheTerminalCommandWithTheKeyOffDoesNothing) {
    WriteSharedIniString("Orvel", "ShowTerminalWindow", "False");
    frame_->CmShowTerminal();
    // GW_CHILD gives the topmost child of the client window, so null means that no window at all
    // was made there.
    HWND child = GetWindow(frame_->Client(), GW_CHILD);
    EXPECT_EQ(child, nullptr);
}

}  // namespace
