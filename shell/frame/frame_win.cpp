#include "shell/frame/frame_win.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "cinema/cfgcine.h"
#include "cinema/cfgsv.h"
#include "cinema/dpucinlink.h"

#include "document/cfgmgr.h"
#include "document/config.h"
#include "devlib/autoall.h"
#include "document/docsettings.h"
#include "engine/cfgdpu.h"
#include "engine/diagdlg_win.h"
#include "engine/dpustub.h"
#include "engine/terminal_win.h"
#include "foundation/filebrowser_win.h"
#include "foundation/helpkeys.h"
#include "foundation/helpwin_win.h"
#include "foundation/palette_win.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/settings_win.h"
#include "foundation/statusbar.h"
#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "qv/precond.h"
#include "qv/profile.h"
#include "qv/scopedflag.h"
#include "shell/base/shellsettings.h"
#include "shell/options/bootdlg.h"
#include "shell/commands/command.h"
#include "shell/frame/menubar_win.h"
#include "shell/options/prefsdlg_win.h"
#include "shell/users/security.h"
#include "shell/options/sndopts.h"
#include "shell/frame/startup.h"
#include "shell/options/uiopts.h"
#include "shell/users/user.h"
#include "shell/frame/closedwindows_win.h"
#include "shell/base/wintools_win.h"
#include "ui/cursor_win.h"

namespace {

QvFrameWindow *g_frame = nullptr;

const std::string &CommandLineText() { return GetAppCommandLine(); }

// The name made whole against the current folder, as the name a file dialog gives: a view named
// relatively on the command line or in the settings stays the same file after a file dialog
// moves the current folder, and opening it again by its full name finds it open.
std::string FullName(const std::string &file) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(file.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full, n) : file;
}

// Opens a view file; a failure the configuration list did not report itself is reported here,
// and counts as a view that did not open.
QvConfig *OpenReported(const std::string &file) {
    try {
        return OpenConfiguration(FullName(file).c_str());
    } catch (...) {
        ui::ReportException(std::current_exception(), "Opening a view");
        return nullptr;
    }
}

// The configuration list behind the start-up rules.
class FrameStartupViews : public StartupViews {
public:
    bool Open(const std::string &file) override { return OpenReported(file) != nullptr; }
    bool OpenAndCompile(const std::string &file) override {
        QvConfig *config = OpenReported(file);
        if (config)
            GetConfigEngine().Compile(*config);
        return config != nullptr;
    }
    bool OpenAndActivate(const std::string &file) override {
        QvConfig *config = OpenReported(file);
        if (config)
            Activate(*config);
        return config != nullptr;
    }
    void NewUntitled() override { NewConfiguration(); }
    bool IsOnRemovableDrive(const std::string &file) override { return ::IsOnRemovableDrive(file); }
};

// The test console's connect loop on the first open configuration. Each step fails once the
// configuration has been closed, or when it does not end connected, or disconnected.
class FirstConfigurationCycle : public ConnectCycleTarget {
public:
    explicit FirstConfigurationCycle(QvConfig *config) : id_(GetConfigurationId(config)) {}
    bool ConnectToProcessor() override { return Step(::ConnectToProcessor, true); }
    bool DisconnectFromProcessor() override { return Step(::DisconnectFromProcessor, false); }

private:
    // Asked for by number before and after each step: the step's boxes may see it closed.
    bool Step(bool (*step)(QvConfig &), bool connected) {
        QvConfig *config = FindConfigurationById(id_);
        if (!config)
            return false;
        step(*config);
        config = FindConfigurationById(id_);
        return config && config->IsConnected() == connected;
    }
    ConfigId id_;
};

BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
    InvalidateRect(child, nullptr, TRUE);
    return TRUE;
}

