/*
 * Shows the diagnostics run in a dialog and starts it from the frame. The Start, Stop and Done
 * handlers only set flags; the run pumps messages and then takes those flags, so no test work
 * happens inside a message handler. SetupWindow and CleanupWindow bring the choices from and to
 * the settings, and SetRunning switches the controls between idle and running. CmDiagnostics
 * creates the dialog, stays in the run until it ends and then destroys the window.
 */
#include "engine/diagdlg_win.h"

#include "engine/dpulink.h"
#include "engine/engsettings.h"
#include "engine/terminal_win.h"
#include "foundation/helpkeys.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/msgbox_win.h"
#include "resources/dialog_ids.h"
#include "resources/engine_ids.h"

QvDiagnosticsDialog::QvDiagnosticsDialog(HWND parent) : QvPMDialog(parent, "DIAGNOSTICS_DIALOG") {
    OnCommand(IDC_DIAG_START, [this] { startPressed = 1; });
    OnCommand(IDC_DIAG_STOP, [this] { stopPressed = 1; });
    OnCommand(IDC_DIAG_DONE, [this] { donePressed = 1; });
    OnCommand(IDC_DIAG_ALL_TESTS, [this] { EnableTestBoxes(); });
    OnCommand(IDC_DIAG_SELECTED_TESTS, [this] { EnableTestBoxes(); });
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kHardwareDiagnostics); });
}

void QvDiagnosticsDialog::SetupWindow() {
    QvPMDialog::SetupWindow();
    int32_t bits = Read(kDiagnosticSettings);
    // Nothing saved yet: the template's own choice, every test.
    DiagnosticChoices c = bits ? DecodeDiagnosticChoices(bits) : DecodeDiagnosticChoices(0x100);
    for (int i = 0; i < kDiagnosticTests; ++i)
        CheckDlgButton(hwnd_, IDC_DIAG_TEST0 + i, c.tests[i] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, IDC_DIAG_ALL_TESTS, c.all ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, IDC_DIAG_SELECTED_TESTS, c.selected ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, IDC_DIAG_REPEAT, c.repeat ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, IDC_DIAG_STOP_ON_FAILURE, c.stopOnFailure ? BST_CHECKED : BST_UNCHECKED);
    // Comes after the buttons are set, because the idle state enables the test boxes according to
    // them.
    SetRunning(false);
    Show(SW_SHOW);
    Update();
}

// The controls are read before the base class cleans up: without a window Checked gives false for
// every box, and those values would be saved.
void QvDiagnosticsDialog::CleanupWindow() {
    DiagnosticChoices c;
    for (int i = 0; i < kDiagnosticTests; ++i)
        c.tests[i] = Checked(IDC_DIAG_TEST0 + i);
    c.all = Checked(IDC_DIAG_ALL_TESTS);
    c.selected = Checked(IDC_DIAG_SELECTED_TESTS);
    c.repeat = Checked(IDC_DIAG_REPEAT);
    c.stopOnFailure = Checked(IDC_DIAG_STOP_ON_FAILURE);
    Write(kDiagnosticSettings, EncodeDiagnosticChoices(c));
    QvPMDialog::CleanupWindow();
}

bool QvDiagnosticsDialog::Checked(int id) const {
    return hwnd_ && IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
}

// The check box's own text records whether the server has test n. Test n sits at IDC_DIAG_TEST0 +
// n - 1, so the ids of the eight boxes must be consecutive.
bool QvDiagnosticsDialog::Named(int n) const { return !GetItemText(IDC_DIAG_TEST0 + n - 1).empty(); }

// "All tests" overrides the single boxes, but a test without a name is left out either way.
bool QvDiagnosticsDialog::IsTestSelected(int n) {
    return Named(n) && (Checked(IDC_DIAG_ALL_TESTS) || Checked(IDC_DIAG_TEST0 + n - 1));
}

// The single boxes matter only under "selected tests", so they are disabled otherwise. This is for
// the idle state; SetRunning disables them all itself.
void QvDiagnosticsDialog::EnableTestBoxes() {
    bool selected = Checked(IDC_DIAG_SELECTED_TESTS);
    for (int n = 1; n <= kDiagnosticTests; ++n)
        EnableItem(IDC_DIAG_TEST0 + n - 1, selected && Named(n));
}

