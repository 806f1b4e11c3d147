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
#include "qv/scopedflag.h"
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
        if (nested_ && view_ && MayRunCommand(kCmWindowProperties, CommandStateOf(kCmWindowProperties)))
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
    if (saving_)
        return false;  // its Save still holds the configuration, up to the user's answer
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
    if (!IsViewCommand(id))
        return false;  // the frame's, or nobody's
    if (!view_ || !MayRunCommand(id, CommandStateOf(id)))
        return true;
    QvView &view = *view_;
    QvConfig *config = config_;
    if (IsDeviceMenuCommand(id)) {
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
    case kCmSave:
    case kCmSaveAs: {
        // Its dialog dispatches what was queued meanwhile: a second Save of this view waits
        // for none, it is ignored.
        if (saving_)
            return true;
        ScopedFlag saving(saving_);
        WindowPrompts prompts(this->hwnd_);
        (id == kCmSave ? ::CmSave : ::CmSaveAs)(config, prompts);
        return true;
    }
    case kCmUndo:
        if (config)
            config->Undo();
        return true;
    case kCmWindowProperties: EditWindowProperties(view); return true;
    case kCmWindowPrepare: WindowPrepare(view); return true;
    case kCmWindowUnprepare: WindowUnprepare(view); return true;
    case kCmCompile: withConfig([](QvConfig &c) { GetConfigEngine().Compile(c); }); return true;
    case kCmActivate: withConfig(::Activate); return true;
    case kCmControlMode: view.SetMode(MODE_GESTURE); return true;
    case kCmWireMode: view.SetMode(MODE_WIRE); return true;
    case kCmEditMode: view.SetMode(MODE_EDIT); return true;
    case kCmPaintMode: view.SetMode(MODE_PAINT); return true;
    default: break;
    }
    RunViewCommandHook(id, view, config);
    return true;
}

// What the item of command `id` and its handler depend on in this window, besides the bits.
template <class W, class D>
CommandState ViewWindowImpl<W, D>::CommandStateOf(int id) {
    CommandState state;
    state.mode = QvView::GetMode();
    CommandTest test = FindCommand(id).test;
    if (!view_)
        return state;
    QvView &view = *view_;
    bool on = true;
    switch (test) {
    case CommandTest::None: break;
    case CommandTest::CanUndo: on = config_ && config_->CanUndo(); break;
    case CommandTest::CanEditWindowProperties: on = nested_ && CanEditWindowProperties(view); break;
    case CommandTest::IsActive: on = IsActiveConfig(config_); break;
    case CommandTest::HasCompileResults: on = config_ && !config_->Engine().compileResults.empty(); break;
    case CommandTest::HasNextWindow:
        on = this->hwnd_ && (nested_ ? GetParent(this->hwnd_) != nullptr : GetWindow(this->hwnd_, GW_CHILD) != nullptr);
        break;
    case CommandTest::IsMovable: on = IsWindowMovable(view); break;
    case CommandTest::IsSizeable: on = IsWindowSizeable(view); break;
    case CommandTest::ZoomRow: on = ZoomRowForCommand(id) != nullptr; break;
    case CommandTest::DeviceItem: on = IsDeviceMenuItemLive(id); break;
    default: on = IsViewCommandHookEnabled(id, view, config_); break;
    }
    state.Set(test, on);
    return state;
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
    if (!view_ || !config_)
        return;
    if (id >= kZoomFirst && id <= kZoomLast && !ZoomRowForCommand(id)) {
        DeleteMenu(menu, uid, MF_BYCOMMAND);
        return;
    }
    if (!IsViewCommand(id)) {
        if (QvFrameWindow *frame = GetFrameWindow())
            frame->EnableCommand(menu, uid);
        else
            EnableMenuItem(menu, uid, MF_BYCOMMAND | (HasPrivilege(PrivilegeControlMode) ? MF_ENABLED : MF_GRAYED));
        return;
    }
    CommandState state = CommandStateOf(id);
    bool on = IsCommandEnabled(id, CurrentUserMask(), state, GetEdition() == EditionCinema ? 1 : 0);
    if (IsDeviceMenuCommand(id)) {
        // The library rewrites its items' texts and ticks as it greys them.
        EnableDeviceMenuItem(menu, id, on);
        return;
    }
    EnableMenuItem(menu, uid, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    if (const ZoomRow *row = ZoomRowForCommand(id)) {
        ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING | (on ? 0 : MF_GRAYED), uid, row->text);
        CheckMenuItem(menu, uid, MF_BYCOMMAND | (row->percent == CurrentZoom().percent ? MF_CHECKED : 0));
    } else if (id == kCmUndo) {
        std::string text;
        config_->GetUndoMenuText(text);
        ModifyMenuA(menu, uid, MF_BYCOMMAND | MF_STRING | (on ? 0 : MF_GRAYED), uid, text.c_str());
    } else if (id >= kCmControlMode && id <= kCmPaintMode) {
        CheckMenuItem(menu, uid, MF_BYCOMMAND | (IsCommandChecked(id, state) ? MF_CHECKED : 0));
    }
}

}  // namespace viewwindow

QV_VIEW_WINDOW_MEMBER(void, AddCommandMessages, ());
QV_VIEW_WINDOW_MEMBER(bool, CanClose, ());
QV_VIEW_WINDOW_MEMBER(void, EnableCommand, (HMENU, UINT));
QV_VIEW_WINDOW_MEMBER(CommandState, CommandStateOf, (int));
