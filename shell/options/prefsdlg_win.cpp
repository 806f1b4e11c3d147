/*
 * Runs the console as a modal dialog whose buttons either make one call through
 * RunTestConsoleOperation or start the connect loop. The loop runs inside a button handler on the
 * same thread, so its wait hook pumps messages itself to keep the dialog alive. Two members tie
 * this together: cycling_ says that the loop is on the stack, and closing_ holds a close request
 * until the loop has unwound. The dialog must not end while cycling_ is set.
 */
#include "shell/options/prefsdlg_win.h"

#include <algorithm>

#include "cinema/waitcur.h"
#include "foundation/helpkeys.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/qverror.h"
#include "resources/cinema_ids.h"
#include "resources/dialog_ids.h"


namespace {

constexpr int kFieldChars = 300;
constexpr DWORD kWaitSliceMs = 20;

}  // namespace

// Relies on the button ids being consecutive up to IDC_PREFS_CONNECT_O_RAMA; an id that
// IsTestConsoleOperation refuses gets no handler here. Each lambda copies its id, so it keeps its
// own value after the loop moves on.
PreferencesDialog::PreferencesDialog(HWND parent, CinemaLink *link, FirstConfigurationFinder firstConfiguration)
    : ui::Dialog(parent, "PREFERENCESDIALOG"), link_(link), firstConfiguration_(std::move(firstConfiguration)) {
    for (int id = IDC_PREFS_FILE_TO_ZELK; id <= IDC_PREFS_CONNECT_O_RAMA; ++id)
        if (IsTestConsoleOperation(id))
            OnCommand(id, [this, id] { Operation(id); });
    OnCommand(IDC_PREFS_CONNECT_O_RAMA, [this] { ConnectORama(); });
    OnCommand(IDOK, [this] { Close(IDOK); });
    OnCommand(IDCANCEL, [this] { Close(IDCANCEL); });
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kTestConsole); });
}

void PreferencesDialog::SetupWindow() {
    CinemaWaitCursor wait;
    TestConsoleFields initial;
    SetItemText(IDC_PREFS_DISK_FILE, initial.diskFile);
    SetItemText(IDC_PREFS_ZELK_FILE, initial.zelkFile);
    SetItemText(IDC_PREFS_PORT, initial.port);
    SetItemText(IDC_PREFS_STATUS, kTestConsoleInitialStatus);
}

void PreferencesDialog::Operation(int id) {
    TestConsoleFields f;
    f.diskFile = GetItemText(IDC_PREFS_DISK_FILE, kFieldChars);
    f.zelkFile = GetItemText(IDC_PREFS_ZELK_FILE, kFieldChars);
    f.port = GetItemText(IDC_PREFS_PORT, kFieldChars);
    TestConsoleUi ui;
    ui.showStatusNow = [this](const std::string &text) {
        SetItemText(IDC_PREFS_STATUS, text);
        // UpdateWindow paints at once; an ordinary WM_PAINT would wait until the blocking call has
        // returned to the message loop.
        if (HWND status = Item(IDC_PREFS_STATUS))
            UpdateWindow(status);
    };
    ui.showError = [this](int32_t code) {
        ShowMessageBox(hwnd_, GetErrorText(code).c_str(), "Error", MB_OK);
    };
    std::string line = RunTestConsoleOperation(link_, id, f, ui);
    if (hwnd_)
        SetItemText(IDC_PREFS_STATUS, line);
}

void PreferencesDialog::ConnectORama() {
    // Wait dispatches clicks while the loop runs, so the button can arrive here again; a second
    // loop must not nest in the first.
    if (cycling_ || closing_)
        return;
    ConnectCycleTarget *config = firstConfiguration_ ? firstConfiguration_() : nullptr;
    if (!config) {
        ShowMessageBox(hwnd_, kNoConfigurationText, "Connect-O-Rama", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    cycling_ = true;
    ConnectCycleHooks hooks;
    hooks.wait = [this](uint32_t ms) { return Wait(ms); };
    hooks.showStatus = [this](const std::string &text) {
        SetItemText(IDC_PREFS_STATUS, text);
        Invalidate();
        Update();
    };
    // Without the reset on an exception, Close would go on deferring and the button would stay
    // dead.
    try {
        RunConnectCycles(*config, hooks);
    } catch (...) {
        cycling_ = false;
        throw;
    }
    cycling_ = false;
    // Carries out the close that Close put off. Zero can mean "no request" because IDOK and
    // IDCANCEL are 1 and 2.
    if (closing_)
        EndModal(closing_);
}

void PreferencesDialog::Close(int code) {
    if (cycling_) {
        closing_ = code;
        return;
    }
    EndModal(code);
}

bool PreferencesDialog::Wait(uint32_t ms) {
    // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // For the loop that owns it, once this one is gone.
                PostQuitMessage(static_cast<int>(m.wParam));
                return false;
            }
            // Gives Tab, Enter and Esc their dialog meaning; a message handled here must not be
            // dispatched again.
            if (hwnd_ && IsDialogMessageA(hwnd_, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // Tested after the queue is drained, so a Cancel just dispatched stops the loop without
        // another sleep.
        if (closing_ || !hwnd_)
            return false;
        DWORD waited = GetTickCount() - start;
        if (waited >= ms)
            return true;
        // Sleeps until input comes or the slice ends, never past the deadline: with 1990 of 2000
        // ms gone it asks for 10.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(kWaitSliceMs, ms - waited), QS_ALLINPUT);
    }
}

void RunPreferencesDialog(HWND frame, CinemaLink *link, FirstConfigurationFinder firstConfiguration) {
    if (!IsDevelopMode())
        return;
    PreferencesDialog d(frame, link, std::move(firstConfiguration));
    d.Execute();
}