// The hourglass for the length of a start-up command.
class WaitCursorScope {
public:
    WaitCursorScope() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursorScope() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

// Holds a shown window's drawing for the length of a scope, then draws all of it, frame and
// children, at once. A hidden window is left as it is: turning drawing back on would show it.
class RedrawPause {
public:
    explicit RedrawPause(HWND window) : window_(IsWindowVisible(window) ? window : nullptr) {
        if (window_)
            SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
    }
    ~RedrawPause() {
        if (!window_)
            return;
        SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(window_, nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    RedrawPause(const RedrawPause &) = delete;
    RedrawPause &operator=(const RedrawPause &) = delete;

private:
    HWND window_;
};

}  // namespace

QvFrameWindow *GetFrameWindow() { return g_frame; }

bool FrameIsStarting() { return g_frame && g_frame->IsStarting(); }

void ShowHelp(const char *keyword) {
    if (g_frame && g_frame->Handle())
        g_frame->ShowHelpKeyword(keyword ? keyword : "");
}

QvFrameWindow::QvFrameWindow(HWND parent, const char *title) {
    parent_ = parent;
    attr.title = title ? title : "";
    attr.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    g_frame = this;

    AddMessages();

    statusBar_ = std::make_unique<QvStatusBar>(nullptr);
}

void QvFrameWindow::AddMessages() {
    On(WM_DESTROY, [](ui::Message &) {
        PostQuitMessage(0);
        return false;
    });
    On(WM_ACTIVATEAPP, [this](ui::Message &m) {
        EvActivateApp(m.wParam != 0);
        return false;
    });
    On(WM_INITMENUPOPUP, [this](ui::Message &m) {
        HMENU menu = reinterpret_cast<HMENU>(m.wParam);
        // The frame's own system menu and its commands stay the frame's, by their own rows:
        // its ids are a view window's system commands too.
        bool ownSystemMenu = HIWORD(m.lParam) != 0 && menu == GetSystemMenu(hwnd_, FALSE);
        int n = GetMenuItemCount(menu);
        for (int i = 0; i < n; ++i) {
            UINT id = GetMenuItemID(menu, i);
            if (id == 0 || id == static_cast<UINT>(-1))
                continue;
            EnableItem(menu, id, ownSystemMenu ? FrameSystemCommand(static_cast<int>(id)) : static_cast<int>(id));
        }
        // The window that carries the commands the frame does not sets its own items.
        if (HWND target = CommandTarget(); target && !ownSystemMenu)
            SendMessageA(target, WM_INITMENUPOPUP, m.wParam, m.lParam);
        return true;
    });
    // A close that comes inside an operation or under a box waits until it has ended, so the
    // shutdown never runs under the operation's feet; Exit is refused then. Before the start
    // has opened any view its boxes (a server that cannot be started) hold nothing a close
    // could pull away, and a close goes on as it always did.
    On(WM_CLOSE, [this](ui::Message &) {
        if (starting_ && GetConfigurations().empty())
            return false;
        return heldClose_.HoldWhileBusy(hwnd_);
    });
    On(WM_TIMER, [this](ui::Message &m) { return heldClose_.OnTimer(hwnd_, m.wParam); });
    On(WM_COMMAND, [this](ui::Message &m) { return RouteCommand(m); });
    On(WM_QUERYNEWPALETTE, [this](ui::Message &m) {
        m.result = RealizePalette() ? TRUE : FALSE;
        return true;
    });
    On(WM_PALETTECHANGED, [this](ui::Message &m) {
        if (reinterpret_cast<HWND>(m.wParam) != hwnd_)
            RealizePalette();
        return true;
    });
    On(kDeleteClosedViewsMessage, [](ui::Message &) {
        DeleteClosedViewWindows();
        return true;
    });
}

HWND QvFrameWindow::CommandTarget() const {
    if (!client_)
        return nullptr;
    // The focused window of ours inside the client, or the nearest of ours that holds it...
    for (HWND h = GetFocus(); h && h != client_ && h != hwnd_; h = GetParent(h))
        if (ui::Window::FromHandle(h) && IsChild(client_, h))
            return h;
    // ...else the active MDI child.
    return reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0));
}

CommandContext QvFrameWindow::CommandContextNow() {
    CommandContext c = CurrentCommandContext();
    c.frame = this;
    c.owner = hwnd_;
    c.starting = IsStarting();
    std::string entry;
    for (int n = 0; n < kRecentFileCount; ++n)
        c.recentFile[n] = GetFileHistoryEntry(static_cast<size_t>(n), entry);
    return c;
}

bool QvFrameWindow::RouteCommand(ui::Message &m) {
    int id = m.CommandId();
    if (m.lParam != 0)
        return false;  // a control's notification
    // The moment is read only for the commands judged here; the rest go on unread.
    if (FindCommand(id).carrier == Carrier::Frame) {
        CommandContext c = CommandContextNow();
        RunCommand(id, c);
        m.result = 0;
        return true;
    }
    // A maximised child's system commands and the window list: the platform's frame handles
    // them, the window list by the same rule as its items.
    if (static_cast<unsigned>(id) >= kFirstMdiChildId)
        return !MayRunCommand(id, CommandContextNow());
    if (static_cast<unsigned>(id) >= 0xF000u)
        return false;
    if (HWND target = CommandTarget())
        SendMessageA(target, WM_COMMAND, m.wParam, 0);
    // Whether or not a window took it, nothing else happens.
    m.result = 0;
    return true;
}