void QvDiagnosticsDialog::CmCancel() {
    if (IsItemEnabled(IDC_DIAG_STOP))
        stopPressed = 1;
    else if (IsItemEnabled(IDC_DIAG_DONE))
        donePressed = 1;
}

void QvDiagnosticsDialog::SetTestName(int n, const std::string &name) {
    SetItemText(IDC_DIAG_TEST0 + n - 1, name);
}
void QvDiagnosticsDialog::SetResult(int n, const std::string &text) { SetItemText(IDC_DIAG_RESULT0 + n - 1, text); }
void QvDiagnosticsDialog::SetPassCount(int n, uint32_t count) {
    SetItemText(IDC_DIAG_PASS0 + n - 1, std::to_string(count));
}
void QvDiagnosticsDialog::SetFailCount(int n, uint32_t count) {
    SetItemText(IDC_DIAG_FAIL0 + n - 1, std::to_string(count));
}
void QvDiagnosticsDialog::SetDescription(int line, const std::string &text) {
    SetItemText(line ? IDC_DIAG_LINE1 : IDC_DIAG_LINE0, text);
}
bool QvDiagnosticsDialog::RepeatTests() { return Checked(IDC_DIAG_REPEAT); }
bool QvDiagnosticsDialog::StopOnFailure() { return Checked(IDC_DIAG_STOP_ON_FAILURE); }

void QvDiagnosticsDialog::SetRunning(bool running) {
    if (!hwnd_)
        return;
    // Noted before the changes below, which may disable the control that has the focus. The focus
    // then goes back to the dialog, but is not taken from another window.
    bool focusInside = IsChild(hwnd_, GetFocus()) != FALSE;
    EnableItem(IDC_DIAG_START, !running);
    EnableItem(IDC_DIAG_DONE, !running);
    EnableItem(IDC_DIAG_STOP, running);
    // Makes Enter press Stop during a run and Start when idle.
    SendMessageA(hwnd_, DM_SETDEFID, running ? IDC_DIAG_STOP : IDC_DIAG_START, 0);
    for (int id : {IDC_DIAG_ALL_TESTS, IDC_DIAG_SELECTED_TESTS, IDC_DIAG_REPEAT, IDC_DIAG_STOP_ON_FAILURE})
        EnableItem(id, !running);
    if (running) {
        for (int n = 1; n <= kDiagnosticTests; ++n)
            EnableItem(IDC_DIAG_TEST0 + n - 1, false);
    } else {
        EnableTestBoxes();
    }
    if (focusInside)
        SetFocus(hwnd_);
}

void QvDiagnosticsDialog::WaitForInput() {
    // Sleeps until input arrives or 50 ms pass, which keeps the idle loop from spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    PumpMessages();
}

int QvDiagnosticsDialog::Ask(DiagnosticBox kind, const std::string &text, const std::string &title) {
    UINT flags = kind == kAskYesNo         ? MB_YESNO | MB_ICONQUESTION
                 : kind == kAskRetryCancel ? MB_RETRYCANCEL | MB_ICONSTOP
                                           : MB_OK | MB_ICONEXCLAMATION;
    return InvokeMessageBox(hwnd_, flags, title.c_str(), text.c_str());
}

// Called on each poll of an unfinished test, so the terminal keeps up while the run holds the
// thread.
void QvDiagnosticsDialog::ReadTerminal() {
    if (QvTerminalWindow *t = GetTerminalWindow())
        t->ReadLinks();
}

// The link may be null here: the run then reports a disabled interface in its retry box. The
// retarder is declared first, so it is released only after the dialog object is gone.
void CmDiagnostics(HWND frame) {
    TimerRetarder slow;
    DpuLink *primary = nullptr;
    GetDpuLinks(&primary, nullptr);
    QvDiagnosticsDialog dialog(frame);
    if (!dialog.Create())
        return;
    RunDiagnostics(dialog, primary);
    dialog.Destroy();
}
