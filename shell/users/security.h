// The user system: the start-up user, log-on and log-off, passwords, the lock passwords of
// blocks and the activity journal.
#pragma once
#include <cstdint>
#include <string>

#include "shell/users/user.h"

// A window that owns a dialog (an HWND in the Windows build); null for none.
using ParentWindow = void *;

struct LogonEntry {
    std::string name;      // item 101, up to 49 characters
    std::string password;  // item 100, up to 20 characters
    bool changePassword = false;
};

// The dialogs the user system runs: the Windows build's (passworddlg_win.h), installed at
// start-up, or a test's. Asking for them before one is set is a defect.
class UserDialogs {
public:
    virtual ~UserDialogs();
    // False when cancelled.
    virtual bool Logon(ParentWindow parent, LogonEntry *entry) = 0;
    virtual bool ChangePassword(ParentWindow parent, std::string *password) = 0;
    virtual bool EnterPassword(ParentWindow parent, std::string *password) = 0;
    // The account administration dialogs. True when the list changed, or when OK closed the
    // operator dialog with a new mask in `mask`.
    virtual bool AdministerAccounts(ParentWindow parent) = 0;
    virtual bool EditOperatorMask(ParentWindow parent, uint32_t *mask) = 0;
};
void SetUserDialogs(UserDialogs *dialogs);
UserDialogs &GetUserDialogs();

// Security life cycle.
void StartSecurity();
void RefreshCurrentUser();
void StopSecurity();

// The first listed account that still has the default password, else a new unlisted
// "Default User" of level 3, or of level 0 when the user file could not be read whole.
QvUser *FindStartupUser();
QvUser *SetCurrentUser(QvUser *user);
void LogOffUser(ParentWindow parent, bool forced);
// One journal line: a newline and the text to the server's terminal output while a terminal
// window exists; dropped otherwise.
void LogActivity(const std::string &text);

// The user menu (frame commands 401-405) and their enablers.
bool CanLogOn();
bool IsLoggedOn();
bool IsLoggedOnForPassword();
void LogOn(ParentWindow parent);
void LogOff(ParentWindow parent);
void ChangeCurrentPassword(ParentWindow parent);
void EditUserList(ParentWindow parent);
void EditOperatorPrivileges(ParentWindow parent);

// The account that matched, null when none did, `preset` when cancelled; `changePassword`
// tells whether the box was ticked on OK.
QvUser *RunLogonDialog(ParentWindow parent, QvUser *preset, bool *changePassword = nullptr);
bool RunChangePasswordDialog(ParentWindow parent, std::string *password);
bool RunEnterPasswordDialog(ParentWindow parent, std::string *password);
bool ChangeUserPassword(ParentWindow parent, QvUser *user);

// Lock passwords of blocks. Mode 2 always asks, mode 1 uses the logged-on user's password and
// asks only when needed, mode 0 never asks.
bool QueryLockPassword(std::string *password, ParentWindow parent, int mode);
bool CheckLockPassword(const std::string &lock, ParentWindow parent, int mode);

// The rules of the change-password dialog's OK: 2 to 20 characters, typed twice alike.
constexpr size_t kMinPasswordLength = 2;
constexpr size_t kMaxPasswordLength = 20;
bool IsValidPasswordLength(const std::string &password);
// Null when the two entries make a new password; else the text of the box that refuses them.
const char *CheckNewPassword(const std::string &entry, const std::string &repeat);
extern const char *const kPasswordLengthText;
extern const char *const kPasswordNotConfirmedText;
