// Menu choices as the platform delivers them: every command of the bars and the view's context
// menu, posted to the frame with a view window (or the terminal window) focused, for each level
// and both editions. A command reaches its handler exactly when its item is enabled, and
// otherwise changes nothing: no call to the stand-in server, no file written, no dialog.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/objvprnt.h"
#include "engine/terminal_win.h"
#include "foundation/cmdkeys_win.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/busy.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/profile.h"
#include "shell/base/shellsettings.h"
#include "shell/commands/command.h"
#include "shell/commands/command_testhooks.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/security.h"
#include "shell/users/user.h"
#include "tests/shell/viewwindowfixture_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/settingsreset.h"
#include "ui/window_win.h"

namespace {

std::vector<int> &Reached() {
    static std::vector<int> reached;
    return reached;
}

// The handlers are told apart, not run: each one that is reached is noted and skipped.
bool NoteAndSkip(int id) {
    Reached().push_back(id);
    return false;
}

std::string LogPath() {
    char path[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, path);
    return std::string(path, n) + "qvcmdroute-calls.log";
}

size_t LogSize() {
    std::ifstream in(LogPath(), std::ios::binary | std::ios::ate);
    return in ? static_cast<size_t>(in.tellg()) : 0;
}

std::string LogFrom(size_t offset) {
    std::ifstream in(LogPath(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().substr(std::min(offset, s.str().size()));
}

// Every file of a folder with its size and time of writing.
std::map<std::string, std::pair<uint64_t, uint64_t>> Files(const std::string &dir) {
    std::map<std::string, std::pair<uint64_t, uint64_t>> files;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        uint64_t size = (uint64_t(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        uint64_t time = (uint64_t(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
        files[fd.cFileName] = {size, time};
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return files;
}

void CollectIds(HMENU menu, std::set<int> &ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            CollectIds(sub, ids);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1))
            ids.insert(static_cast<int>(id));
    }
}

void PumpQueue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

class CommandRouting : public ViewWindowFixture {
protected:
    static void StartFor(Edition edition) {
        DeleteFileA(LogPath().c_str());
        // Every switch on, so the bars hold every item they can.
        for (const char *key : {"DevelopSolvantic", "ACTIVATEENABLED", "BREAKLOCKENABLED", "FOCUSENABLED"})
            WriteIniBool(key, true);
        ResetShellSettings();
        ResetEditionForTest(EditionFull);
        StartFrame("qvcmdroute", true, "-log=" + LogPath());
        // The cinema edition is taken on after the start: its own start needs its processor.
        if (edition == EditionCinema) {
            ResetEditionForTest(EditionCinema);
            LoadOperatorPrivileges();
        }
    }
    static void TearDownTestSuite() {
        ViewWindowFixture::TearDownTestSuite();
        for (const char *key : {"DevelopSolvantic", "ACTIVATEENABLED", "BREAKLOCKENABLED", "FOCUSENABLED"})
            DeleteSharedIniKey("Orvel", key);
        ResetShellSettings();
        ResetEditionForTest(EditionFull);
    }

    // Whether the item of `id` is enabled as a popup holding it opens over the frame.
    static bool EnabledInMenu(HWND frame, int id) {
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, static_cast<UINT_PTR>(id), "item");
        SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        UINT state = GetMenuState(popup, static_cast<UINT>(id), MF_BYCOMMAND);
        DestroyMenu(popup);
        return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    }

    // The commands of the bar the frame shows while `window` is active, built for the highest
    // level; for a view window its context menu too, and the commands without an item.
    static std::set<int> CommandsOf(HWND frame, bool view) {
        QvUser top("Top", QvPassword("top"), LevelSuperUser);
        SetCurrentUser(&top);
        SetMenuBar(view ? MenuBar::View : MenuBar::Terminal);
        std::set<int> ids;
        CollectIds(GetMenu(frame), ids);
        if (view)
            CollectIds(MakeViewPopupMenu(), ids);
        for (int id : {CM_CHANGE_PASSWORD, CM_START_CONNECT, CM_START_LOAD_VIEWS, CM_START_READY, CM_START_SOLVANTIC})
            ids.insert(id);
        SetCurrentUser(GetStartupUser());
        // System commands (a maximised child's system menu in the bar, Next Window) are the
        // platform's; they come as such, not as menu commands.
        ids.erase(CM_NEXT_WINDOW);
        ids.erase(ids.lower_bound(0xF000), ids.lower_bound(kFirstMdiChildId));
        return ids;
    }

    // Posts every command to the frame, `target` focused, while the console is busy as a box's
    // or an operation's message loop makes it: only what shows something reaches its handler.
    // (The closes that wait for the end are driven from outside, in tests/e2e.)
    void SweepBusy(HWND target, const std::set<int> &ids, const char *what) {
        HWND frame = GetFrameWindow()->Handle();
        StopPollTimer();
        SetCommandProbe(NoteAndSkip);
        QvUser top("Top", QvPassword("top"), LevelSuperUser);
        SetCurrentUser(&top);
        PumpQueue();
        size_t calls = LogSize();
        {
            BusyScope busy;
            for (int id : ids) {
                SetFocus(target);
                bool enabled = EnabledInMenu(frame, id);
                Reached().clear();
                PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
                PumpQueue();
                std::vector<int> want;
                if (enabled)
                    want.push_back(id);
                EXPECT_EQ(Reached(), want) << what << " command " << id;
                if (enabled)
                    EXPECT_TRUE(ShowsOnly(id)) << what << " command " << id << " ran while busy";
            }
        }
        EXPECT_TRUE(IsWindow(frame) && IsWindow(target)) << what;
        EXPECT_EQ(GetConfigurations().size(), 1u) << what;
        EXPECT_EQ(LogSize(), calls) << what << ": " << LogFrom(calls);
        SetCurrentUser(GetStartupUser());
        SetCommandProbe(nullptr);
        StartPollTimer();
    }

    // Posts every command to the frame as a menu choice, `target` focused, for levels 0-4.
    void Sweep(HWND target, const std::set<int> &ids, const char *what) {
        HWND frame = GetFrameWindow()->Handle();
        StopPollTimer();
        SetCommandProbe(NoteAndSkip);
        BoxAnswerer dialogs(IDCANCEL);
        std::string folder = *dir;
        std::string programDir = QvFrameWindow::GetProgramDirectory();
        for (int level = 0; level < 5; ++level) {
            QvUser user("Level user", QvPassword("lv"), level);
            SetCurrentUser(&user);
            SetMenuBar(target == WindowOf(config_->GetView()) ? MenuBar::View : MenuBar::Terminal);
            PumpQueue();
            size_t calls = LogSize();
            auto files = Files(folder);
            auto programFiles = Files(programDir);
            std::vector<int> enabledIds;
            for (int id : ids) {
                SetFocus(target);
                bool enabled = EnabledInMenu(frame, id);
                if (enabled)
                    enabledIds.push_back(id);
                Reached().clear();
                PostMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0);
                PumpQueue();
                std::vector<int> want;
                if (enabled)
                    want.push_back(id);
                EXPECT_EQ(Reached(), want) << what << " level " << level << " command " << id;
                EXPECT_EQ(LogSize(), calls) << what << " level " << level << " command " << id << ": "
                                            << LogFrom(calls);
                calls = LogSize();
            }
            EXPECT_EQ(Files(folder), files) << what << " level " << level;
            EXPECT_EQ(Files(programDir), programFiles) << what << " level " << level;
            // No Access runs nothing but logging off (or on) and the cinema commands, which have
            // no privilege rules; the highest level far more.
            if (level == 0) {
                for (int id : enabledIds)
                    EXPECT_TRUE((id >= CM_LOG_ON && id <= CM_CHANGE_PASSWORD) ||
                                (id >= CM_CONNECT_TO_PROCESSOR && id <= CM_UPGRADE_FLASH))
                        << what << " command " << id;
            }
            if (level == 4) {
                EXPECT_GT(enabledIds.size(), 8u) << what;
            }
            SetCurrentUser(GetStartupUser());
            PumpQueue();
        }
        SetCommandProbe(nullptr);
        StartPollTimer();
        for (const SeenBox &b : dialogs.Seen())
            ADD_FAILURE() << what << ": a dialog opened: " << b.title << " " << b.text;
    }

    void ExpectTheKeysOf(Edition edition) {
        QvConfig *config = Open("mixer.qvw");
        ASSERT_NE(config, nullptr);
        ui::Window *window = ui::Window::FromHandle(WindowOf(config->GetView()));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Accelerators(), GetViewAccelerators(edition));
    }

    void SweepViewAndTerminal() {
        config_ = Open("mixer.qvw");
        ASSERT_NE(config_, nullptr);
        HWND view = WindowOf(config_->GetView());
        ASSERT_NE(view, nullptr);
        HWND frame = GetFrameWindow()->Handle();
        std::set<int> viewIds = CommandsOf(frame, true);
        Sweep(view, viewIds, "view window");
        SweepBusy(view, viewIds, "busy, view window");

        Write(kShowTerminalWindow, true);
        GetFrameWindow()->CmShowTerminal();
        Write(kShowTerminalWindow, false);
        QvTerminalWindow *terminal = GetTerminalWindow();
        ASSERT_NE(terminal, nullptr);
        HWND client = GetFrameWindow()->Client();
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(terminal->Handle()), 0);
        std::set<int> terminalIds = CommandsOf(frame, false);
        EXPECT_TRUE(terminalIds.count(CM_CLEAR_BUFFER) && terminalIds.count(CM_TEXT_FONT));
        Sweep(terminal->Handle(), terminalIds, "terminal window");
        SweepBusy(terminal->Handle(), terminalIds, "busy, terminal window");
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(view), 0);
        // Nothing was opened or closed on the way.
        EXPECT_EQ(GetConfigurations().size(), 1u);
    }

    QvConfig *config_ = nullptr;
};

