// The view window's commands: the view commands of its menus, accelerators and popup routed
// to the view, its configuration or the command hooks (the rest go on to the frame), each
// tested against the user's privileges; their menu items enabled, checked and named; the
// system menu's commands; the menu bar of an MDI window's activation; and the save prompts
// of closing a configuration's window.
#include <string>

#include "document/objparnt.h"
#include "engine/cfgdpu.h"
#include "foundation/filebrowser_win.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/edition.h"
#include "shell/frame/cmdtable.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menubar_win.h"
#include "shell/users/user.h"
#include "shell/view/viewcmds.h"
#include "shell/view/viewdevice_win.h"
#include "shell/view/viewfile.h"
#include "shell/view/viewwin.h"
#include "shell/view/viewwindow_impl_win.h"

namespace viewwindow {
namespace {

uint32_t CurrentMask() {
    QvUser *user = GetCurrentUser();
    return user ? GetLevelMask(user->level()) : 0;
}

bool MayRun(int id) {
    switch (CheckViewCommandPrivilege(id, CurrentMask())) {
    case Refusal::None: return true;
    case Refusal::Report: ReportInsufficientPrivilege(); return false;
    case Refusal::Silent: return false;
    }
    return false;
}

// The prompts of the file commands on screen.
class WindowPrompts : public ViewFilePrompts {
public:
    explicit WindowPrompts(HWND owner) : owner_(owner) {}
    bool ShowSaveDialog(std::string &name) override {
        QvFileBrowser browser(owner_, "View Files (*.qvw),*.qvw", "Save View", name.c_str(), "QVW",
                              "LastViewDirectory", nullptr);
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

private:
    HWND owner_;
};

bool IsActiveConfig(const QvConfig *config) { return config && IsActive(*config); }

}  // namespace

template <class W, class D>
void ViewWindowImpl<W, D>::AddCommandMessages() {
    static const Row rows[] = {
        {WM_SYSCOMMAND, &ViewWindowImpl::OnSysCommand},
        {WM_COMMAND, &ViewWindowImpl::OnCommand},
        {WM_INITMENUPOPUP, &ViewWindowImpl::OnInitMenuPopup},
    };
    // A configuration's MDI window only.
    static const Row mdiRows[] = {
        {WM_MDIACTIVATE, &ViewWindowImpl::OnMdiActivate},
    };
    AddMessageRows(rows);
    if (!nested_)
        AddMessageRows(mdiRows);
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnSysCommand(ui::Message &m) {
    return SysCommand(m.wParam);
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnCommand(ui::Message &m) {
    if (!Command(m.CommandId()))
        return false;
    m.result = 0;
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnInitMenuPopup(ui::Message &m) {
    InitMenuPopup(reinterpret_cast<HMENU>(m.wParam));
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnMdiActivate(ui::Message &m) {
    if (reinterpret_cast<HWND>(m.lParam) == this->hwnd_) {
        SetMenuBar(1);
        if (config_)
            config_->ClaimStatusPanes();
    } else if (!m.lParam) {
        SetMenuBar(0);
    }
    return false;
}

// ---- The system menu ----

template <class W, class D>
void ViewWindowImpl<W, D>::TakeFocus() {
    HWND h = this->hwnd_;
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

template <class W, class D>
bool ViewWindowImpl<W, D>::SysCommand(WPARAM wp) {
    if (wp == static_cast<WPARAM>(kCmNextWindow)) {
        TakeFocus();
        return true;
    }
    if (wp == static_cast<WPARAM>(kCmWindowProperties)) {
        if (nested_ && view_)
            EditWindowProperties(*view_);
        return true;
    }
    UINT sc = static_cast<UINT>(wp & 0xFFF0);
    if (sc < 0xF000)
        return true;  // ignored
    if (nested_) {
        if (sc == SC_SIZE && !(view_ && IsWindowSizeable(*view_)))
            return true;
        if (sc == SC_MOVE && !(view_ && IsWindowMovable(*view_)))
            return true;
        if (sc == SC_NEXTWINDOW) {
            TakeFocus();
            return true;
        }
        return false;
    }
    if (GetEdition() == EditionCinema && (sc == SC_CLOSE || sc == SC_MINIMIZE || sc == SC_RESTORE)) {
        MessageBeep(0xFFFFFFFF);
        return true;
    }
    return false;
}

// ---- Closing ----

template <class W, class D>
bool ViewWindowImpl<W, D>::CanClose() {
    if (nested_)
        return HasPrivilege(PrivilegeControlMode);
    if (!config_ || !view_)
        return true;
    WindowPrompts prompts(this->hwnd_);
    CloseRules rules;
    rules.cinema = GetEdition() == EditionCinema;
    rules.cinemaCanClose = GetViewCinemaCanClose();
    QvFrameWindow *frame = GetFrameWindow();
    rules.applicationClosing = frame && frame->IsClosing();
    rules.mayCloseView = HasPrivilege(PrivilegeCloseView);
    rules.reportInsufficientPrivilege = ReportInsufficientPrivilege;
    rules.rememberForNextStart = [](const std::string &file) { AddAutoLoadFile(file.c_str()); };
    return CanCloseView(config_, prompts, rules);
}

// ---- The view commands ----

template <class W, class D>
bool ViewWindowImpl<W, D>::Command(int id) {
    if (!view_)
        return true;
    QvView &view = *view_;
    QvConfig *config = config_;
    if (IsDeviceMenuCommand(id)) {
        if (MayRun(id))
            RunDeviceMenuCommand(id, view);
        return true;
    }
    if (id >= kZoomFirst && id <= kZoomLast) {
        CmZoom(id);
        return true;
    }
    auto withConfig = [&](void (*fn)(QvConfig &)) {
        if (config)
            fn(*config);
    };
    switch (id) {
    case kCmSave: {
        WindowPrompts prompts(this->hwnd_);
        ::CmSave(config, prompts);
        return true;
    }
    case kCmSaveAs: {
        WindowPrompts prompts(this->hwnd_);
        ::CmSaveAs(config, prompts);
        return true;
    }
    case kCmUndo:
        if (MayRun(id) && config)
            config->Undo();
        return true;
    case kCmWindowProperties: EditWindowProperties(view); return true;
    case kCmWindowPrepare: WindowPrepare(view); return true;
    case kCmWindowUnprepare: WindowUnprepare(view); return true;
    case kCmCompile: withConfig([](QvConfig &c) { GetConfigEngine().Compile(c); }); return true;
    case kCmActivate: withConfig(::Activate); return true;
    case kCmDeactivate: withConfig(::Deactivate); return true;
    case kCmFocus: withConfig(::Focus); return true;
    case kCmBreakLock: withConfig(::BreakLock); return true;
    case kCmControlMode:
    case kCmWireMode:
    case kCmEditMode:
    case kCmPaintMode:
        if (MayRun(id))
            view.SetMode(id == kCmControlMode ? MODE_GESTURE : id == kCmWireMode ? MODE_WIRE
                                                        : id == kCmEditMode  ? MODE_EDIT
                                                                             : MODE_PAINT);
        return true;
    default: break;
    }
    if (FindViewCommandHook(id)) {
        if (MayRun(id))
            RunViewCommandHook(id, view, config);
        return true;
    }
    return false;  // the frame's
}

// ---- Enabling ----

template <class W, class D>
void ViewWindowImpl<W, D>::InitMenuPopup(HMENU menu) {
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1))
            EnableCommand(menu, id);
    }
}

template <class W, class D>
void ViewWindowImpl<W, D>::EnableCommand(HMENU menu, UINT uid) {
    int id = static_cast<int>(uid);
    if (!nested_) {
        if (id == kCmWindowProperties) {
            EnableMenuItem(menu, uid, MF_BYCOMMAND | MF_GRAYED);
            return;
        }
        if (id == kCmNextWindow) {
            bool child = this->hwnd_ && GetWindow(this->hwnd_, GW_CHILD);
            EnableMenuItem(menu, uid, MF_BYCOMMAND | (child ? MF_ENABLED : MF_GRAYED));
            return;
        }
    }
    EnableViewCommand(menu, uid);
}

template <class W, class D>
void ViewWindowImpl<W, D>::EnableViewCommand(HMENU menu, UINT uid) {
    int id = static_cast<int>(uid);
    if (!view_ || !config_)
        return;
    auto set = [&](bool on) { EnableMenuItem(menu, uid, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
    if (id >= kZoomFirst && id <= kZoomLast) {
        if (const ZoomRow *row = ZoomRowForCommand(id)) {
            ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING, uid, row->text);
            CheckMenuItem(menu, uid, MF_BYCOMMAND | (row->percent == CurrentZoom().percent ? MF_CHECKED : 0));
            set(IsCommandEnabled(id, CurrentMask(), CommandState{}));
        } else {
            DeleteMenu(menu, uid, MF_BYCOMMAND);
        }
        return;
    }
    if (IsDeviceMenuCommand(id)) {
        EnableDeviceMenuItem(menu, id, HasPrivilege(PrivilegeDesigner));
        return;
    }
    if ((id >= 801 && id <= 808) || id == 810) {
        set(IsViewCommandHookEnabled(id, *view_, config_));
        return;
    }
    const ViewCommandInfo *row = FindViewCommand(id);
    if (!row) {
        if (QvFrameWindow *frame = GetFrameWindow())
            frame->EnableCommand(menu, uid);
        else
            set(HasPrivilege(PrivilegeControlMode));
        return;
    }
    ViewCommandState state;
    state.mode = QvView::GetMode();
    bool on = true;
    switch (row->test) {
    case ViewCheck::None: break;
    case ViewCheck::CanUndo: {
        on = config_->CanUndo();
        std::string text;
        config_->GetUndoMenuText(text);
        ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING, uid, text.c_str());
        break;
    }
    case ViewCheck::CanEditWindowProperties: on = CanEditWindowProperties(*view_); break;
    case ViewCheck::IsActive: on = IsActiveConfig(config_); break;
    case ViewCheck::HasCompileResults: on = !config_->compileResults.empty(); break;
    case ViewCheck::HasNextWindow: on = this->hwnd_ && GetParent(this->hwnd_); break;
    case ViewCheck::IsMovable: on = IsWindowMovable(*view_); break;
    case ViewCheck::IsSizeable: on = IsWindowSizeable(*view_); break;
    default: on = IsViewCommandHookEnabled(id, *view_, config_); break;
    }
    state.Set(row->test, on);
    set(IsViewCommandEnabled(id, CurrentMask(), state));
    if (id >= kCmControlMode && id <= kCmPaintMode)
        CheckMenuItem(menu, uid, MF_BYCOMMAND | (IsViewCommandChecked(id, state) ? MF_CHECKED : 0));
}

}  // namespace viewwindow

QV_VIEW_WINDOW_MEMBER(void, AddCommandMessages, ());
QV_VIEW_WINDOW_MEMBER(bool, CanClose, ());
QV_VIEW_WINDOW_MEMBER(void, EnableCommand, (HMENU, UINT));