QvFrameWindow::~QvFrameWindow() {
    terminal_.reset();
    DeleteClosedViewWindows();
    statusBar_.reset();
    if (g_frame == this)
        g_frame = nullptr;
}

void QvFrameWindow::GetWindowClass(WNDCLASSEXA &wc) {
    ui::MdiFrame::GetWindowClass(wc);
    wc.style = (wc.style | CS_BYTEALIGNWINDOW | CS_DBLCLKS) & ~(CS_HREDRAW | CS_VREDRAW);
    wc.lpszMenuName = nullptr;
    const char *icon = Read(kTolvanCursor) ? "tolvan" : "zquil";
    wc.hIcon = LoadIconA(GetAppModuleHandle(), icon);
    if (!wc.hIcon)
        wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
}

bool QvFrameWindow::Create() {
    ReadWindowPosition(kFramePosition, attr);
    return ui::MdiFrame::Create();
}

void QvFrameWindow::SetupWindow() {
    ui::MdiFrame::SetupWindow();
    // Without a border: the client meets the status bar.
    if (client_) {
        SetWindowLongA(client_, GWL_EXSTYLE, GetWindowLongA(client_, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
        SetWindowLongA(client_, GWL_STYLE, GetWindowLongA(client_, GWL_STYLE) & ~WS_BORDER);
    }
    statusBar_->SetParentHandle(hwnd_);
    statusBar_->Create();
}

void QvFrameWindow::LayoutChildren(int cw, int ch) {
    int barHeight = statusBar_ && statusBar_->Handle() ? statusBar_->BarHeight() : 0;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (client_)
        SetWindowPos(client_, nullptr, 0, 0, cw, ch - barHeight, flags);
    if (barHeight) {
        SetWindowPos(statusBar_->Handle(), nullptr, 0, ch - barHeight, cw, barHeight, flags);
        statusBar_->LayoutPanes();
    }
    if (client_)
        InvalidateRect(client_, nullptr, FALSE);
    if (barHeight)
        InvalidateRect(statusBar_->Handle(), nullptr, TRUE);
}

void QvFrameWindow::EvActivateApp(bool active) {
    if (active)
        SpeedUpPollTimer();
    else
        SlowDownPollTimer();
}

bool QvFrameWindow::RealizePalette() {
    HPALETTE palette = GetAppPalette();
    if (!palette || !hwnd_)
        return false;
    HDC dc = GetDC(hwnd_);
    UINT changed;
    {
        ui::ScopedSelect selected(dc, palette);
        changed = ::RealizePalette(dc);
    }
    ReleaseDC(hwnd_, dc);
    if (changed)
        EnumChildWindows(hwnd_, InvalidateChild, 0);
    return changed != 0;
}

void QvFrameWindow::StartUp() {
    UpdateWindow(hwnd_);
    PostMessageA(hwnd_, WM_COMMAND, GetEdition() == EditionCinema ? CM_START_SOLVANTIC : CM_START_CONNECT, 0);
}

bool QvFrameWindow::IsViewMaximized() const {
    if (client_) {
        BOOL maximized = FALSE;
        HWND active = reinterpret_cast<HWND>(
            SendMessageA(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
        if (active)
            return maximized != FALSE;
    }
    return Read(kMaximizeView);
}

ui::MdiChild *QvFrameWindow::CreateMDIChild(ui::MdiChild *child) {
    if (!child)
        return child;
    bool maximize = IsViewMaximized() || (child->attr.style & WS_MAXIMIZE);
    child->attr.style &= ~WS_MAXIMIZE;
    {
        // A maximized child restored for the new one, the new one made and maximized: each step
        // draws the frame's menu bar and caption anew. The frame is drawn once, when all is done.
        RedrawPause pause(hwnd_);
        if (!CreateMdiChild(child))
            return nullptr;
        if (maximize)
            SendMessageA(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->Handle()), 0);
    }
    child->Update();
    return child;
}

void QvFrameWindow::EnableCommand(HMENU menu, UINT id) { EnableItem(menu, id, static_cast<int>(id)); }

void QvFrameWindow::EnableItem(HMENU menu, UINT item, int id) {
    const Command &row = FindCommand(id);
    if (row.keepsItem)
        return;
    // A view window's command is greyed here; the view window, asked next, enables its own.
    // Over the terminal nobody carries it, so it stays grey, unless that bar has it too.
    if (row.carrier == Carrier::View && !row.alsoWithoutView) {
        EnableMenuItem(menu, item, MF_BYCOMMAND | MF_GRAYED);
        return;
    }
    bool enabled = IsCommandEnabled(id, CommandContextNow());
    if (id >= CM_RECENT_FILE1 && id <= CM_RECENT_FILE5) {
        std::string entry;
        GetFileHistoryEntry(static_cast<size_t>(id - CM_RECENT_FILE1), entry);
        std::string text = RecentFileItemText(id, entry);
        ModifyMenuA(menu, item, MF_BYCOMMAND | MF_STRING, item, text.c_str());
    }
    EnableMenuItem(menu, item, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void QvFrameWindow::ShowHelpKeyword(const char *keyword) {
    QV_REQUIRE(keyword != nullptr, "keyword != NULL");
    if (OpenHelpFileAtKeyword(hwnd_, keyword))
        helpUsed_ = 1;
}

std::string QvFrameWindow::GetProgramDirectory() { return GetModuleDirectory(); }

bool QvFrameWindow::CanClose() {
    if (!HasPrivilege(PrivilegeCloseApplication)) {
        ReportInsufficientPrivilege();
        return false;
    }
    closing_ = 1;
    StopPollTimer();
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd_, &wp);
    WriteWindowPosition(kFramePosition, wp.rcNormalPosition);
    Write(kMaximizeView, IsViewMaximized());
    Write(kMaximizeFrame, IsZoomed(hwnd_) != FALSE);
    ClearAutoLoadList();
    if (QvTerminalWindow *t = GetTerminalWindow())
        t->CanClose();  // stores its own settings; it never closes by itself
    for (QvConfig *config : std::vector<QvConfig *>(GetConfigurations())) {
        auto *window = dynamic_cast<ui::Window *>(config->GetWindow());
        if (window && !window->CanClose()) {
            closing_ = 0;
            StartPollTimer();
            return false;
        }
    }
    // The cached bars must outlive the window.
    SetMenu(hwnd_, nullptr);
    if (helpUsed_)
        QuitHelp();
    return true;
}

// ---- Commands ----

void QvFrameWindow::CmShowTerminal() {
    if (QvTerminalWindow *t = GetTerminalWindow()) {
        if (t->Handle()) {
            if (IsIconic(t->Handle()))
                SendMessageA(client_, WM_MDIRESTORE, reinterpret_cast<WPARAM>(t->Handle()), 0);
            else
                BringWindowToTop(t->Handle());
        }
        return;
    }
    if (!Read(kShowTerminalWindow))
        return;
    terminal_ = std::make_unique<QvTerminalWindow>(this, TerminalCommandRules{IsTerminalCommandEnabled,
                                                                              MayRunTerminalCommand});
    if (!CreateMDIChild(terminal_.get()))
        terminal_.reset();
}

std::string QvFrameWindow::AskViewFile(const char *title, bool withDevices) {
    // Until a directory is remembered, the views folder, as for a save.
    const std::string views = GetViewPath();
    QvFileBrowser browser(hwnd_,
                          withDevices ? "View Files (*.qvw),*.qvw,Device Files (*.dvc),*.dvc"
                                      : "View Files (*.qvw),*.qvw",
                          title, nullptr, withDevices ? "qvw" : "QVW", kLastViewDirectory.key, views.c_str());
    if (!browser.ShowOpenDialog())
        return {};
    return browser.fileName;
}

void QvFrameWindow::CmOpenAndCompile() {
    std::string file = AskViewFile("Open And Compile View", false);
    if (!file.empty())
        FrameStartupViews().OpenAndCompile(file);
}

void QvFrameWindow::CmOpenAndActivate() {
    std::string file = AskViewFile("Open And Activate View", false);
    if (!file.empty())
        FrameStartupViews().OpenAndActivate(file);
}

void QvFrameWindow::CmSwitch() {
    std::string file = AskViewFile("Switch View", false);
    if (file.empty())
        return;
    QvConfig *config = OpenConfiguration(file.c_str());
    if (!config)
        return;
    const ConfigId id = GetConfigurationId(config);
    GetConfigEngine().Compile(*config);
    // By number: the compile's boxes pump messages, and one closed under them is not kept.
    CloseOtherConfigurations(FindConfigurationById(id));
}

void QvFrameWindow::CmNew() { NewConfiguration(); }

void QvFrameWindow::ArrangeWindows(int id) {
    if (id == CM_CASCADE_CHILDREN)
        SendMessageA(client_, WM_MDICASCADE, 0, 0);
    else if (id == CM_TILE_CHILDREN)
        SendMessageA(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
    else
        SendMessageA(client_, WM_MDIICONARRANGE, 0, 0);
}

void QvFrameWindow::CmOpen() {
    std::string file = AskViewFile("Open View", true);
    if (!file.empty())
        OpenConfiguration(file.c_str());
}

void QvFrameWindow::CmOpenRecentFile(int n) {
    std::string entry;
    if (GetFileHistoryEntry(static_cast<size_t>(n), entry))
        OpenConfiguration(entry.c_str());
}

void QvFrameWindow::CmRepaint() {
    InvalidateAllChangeGroups();
    EnumChildWindows(hwnd_, InvalidateChild, 0);
}

void QvFrameWindow::CmSoundEngineOptions() { RunSoundEngineOptionsDialog(hwnd_); }

void QvFrameWindow::CmUserInterfaceOptions() {
    if (RunUserInterfaceOptionsDialog(hwnd_))
        EnumChildWindows(hwnd_, InvalidateChild, 0);
}

void QvFrameWindow::CmStartupOptions() { RunStartupOptionsDialog(hwnd_); }

void QvFrameWindow::CmPreferences() {
    std::unique_ptr<FirstConfigurationCycle> target;
    RunPreferencesDialog(hwnd_, GetPrimaryCinemaLink(), [&target]() -> ConnectCycleTarget * {
        const std::vector<QvConfig *> &open = GetConfigurations();
        if (open.empty())
            return nullptr;
        target = std::make_unique<FirstConfigurationCycle>(open.front());
        return target.get();
    });
}

void QvFrameWindow::CmHelp(int id) {
    std::string file = GetProgramDirectory() + (id == CM_HELP_DEVICE_REFERENCE ? "devices.hlp" : "rt450.hlp");
    HelpRequest request = id == CM_HELP_SEARCH      ? HelpRequest::PartialKey
                          : id == CM_HELP_USING_HELP ? HelpRequest::UsingHelp
                                                   : HelpRequest::Contents;
    // The manual's first topic is the console's; the cinema edition's contents begin at its own.
    const char *start = id == CM_HELP_CONTENTS && GetEdition() == EditionCinema ? helpkey::kCinemaContents : "";
    std::string error;
    if (OpenHelp(hwnd_, file, request, start, &error))
        helpUsed_ = 1;
    else
        ShowMessageBox(nullptr, error.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
}


void QvFrameWindow::CmStartConnect() {
    WaitCursorScope wait;
    SetStatusText(kProgressPane, "Connecting to Dpu...");
    DpuStubOpenLinks();
    CmShowTerminal();
    PostMessageA(hwnd_, WM_COMMAND, CM_START_LOAD_VIEWS, 0);
}

void QvFrameWindow::CmStartLoadViews() {
    WaitCursorScope wait;
    SetStatusText(kProgressPane, "Loading Views...");
    FrameStartupViews views;
    try {
        LoadStartupViews(CommandLineText(), views);
    } catch (...) {
        // Whatever went wrong is reported; the start goes on to "Ready".
        ui::ReportException(std::current_exception(), "Loading Views");
    }
    PostMessageA(hwnd_, WM_COMMAND, CM_START_READY, 0);
}

void QvFrameWindow::CmStartReady() {
    WaitCursorScope wait;
    StartPollTimer();
    SetStatusText(kProgressPane, "Ready");
    starting_ = 0;
}

void QvFrameWindow::CmStartSolvantic() {
    WaitCursorScope wait;
    SolvanticCommandLine line =
        ParseSolvanticCommandLine(CommandLineText(), Read(kDefaultConfiguration), IsLinkSwitch);
    std::string file = GetSystemConfigPath(line.name);
    DpuStubOpenLinks();
    if (Read(kCinemaShowTerminalWindow))
        CmShowTerminal();
    QvConfig *config = OpenReported(file);
    if (!config) {
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        starting_ = 0;
        return;
    }
    if (line.noSave)
        config->SetNoSave();
    ConnectToProcessor(*config);
    StartPollTimer();
    starting_ = 0;
}
