// The log-on dialog and the two password dialogs (templates in resources/users.rc).
#pragma once
#include <string>

#include "resources/users_ids.h"
#include "shell/users/security.h"
#include "ui/dialog_win.h"

class QvLogonDialog : public ui::Dialog {
public:
    QvLogonDialog(HWND parent, LogonEntry *result);

protected:
    void SetupWindow() override;

private:
    LogonEntry *result_;
};

class PasswordDialog : public ui::Dialog {
public:
    PasswordDialog(HWND parent, const char *templateName, const char *helpKeyword, std::string *result);

    // Up to 28 characters of an item.
    std::string GetItemText(int id) const { return ui::Dialog::GetItemText(id, 29); }
    static bool IsValidLength(const std::string &password) { return IsValidPasswordLength(password); }
    // The refusal box for a text; Retry empties the entries and keeps the dialog, Cancel closes it.
    void Refuse(const char *text);
    void ClearFields();

protected:
    void SetupWindow() override;
    std::string *result_;
};

class ChangePasswordDialog : public PasswordDialog {
public:
    ChangePasswordDialog(HWND parent, std::string *result);
};

class EnterPasswordDialog : public PasswordDialog {
public:
    EnterPasswordDialog(HWND parent, std::string *result);
};

// The Windows dialogs of the user system.
UserDialogs &GetWinUserDialogs();
