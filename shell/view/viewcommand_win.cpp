// The view window's commands: the view commands of its menus, accelerators and popup run by
// their rows against the window's view and configuration (the rest go on to the frame); their
// menu items enabled, checked and named; the
// system menu's commands; the menu bar of an MDI window's activation; and the save prompts
// of closing a configuration's window.
#include <iterator>
#include <string>

#include "cinema/cfgcine.h"
#include "document/objparnt.h"
#include "engine/cfgdpu.h"
#include "foundation/filebrowser_win.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "qv/scopedflag.h"
#include "shell/base/shellsettings.h"
#include "shell/commands/cmdhandlers.h"
#include "shell/commands/command.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/user.h"
#include "shell/view/viewcore_win.h"
#include "shell/view/viewdevice_win.h"
#include "shell/view/print.h"
#include "shell/view/viewfile.h"
#include "shell/view/viewwin.h"

namespace viewwindow {
namespace {

// The prompts of the file commands on screen.
class WindowPrompts : public ViewFilePrompts {
public:
    explicit WindowPrompts(HWND owner) : owner_(owner) {}
    bool ShowSaveDialog(std::string &name) override {
        // Until a directory is remembered, the views folder: not the folder the console runs in.
        const std::string views = GetViewPath();
        QvFileBrowser browser(owner_, "View Files (*.qvw),*.qvw", "Save View", name.c_str(), "QVW",
                              kLastViewDirectory.key, views.c_str());
        browser.promptOverwrite = false;  // the question of AskSaveName is the one asked
        if (!browser.ShowSaveDialog())
            return false;
        name = browser.fileName;
        return true;
    }
    bool FileExists(const std::string &name) override {
        DWORD a = GetFileAttributesA(name.c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    Answer Ask(const std::string &text, const std::string &title) override {
        int r = ShowMessageBox(owner_, text.c_str(), title.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
        return r == IDYES ? Answer::Yes : r == IDCANCEL ? Answer::Cancel : Answer::No;
    }
    void FocusWindow() override {
        if (owner_)
            SetFocus(owner_);
    }
    // The box breaks a path too long for a line of its text in the middle of a folder's name; a
    // path that long is shortened in its middle instead, the file's name whole, as a printed
    // header's is. The narrowest line a box gives is some 40 average characters of its font.
    std::string ShownFileName(const std::string &file) override {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            return file;
        HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        std::string shown = FitPath(file, 40 * tm.tmAveCharWidth, [dc](const std::string &text) {
            SIZE size{};
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            return static_cast<int32_t>(size.cx);
        });
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
        return shown;
    }

private:
    HWND owner_;
};

}  // namespace

void ViewCore::AddCommandMessages() {
    static const Row rows[] = {
        {WM_SYSCOMMAND, &ViewCore::OnSysCommand},
        {WM_COMMAND, &ViewCore::OnCommand},
        {WM_INITMENUPOPUP, &ViewCore::OnInitMenuPopup},
        {WM_CLOSE, &ViewCore::OnClose},
        {WM_TIMER, &ViewCore::OnTimer},
    };
    // A configuration's MDI window only.
    static const Row mdiRows[] = {
        {WM_MDIACTIVATE, &ViewCore::OnMdiActivate},
    };
    AddMessageRows(std::begin(rows), std::end(rows));
    if (!nested_)
        AddMessageRows(std::begin(mdiRows), std::end(mdiRows));
}

bool ViewCore::OnSysCommand(ui::Message &m) {
    return SysCommand(m.wParam);
}

bool ViewCore::OnCommand(ui::Message &m) {
    if (!ConsumeOwnCommand(m.CommandId()))
        return false;
    m.result = 0;
    return true;
}

bool ViewCore::OnInitMenuPopup(ui::Message &m) {
    HMENU menu = reinterpret_cast<HMENU>(m.wParam);
    // A window menu that is not its own (the frame's, passed on) is left as it is.
    if (HIWORD(m.lParam) != 0 && menu != GetSystemMenu(Hwnd(), FALSE))
        return true;
    InitMenuPopup(menu);
    return true;
}

// A close that arrives inside an operation or under a box waits until it has ended; the
// window's own Save still asking refuses it as before (CanClose).
bool ViewCore::OnClose(ui::Message &) {
    if (saving_)
        return false;
    return heldClose_.HoldWhileBusy(Hwnd());
}

bool ViewCore::OnTimer(ui::Message &m) { return heldClose_.OnTimer(Hwnd(), m.wParam); }

bool ViewCore::OnMdiActivate(ui::Message &m) {
    if (reinterpret_cast<HWND>(m.lParam) == Hwnd()) {
        SetMenuBar(MenuBar::View);
        if (config_)
            config_->ClaimStatusPanes();
    } else if (!m.lParam) {
        SetMenuBar(MenuBar::None);
    }
    return false;
}

// ---- The system menu ----

void ViewCore::TakeFocus() {
    HWND h = Hwnd();
    if (!h)
        return;
    HWND to = nullptr;
    if (nested_) {
        to = GetWindow(h, GW_HWNDNEXT);
        if (!to)
            to = GetWindow(h, GW_HWNDFIRST);
    } else {
        to = GetWindow(h, GW_CHILD);
    }
    if (to)
        SetFocus(to);
}

bool ViewCore::SysCommand(WPARAM wp) {
    // The focus to the next window only moves the focus.
    if (wp == static_cast<WPARAM>(CM_NEXT_WINDOW)) {
        TakeFocus();
        return true;
    }
    // A block's window's item; the configuration's window has none.
    if (wp == static_cast<WPARAM>(CM_WINDOW_PROPERTIES)) {
        if (nested_ && view_) {
            CommandContext c = CommandContextNow();
            RunCommand(CM_WINDOW_PROPERTIES, c);
        }
        return true;
    }
    UINT sc = static_cast<UINT>(wp & 0xFFF0);
    if (sc < 0xF000)
        return true;  // ignored
    if (nested_) {
        if (sc == SC_NEXTWINDOW) {
            TakeFocus();
            return true;
        }
        // Its own system commands (Move and Size) by their rows; the platform carries out
        // what may run, and every other.
        int id = static_cast<int>(sc);
        return FindCommand(id).carrier == Carrier::View && !MayRunCommand(id, CommandContextNow());
    }
    if (GetEdition() == EditionCinema && (sc == SC_CLOSE || sc == SC_MINIMIZE || sc == SC_RESTORE)) {
        MessageBeep(0xFFFFFFFF);
        return true;
    }
    return false;
}

// ---- Closing ----

bool ViewCore::CanClose() {
    if (nested_)
        return HasPrivilege(PrivilegeControlMode);
    if (!config_ || !view_)
        return true;
    if (saving_)
        return false;  // its Save still holds the configuration, up to the user's answer
    WindowPrompts prompts(Hwnd());
    CloseRules rules;
    rules.cinema = GetEdition() == EditionCinema;
    rules.cinemaCanClose = CinemaCanClose;
    QvFrameWindow *frame = GetFrameWindow();
    rules.applicationClosing = frame && frame->IsClosing();
    rules.mayCloseView = HasPrivilege(PrivilegeCloseView);
    rules.reportInsufficientPrivilege = ReportInsufficientPrivilege;
    rules.rememberForNextStart = [](const std::string &file) { AddAutoLoadFile(file.c_str()); };
    return CanCloseView(config_, prompts, rules);
}

// ---- The view commands ----

CommandContext ViewCore::CommandContextNow() {
    CommandContext c = CurrentCommandContext();
    c.owner = Hwnd();
    c.view = view_;
    c.config = config_;
    c.window = &owner_;
    c.nested = nested_;
    c.hasNextWindow = Hwnd() && (nested_ ? GetParent(Hwnd()) != nullptr : GetWindow(Hwnd(), GW_CHILD) != nullptr);
    return c;
}

bool ViewCore::ConsumeOwnCommand(int id) {
    if (FindCommand(id).carrier != Carrier::View)
        return false;  // the frame's, or nobody's
    CommandContext c = CommandContextNow();
    RunCommand(id, c);
    return true;
}

// Its dialog dispatches what was queued meanwhile: a second Save of this view waits for none,
// it is ignored.
void ViewCore::Save(int id) {
    // A window whose close waits for a Save All's dialog to end is not asked for: it closes.
    if (saving_ || heldClose_.IsHeld())
        return;
    ScopedFlag saving(saving_);
    WindowPrompts prompts(Hwnd());
    (id == CM_SAVE ? ::CmSave : ::CmSaveAs)(config_, prompts);
}

// ---- Enabling ----

void ViewCore::InitMenuPopup(HMENU menu) {
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1))
            EnableCommand(menu, id);
    }
}

void ViewCore::EnableCommand(HMENU menu, UINT uid) {
    int id = static_cast<int>(uid);
    if (!view_ || !config_)
        return;
    if (id >= CM_ZOOM_FIRST && id <= CM_ZOOM_LAST && !ZoomRowForCommand(id)) {
        DeleteMenu(menu, uid, MF_BYCOMMAND);
        return;
    }
    // The frame's and nobody's commands: the frame enables them as over itself; without a
    // frame they are judged here.
    if (FindCommand(id).carrier != Carrier::View) {
        if (QvFrameWindow *frame = GetFrameWindow()) {
            frame->EnableCommand(menu, uid);
            return;
        }
    }
    CommandContext c = CommandContextNow();
    bool on = IsCommandEnabled(id, c);
    if (IsDeviceMenuCommand(id)) {
        // The library rewrites its items' texts and ticks as it greys them.
        EnableDeviceMenuItem(menu, id, on);
        return;
    }
    EnableMenuItem(menu, uid, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    if (const ZoomRow *row = ZoomRowForCommand(id)) {
        ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING | (on ? 0 : MF_GRAYED), uid, row->text);
        CheckMenuItem(menu, uid, MF_BYCOMMAND | (row->percent == CurrentZoom().percent ? MF_CHECKED : 0));
    } else if (id == CM_UNDO) {
        std::string text;
        config_->GetUndoMenuText(text);
        ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING | (on ? 0 : MF_GRAYED), uid, text.c_str());
    } else if (id >= CM_CONTROL_MODE && id <= CM_PAINT_MODE) {
        CheckMenuItem(menu, uid, MF_BYCOMMAND | (IsCommandChecked(id, c) ? MF_CHECKED : 0));
    }
}

}  // namespace viewwindow

void CmSaveView(CommandContext &c, int id) {
    if (auto *owner = dynamic_cast<viewwindow::ViewCoreOwner *>(c.window))
        owner->Core().Save(id);
}
