#include "engine/diagdlg_win.h"

#include "engine/dpulink.h"
#include "engine/engsettings.h"
#include "engine/terminal_win.h"
#include "foundation/helpkeys.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/msgbox_win.h"

namespace {

enum : int {
    kAllTests = 90, kSelectedTests = 91, kRepeat = 92, kStopOnFailure = 93,
    kStart = 95, kStop = 96, kDone = 97, kLine0 = 98, kLine1 = 99, kHelp = 9,
    kTestBox = 100, kResult = 200, kPass = 300, kFail = 400,
};

}  // namespace

QvDiagnosticsDialog::QvDiagnosticsDialog(HWND parent) : QvPMDialog(parent, "DIAGNOSTICS_DIALOG") {
    OnCommand(kStart, [this] { startPressed = 1; });
    OnCommand(kStop, [this] { stopPressed = 1; });
    OnCommand(kDone, [this] { donePressed = 1; });
    OnCommand(kAllTests, [this] { EnableTestBoxes(); });
    OnCommand(kSelectedTests, [this] { EnableTestBoxes(); });
    OnCommand(kHelp, [] { ShowHelpTopic(helpkey::kHardwareDiagnostics); });
}

void QvDiagnosticsDialog::SetupWindow() {
    QvPMDialog::SetupWindow();
    int32_t bits = Read(kDiagnosticSettings);
    // Nothing saved yet: the template's own choice, every test.
    DiagnosticChoices c = bits ? DecodeDiagnosticChoices(bits) : DecodeDiagnosticChoices(0x100);
    for (int i = 0; i < kDiagnosticTests; ++i)
        CheckDlgButton(hwnd_, kTestBox + i, c.tests[i] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, kAllTests, c.all ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, kSelectedTests, c.selected ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, kRepeat, c.repeat ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd_, kStopOnFailure, c.stopOnFailure ? BST_CHECKED : BST_UNCHECKED);
    SetRunning(false);
    Show(SW_SHOW);
    Update();
}

void QvDiagnosticsDialog::CleanupWindow() {
    DiagnosticChoices c;
    for (int i = 0; i < kDiagnosticTests; ++i)
        c.tests[i] = Checked(kTestBox + i);
    c.all = Checked(kAllTests);
    c.selected = Checked(kSelectedTests);
    c.repeat = Checked(kRepeat);
    c.stopOnFailure = Checked(kStopOnFailure);
    Write(kDiagnosticSettings, EncodeDiagnosticChoices(c));
    QvPMDialog::CleanupWindow();
}

bool QvDiagnosticsDialog::Checked(int id) const {
    return hwnd_ && IsDlgButtonChecked(hwnd_, id) == BST_CHECKED;
}

bool QvDiagnosticsDialog::Named(int n) const { return !GetItemText(kTestBox + n - 1).empty(); }

bool QvDiagnosticsDialog::IsTestSelected(int n) {
    return Named(n) && (Checked(kAllTests) || Checked(kTestBox + n - 1));
}

void QvDiagnosticsDialog::EnableTestBoxes() {
    bool selected = Checked(kSelectedTests);
    for (int n = 1; n <= kDiagnosticTests; ++n)
        EnableItem(kTestBox + n - 1, selected && Named(n));
}

void QvDiagnosticsDialog::CmCancel() {
    if (IsItemEnabled(kStop))
        stopPressed = 1;
    else if (IsItemEnabled(kDone))
        donePressed = 1;
}

void QvDiagnosticsDialog::SetTestName(int n, const std::string &name) {
    SetItemText(kTestBox + n - 1, name);
}
void QvDiagnosticsDialog::SetResult(int n, const std::string &text) { SetItemText(kResult + n - 1, text); }
void QvDiagnosticsDialog::SetPassCount(int n, uint32_t count) {
    SetItemText(kPass + n - 1, std::to_string(count));
}
void QvDiagnosticsDialog::SetFailCount(int n, uint32_t count) {
    SetItemText(kFail + n - 1, std::to_string(count));
}
void QvDiagnosticsDialog::SetDescription(int line, const std::string &text) {
    SetItemText(line ? kLine1 : kLine0, text);
}
bool QvDiagnosticsDialog::RepeatTests() { return Checked(kRepeat); }
bool QvDiagnosticsDialog::StopOnFailure() { return Checked(kStopOnFailure); }

void QvDiagnosticsDialog::SetRunning(bool running) {
    if (!hwnd_)
        return;
    bool focusInside = IsChild(hwnd_, GetFocus()) != FALSE;
    EnableItem(kStart, !running);
    EnableItem(kDone, !running);
    EnableItem(kStop, running);
    SendMessageA(hwnd_, DM_SETDEFID, running ? kStop : kStart, 0);
    for (int id : {kAllTests, kSelectedTests, kRepeat, kStopOnFailure})
        EnableItem(id, !running);
    if (running) {
        for (int n = 1; n <= kDiagnosticTests; ++n)
            EnableItem(kTestBox + n - 1, false);
    } else {
        EnableTestBoxes();
    }
    if (focusInside)
        SetFocus(hwnd_);
}

void QvDiagnosticsDialog::WaitForInput() {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    PumpMessages();
}

int QvDiagnosticsDialog::Ask(DiagnosticBox kind, const std::string &text, const std::string &title) {
    UINT flags = kind == kAskYesNo         ? MB_YESNO | MB_ICONQUESTION
                 : kind == kAskRetryCancel ? MB_RETRYCANCEL | MB_ICONSTOP
                                           : MB_OK | MB_ICONEXCLAMATION;
    return InvokeMessageBox(hwnd_, flags, title.c_str(), text.c_str());
}

void QvDiagnosticsDialog::ReadTerminal() {
    if (QvTerminalWindow *t = GetTerminalWindow())
        t->ReadLinks();
}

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