class ConsoleCommandRouting : public CommandRouting {
protected:
    static void SetUpTestSuite() { StartFor(EditionFull); }
};

class CinemaCommandRouting : public CommandRouting {
protected:
    static void SetUpTestSuite() { StartFor(EditionCinema); }
};

// A view window translates the keys of its edition's table, the keys its menus show.
TEST_F(ConsoleCommandRouting, AViewWindowTranslatesItsEditionsKeys) { ExpectTheKeysOf(EditionFull); }
TEST_F(CinemaCommandRouting, AViewWindowTranslatesItsEditionsKeys) { ExpectTheKeysOf(EditionCinema); }

TEST_F(ConsoleCommandRouting, EveryMenuChoiceReachesItsHandlerExactlyWhenItsItemIsEnabled) {
    SweepViewAndTerminal();
}

TEST_F(CinemaCommandRouting, EveryMenuChoiceReachesItsHandlerExactlyWhenItsItemIsEnabled) {
    SweepViewAndTerminal();
}

// The frame's system menu opened (Alt+Space) with the terminal or a view window focused: the
// window in front does not take it for its own, so the frame's Close, Move and Size stay.
TEST_F(ConsoleCommandRouting, TheFramesSystemMenuStaysTheFrames) {
    QvConfig *config = Open("mixer.qvw");
    ASSERT_NE(config, nullptr);
    HWND view = WindowOf(config->GetView());
    Write(kShowTerminalWindow, true);
    GetFrameWindow()->CmShowTerminal();
    Write(kShowTerminalWindow, false);
    ASSERT_NE(GetTerminalWindow(), nullptr);
    HWND frame = GetFrameWindow()->Handle();
    HMENU system = GetSystemMenu(frame, FALSE);
    ASSERT_NE(system, nullptr);
    auto enabled = [system](UINT sc) {
        UINT state = GetMenuState(system, sc, MF_BYCOMMAND);
        return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
    };
    for (HWND front : {GetTerminalWindow()->Handle(), view}) {
        SendMessageA(GetFrameWindow()->Client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(front), 0);
        SetFocus(front);
        SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
        for (UINT sc : {SC_CLOSE, SC_MOVE, SC_SIZE})
            EXPECT_TRUE(enabled(sc)) << "system command " << sc << " with window " << front;
    }
    // The terminal's own system menu still has no Close.
    HWND terminal = GetTerminalWindow()->Handle();
    HMENU own = GetSystemMenu(terminal, FALSE);
    SendMessageA(terminal, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(own), MAKELPARAM(0, TRUE));
    EXPECT_TRUE(GetMenuState(own, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    SendMessageA(GetFrameWindow()->Client(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(view), 0);
}

// Opens `menu` as the system menu of `window`, each item greyed, then each enabled beforehand,
// and holds each item to its row (`row` of the item's id): enabled exactly when the table lets
// the row run in `c`, left as it was when the row keeps its item.
void ExpectSystemMenuByRows(HWND window, HMENU menu, const CommandContext &c, int (*row)(int), const std::string &what) {
    for (bool before : {false, true}) {
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            UINT id = GetMenuItemID(menu, i);
            if (id == 0 || id == static_cast<UINT>(-1))
                continue;
            ids.push_back(id);
            EnableMenuItem(menu, id, MF_BYCOMMAND | (before ? MF_ENABLED : MF_GRAYED));
        }
        EXPECT_FALSE(ids.empty()) << what;
        SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
        for (UINT id : ids) {
            int r = row(static_cast<int>(id));
            bool on = !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
            bool want = FindCommand(r).keepsItem ? before : IsCommandEnabled(r, c);
            EXPECT_EQ(on, want) << what << " item " << id << (before ? " (enabled before)" : " (greyed before)");
        }
    }
}

int ItsOwnId(int id) { return id; }
int FrameSystemRow(int id) { return FrameSystemCommand(id); }

// The system menus of the frame, a configuration's window and a block's window, for every
// level, busy or not: each item as its row in the command table judges it.
TEST_F(ConsoleCommandRouting, TheSystemMenusItemsAreEnabledAsTheirRowsJudge) {
    QvConfig *config = Open("channels.qvw");
    ASSERT_NE(config, nullptr);
    HWND view = WindowOf(config->GetView());
    ASSERT_NE(view, nullptr);
    QvVirtualSetParentObject *set = nullptr;
    for (const auto &o : config->GetView()->Objects())
        if (!set)
            set = dynamic_cast<QvVirtualSetParentObject *>(o.get());
    ASSERT_NE(set, nullptr);
    set->OpenChildWindow();
    PumpQueue();
    HWND nested = WindowOf(set->GetChildView());
    ASSERT_NE(nested, nullptr);
    HWND frame = GetFrameWindow()->Handle();
    StopPollTimer();
    for (int level = 0; level < 5; ++level) {
        QvUser user("Level user", QvPassword("lv"), level);
        SetCurrentUser(&user);
        for (bool busy : {false, true}) {
            std::unique_ptr<BusyScope> scope(busy ? new BusyScope : nullptr);
            std::string what = "level " + std::to_string(level) + (busy ? ", busy" : "");
            CommandContext c = CurrentCommandContext();
            ExpectSystemMenuByRows(frame, GetSystemMenu(frame, FALSE), c, FrameSystemRow, "frame, " + what);
            c.view = config->GetView();
            c.config = config;
            c.hasNextWindow = GetWindow(view, GW_CHILD) != nullptr;
            ExpectSystemMenuByRows(view, GetSystemMenu(view, FALSE), c, ItsOwnId, "view window, " + what);
            c.view = set->GetChildView();
            c.nested = true;
            c.hasNextWindow = true;
            ExpectSystemMenuByRows(nested, GetSystemMenu(nested, FALSE), c, ItsOwnId, "block's window, " + what);
        }
    }
    SetCurrentUser(GetStartupUser());
    GetSystemMenu(frame, TRUE);  // the platform's own again
    StartPollTimer();
}

// Without a probe the choice runs for real: a mode chosen from the menu bar reaches the view.
TEST_F(ConsoleCommandRouting, AModeChosenFromTheMenuBarChangesTheMode) {
    QvConfig *config = Open("mixer.qvw");
    ASSERT_NE(config, nullptr);
    HWND view = WindowOf(config->GetView());
    SetFocus(view);
    PostMessageA(GetFrameWindow()->Handle(), WM_COMMAND, CM_EDIT_MODE, 0);
    PumpQueue();
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    PostMessageA(GetFrameWindow()->Handle(), WM_COMMAND, CM_CONTROL_MODE, 0);
    PumpQueue();
    EXPECT_EQ(QvView::GetMode(), MODE_GESTURE);
}

// Every key of the view windows' accelerator tables names a command with a row of its own.
TEST(Accelerators, EveryKeyHasACommandRow) {
    for (Edition edition : {EditionFull, EditionCinema}) {
        HACCEL table = GetViewAccelerators(edition);  // kept for the process: not destroyed here
        ASSERT_NE(table, nullptr) << edition;
        int n = CopyAcceleratorTableA(table, nullptr, 0);
        std::vector<ACCEL> keys(static_cast<size_t>(n));
        CopyAcceleratorTableA(table, keys.data(), n);
        EXPECT_GT(n, 0) << edition;
        for (const ACCEL &key : keys)
            EXPECT_TRUE(HasCommandRow(key.cmd)) << edition << " " << key.cmd;
    }
}

}  // namespace
