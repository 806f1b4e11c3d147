/*
 * Runs the log-on and password dialogs and offers them, along with account administration and
 * operator privileges, through one UserDialogs object. The log-on and password dialogs write their
 * result through the caller's pointer in the OK handler, just before EndModal, so a cancel leaves
 * it as it was. PasswordDialog holds the help, focus and refusal behaviour, and the classes
 * derived from it add their own OK handler.
 */
#include "shell/users/passworddlg_win.h"

#include "foundation/helpkeys.h"
#include "foundation/shellhooks.h"
#include "resources/dialog_ids.h"
#include "shell/users/admindlg.h"
#include "shell/users/authdlg.h"
#include "shell/base/wintools_win.h"

QvLogonDialog::QvLogonDialog(HWND parent, LogonEntry *result) : ui::Dialog(parent, "LOGONDIALOG"), result_(result) {
    OnCommand(IDOK, [this] {
        // The size passed is one more than the characters that come back: 50 allows 49 for the
        // name, and 21 allows 20, which is kMaxPasswordLength.
        result_->name = ui::Dialog::GetItemText(IDC_LOGON_NAME, 50);
        result_->password = ui::Dialog::GetItemText(IDC_LOGON_PASSWORD, 21);
        result_->changePassword = IsDlgButtonChecked(hwnd_, IDC_LOGON_CHANGE) == BST_CHECKED;
        EndModal(IDOK);
    });
    OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kLogOn); });
}

void QvLogonDialog::SetupWindow() { CenterWindow(hwnd_); }

PasswordDialog::PasswordDialog(HWND parent, const char *templateName, const char *helpKeyword, std::string *result)
    : ui::Dialog(parent, templateName), result_(result) {
    // The handler runs long after the constructor has returned, so it captures a copy of the text
    // instead of the caller's pointer.
    std::string keyword = helpKeyword;
    OnCommand(IDC_HELP_BUTTON, [this, keyword] {
        // The dialog gets back, with its activation, the focus it had when the help took it:
        // the password, so that what is typed next goes there and not to Help.
        SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd_, IDC_PASSWORD_ENTRY)), TRUE);
        ShowHelpTopic(keyword.c_str());
    });
}

void PasswordDialog::SetupWindow() { CenterWindow(hwnd_); }

void PasswordDialog::ClearFields() {
    SetItemText(IDC_PASSWORD_ENTRY, "");
    SetItemText(IDC_PASSWORD_REPEAT, "");
    // The next typing starts the new password again, wherever the focus was.
    SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd_, IDC_PASSWORD_ENTRY)), TRUE);
}

// Returns after either answer, and on Cancel the dialog is already ending, so an OK handler must
// leave right after this call.
void PasswordDialog::Refuse(const char *text) {
    if (ShowMessageBox(hwnd_, text, "Change Password", MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY)
        ClearFields();
    else
        EndModal(IDCANCEL);
}

ChangePasswordDialog::ChangePasswordDialog(HWND parent, std::string *result)
    : PasswordDialog(parent, "CHANGE_PASSWORD", helpkey::kChangePassword, result) {
    OnCommand(IDOK, [this] {
        // This is the base class's reader with its limit of 28, above the 20 allowed. An entry of
        // 25 characters arrives as 25 and is refused, where a limit of 20 would have cut it short
        // unnoticed.
        std::string entry = GetItemText(IDC_PASSWORD_ENTRY);
        if (!IsValidLength(entry))
            return Refuse(kPasswordLengthText);
        // Length was tested first, so a short entry with a different repeat gets the length text
        // and not this one.
        if (GetItemText(IDC_PASSWORD_REPEAT) != entry)
            return Refuse(kPasswordNotConfirmedText);
        *result_ = entry;
        EndModal(IDOK);
    });
}

EnterPasswordDialog::EnterPasswordDialog(HWND parent, std::string *result)
    : PasswordDialog(parent, "ENTER_PASSWORD", helpkey::kEnterPassword, result) {
    // No length rule applies here; the text is returned as typed and the caller compares it.
    OnCommand(IDOK, [this] {
        *result_ = GetItemText(IDC_PASSWORD_ENTRY);
        EndModal(IDOK);
    });
}

namespace {

// Without a parent the main window owns the dialog.
HWND Owner(ParentWindow parent) { return parent ? static_cast<HWND>(parent) : GetMainWindowHandle(); }

// Holds no state of its own: each password or log-on call builds its dialog on the stack, and true
// means it closed with OK.
class WinUserDialogs : public UserDialogs {
public:
    bool Logon(ParentWindow parent, LogonEntry *entry) override {
        QvLogonDialog d(Owner(parent), entry);
        return d.Execute() == IDOK;
    }
    bool ChangePassword(ParentWindow parent, std::string *password) override {
        ChangePasswordDialog d(Owner(parent), password);
        return d.Execute() == IDOK;
    }
    bool EnterPassword(ParentWindow parent, std::string *password) override {
        EnterPasswordDialog d(Owner(parent), password);
        return d.Execute() == IDOK;
    }
    bool AdministerAccounts(ParentWindow parent) override { return RunAdminDialog(parent); }
    bool EditOperatorMask(ParentWindow parent, uint32_t *mask) override { return RunAuthorizationDialog(parent, mask); }
};

// A static object, so the raw pointer kept by SetUserDialogs stays valid while the program runs.
WinUserDialogs g_winDialogs;

}  // namespace

UserDialogs &GetWinUserDialogs() { return g_winDialogs; }
