/*
 * Puts the port logic behind a real window: button commands go to the logic, which calls back
 * through the private interface to change the controls. Port n maps to a control id by adding n -
 * 1 to the id of the first control, so the ids of each group must be consecutive. The free
 * functions run the dialog modally, alone or as the fallback of the port check.
 */
#include "cinema/serialsv_win.h"

#include "cinema/flashup_win.h"
#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "resources/cinema_ids.h"
#include "resources/dialog_ids.h"

SerialPortDialog::SerialPortDialog(HWND parent, CinemaLink *link, std::string *portName, bool noTest)
    : ui::Dialog(parent, "SERIALPORTDIALOG"), link_(link), logic_(link, *this, portName, noTest) {
    OnCommand(IDOK, [this] { logic_.Ok(); });
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kSerialPort); });
    // n is captured by value, because the handler runs long after the loop variable is gone.
    for (int n = kFirstPort; n <= kLastPort; ++n)
        OnCommand(IDC_SERIAL_TEST1 + n - 1, [this, n] { logic_.TestPort(n); });
}

void SerialPortDialog::SetupWindow() {
    ui::CenterWindow(hwnd_);
    // Runs here and not in the constructor because it sets controls through hwnd_, which must
    // already exist.
    logic_.Setup();
}

void SerialPortDialog::CheckPort(int n, bool checked) {
    // Checking one button clears the others in the range, so at most one port is selected. The
    // range ends at kLastPort.
    if (checked)
        CheckRadioButton(hwnd_, IDC_SERIAL_PORT1, IDC_SERIAL_PORT1 + kLastPort - 1, IDC_SERIAL_PORT1 + n - 1);
    else
        CheckDlgButton(hwnd_, IDC_SERIAL_PORT1 + n - 1, BST_UNCHECKED);
}

bool SerialPortDialog::IsPortChecked(int n) {
    return IsDlgButtonChecked(hwnd_, IDC_SERIAL_PORT1 + n - 1) == BST_CHECKED;
}

void SerialPortDialog::SetPortText(int n, const std::string &text) { SetItemText(IDC_SERIAL_TEXT1 + n - 1, text); }

void SerialPortDialog::EnablePort(int n, bool enable) {
    EnableItem(IDC_SERIAL_PORT1 + n - 1, enable);
    EnableItem(IDC_SERIAL_TEST1 + n - 1, enable);
}

bool SerialPortDialog::AskYesNo(const std::string &text, const std::string &title) {
    return ShowMessageBox(hwnd_, text.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void SerialPortDialog::RunFlashUpgrade(const std::string &portName) {
    RunFlashUpgradeDialog(hwnd_, link_, portName);
}

void SerialPortDialog::RefusePort() {
    MessageBeep(MB_OK);
    ShowMessageBox(hwnd_, kUnacceptablePortText, kUnacceptablePortTitle, MB_OK | MB_ICONEXCLAMATION);
}

bool RunSerialPortDialog(HWND parent, CinemaLink *link, std::string *portName, bool noTest) {
    SerialPortDialog d(parent, link, portName, noTest);
    // The logic has already written the port name by the time the dialog ends with IDOK.
    return d.Execute() == IDOK;
}

bool ChooseProcessorPort(HWND parent, CinemaLink *link, std::string *portName) {
    return RunSerialPortDialog(parent, link, portName, false);
}

bool CheckProcessorPort(HWND parent, CinemaLink *link, std::string *portName) {
    // The dialog receives the checker's working copy, not the caller's string.
    return CheckProcessorPortWith(link, portName, [parent, link](std::string *port) {
        return RunSerialPortDialog(parent, link, port, false);
    });
}

bool CheckStoredProcessorPort(HWND parent, CinemaLink *link, std::string *portName) {
    *portName = ReadProcessorPort();
    if (!CheckProcessorPort(parent, link, portName))
        return false;
    WriteProcessorPort(*portName);
    return true;
}
