#include "foundation/pmdialog_win.h"

#include <map>

#include "foundation/shellhooks.h"
#include "qv/appctx_win.h"
#include "qv/busy.h"
#include "qv/facts.h"
#include "resources/dialog_ids.h"
#include "ui/mdi_win.h"

namespace {

// Progress-dialog windows that exist; a quit request taken from the queue by their pump
// waits until the last of them is gone.
int g_liveDialogs = 0;
bool g_quitPending = false;
int g_quitCode = 0;

// Disable requests on a main window that is no MdiFrame (which counts its own), so nested
// dialogs leave it disabled until the last one ends.
std::map<HWND, int> g_disabledWindows;
// Main windows that were already disabled (a modal dialog over them) when the first progress
// dialog came: the last one to end leaves them disabled, as the modal dialog expects.
std::map<HWND, bool> g_disabledBefore;

void EnableMainWindow(HWND main, bool enable) {
    if (!enable && !g_disabledBefore.count(main))
        g_disabledBefore[main] = IsWindow(main) && !IsWindowEnabled(main);
    bool last = false;
    ui::MdiFrame *frame = ui::GetMainFrame();
    if (frame && frame->Handle() == main) {
        last = frame->EnableFrame(enable);
    } else {
        int &count = g_disabledWindows[main];
        count += enable ? -1 : 1;
        last = count <= 0;
        if (last)
            g_disabledWindows.erase(main);
        if (IsWindow(main))
            EnableWindow(main, last);
    }
    if (enable && last) {
        auto before = g_disabledBefore.find(main);
        if (before != g_disabledBefore.end()) {
            if (before->second && IsWindow(main))
                EnableWindow(main, FALSE);
            g_disabledBefore.erase(before);
        }
    }
}

void LeaveBusyOnce(bool &entered) {
    if (entered)
        ::LeaveBusy();
    entered = false;
}

void RepostQuitWhenIdle() {
    if (g_quitPending && g_liveDialogs == 0) {
        g_quitPending = false;
        PostQuitMessage(g_quitCode);
    }
}

}  // namespace

QvPMDialog::QvPMDialog(HWND parent, const char *templateName) : ui::Dialog(parent, templateName) {
    On(WM_SYSCOMMAND, [this](ui::Message &m) { return EvSysCommand(m.wParam); });
    OnCommand(IDOK, [this] { CmOk(); });
    OnCommand(IDCANCEL, [this] { CmCancel(); });
}

QvPMDialog::~QvPMDialog() {
    if (hwnd_)
        QvPMDialog::Destroy();
    LeaveBusyOnce(busy_);  // should its window have gone without its cleanup
}

const char kProgressMark[] = "QvProgressDialog";

bool IsProgressDialog(HWND window) { return GetPropA(window, kProgressMark) != nullptr; }

void QvPMDialog::SetupWindow() {
    ++g_liveDialogs;
    if (!busy_) {
        busy_ = true;
        EnterBusy();  // a box of the console is up while it lives
    }
    SetPropA(hwnd_, kProgressMark, reinterpret_cast<HANDLE>(1));
    ui::CenterWindow(hwnd_);
    SetFocus(hwnd_);
    // The main window, whatever its class.
    HWND main = GetMainWindowHandle();
    if (main && IsWindow(main)) {
        EnableMainWindow(main, false);
        disabledFrame_ = main;
        frameDisabled = 1;
    }
}

void QvPMDialog::EnableFrameAgain() {
    if (!frameDisabled)
        return;
    frameDisabled = 0;
    EnableMainWindow(disabledFrame_, true);
    disabledFrame_ = nullptr;
}

void QvPMDialog::Destroy() {
    // Before the window goes, so activation can return to the frame.
    EnableFrameAgain();
    ui::Dialog::Destroy();
}

void QvPMDialog::CleanupWindow() {
    RemovePropA(hwnd_, kProgressMark);
    EnableFrameAgain();
    --g_liveDialogs;
    LeaveBusyOnce(busy_);
    RepostQuitWhenIdle();
}

bool QvPMDialog::EvSysCommand(WPARAM command) {
    if ((command & 0xFFF0) != SC_CLOSE)
        return false;
    CmCancel();
    return true;
}

void QvPMDialog::PumpMessages() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            g_quitPending = true;
            g_quitCode = static_cast<int>(m.wParam);
            continue;
        }
        if (hwnd_ && IsDialogMessageA(hwnd_, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    RepostQuitWhenIdle();
}

bool QvPMDialog::OkPressed() {
    PumpMessages();
    bool r = okPressed != 0;
    okPressed = 0;
    return r;
}

bool QvPMDialog::CancelPressed() {
    PumpMessages();
    bool r = cancelPressed != 0;
    cancelPressed = 0;
    return r;
}

void QvPMPSDialog::SetupWindow() {
    QvPMDialog::SetupWindow();
    if (!CurrentUserHasPrivilege(PrivilegeCloseView)) {
        cancelDisabled = 1;
        EnableItem(IDCANCEL, false);
    }
}

bool QvPMPSDialog::CancelPressed() {
    bool r = QvPMDialog::CancelPressed();
    return cancelDisabled ? false : r;
}

QvcancelWindow::QvcancelWindow(HWND parent, int mode, const std::string &caption, const std::string &message)
    : QvPMDialog(parent ? parent : GetMainWindowHandle(),
                 CancelWindowTemplate(mode, CurrentUserHasPrivilege(PrivilegeControlMode))),
      caption(caption),
      message(message) {
    Create();
}

void QvcancelWindow::SetupWindow() {
    QvPMDialog::SetupWindow();
    SetText(caption);
    SetItemText(IDC_CANCEL_MESSAGE, message);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
}
