/*
 * Tracks who is using the program: a start-up user chosen when security starts, and a current user
 * that log-on and log-off switch. Switches go through SetCurrentUser, which brings the status
 * pane, journal, view mode and menus into line. Before a log-on is matched or an account is
 * edited, the list is updated from the user file, which can itself log the current user off. The
 * dialogs have to be installed with SetUserDialogs before anything here asks for input.
 */
#include "shell/users/security.h"

#include <algorithm>
#include <vector>

#include "document/view.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"
#include "shell/base/beep.h"
#include "shell/base/shellsettings.h"
#include "shell/users/usermenus.h"
#include "shell/users/journal.h"
#include "shell/users/userfile.h"

const char *const kPasswordLengthText = "Password must be at least 2 characters and cannot exceed 20 characters.";
const char *const kPasswordNotConfirmedText = "Password not confirmed.";

namespace {

// Not owned; the object installed has to outlive its use here.
UserDialogs *g_dialogs = nullptr;
// The start-up user when it is not an account of the list.
std::unique_ptr<QvUser> g_unlistedStartup;

// Takes the view out of editing; SetCurrentUser calls this for a user without the designer
// privilege.
void HoldControlMode() {
    // Before the view class exists there is no editor mode to change.
    if (GetViewShell())
        QvView::SetActiveMode(MODE_GESTURE);
}

bool IsIn(const std::vector<QvUser *> &users, const QvUser *user) {
    return std::find(users.begin(), users.end(), user) != users.end();
}

// The accounts as the user file now holds them, when another console changed it since this
// one read or wrote it: a log-on, and every change of an account, go by the file, not by what
// was read at start-up. A logged-on user whose account it removed or changed is logged off
// first (true is returned then); a start-up account it removed gives way to the one a fresh
// start would take.
bool TakeUsersFromFile(ParentWindow parent) {
    std::vector<QvUser *> gone;
    if (!FindUserFileChange(&gone))
        return false;
    bool loggedOff = false;
    QvUser *current = GetCurrentUser();
    if (current && current != GetStartupUser() && IsIn(gone, current)) {
        const std::string name = current->name();
        // The log-off writes the account's name to the journal, so it comes before
        // TakeUserFileChange updates the list.
        LogOffUser(parent, true);
        loggedOff = true;
        ShowMessageBox(parent,
                       ("The account \"" + name + "\" was removed or changed in the user password file " +
                        GetUsersFilePath() + " by another program: it has been logged off.")
                           .c_str(),
                       nullptr, kMbOk | kMbIconExclamation);
    }
    const bool startupGone = IsIn(gone, GetStartupUser());
    // Read after the forced log-off above, which makes the start-up user current. If both accounts
    // are gone, the user logged off therefore ends up on the newly found start-up user.
    const bool startupCurrent = GetCurrentUser() == GetStartupUser();
    if (startupGone) {
        // The pointers are cleared before the list changes, so that none is left pointing to an
        // account that goes with it.
        SetStartupUserPointer(nullptr);
        if (startupCurrent)
            SetCurrentUserPointer(nullptr);
    }
    TakeUserFileChange();
    if (startupGone) {
        SetStartupUserPointer(FindStartupUser());
        // A logged-on user whose account is still there stays current; passing the same pointer
        // again just refreshes the mode and menus.
        SetCurrentUser(startupCurrent ? GetStartupUser() : GetCurrentUser());
    }
    return loggedOff;
}

}  // namespace

UserDialogs::~UserDialogs() = default;

void SetUserDialogs(UserDialogs *dialogs) { g_dialogs = dialogs; }
UserDialogs &GetUserDialogs() {
    QV_REQUIRE(g_dialogs != nullptr, "the user dialogs (SetUserDialogs)");
    return *g_dialogs;
}

bool IsValidPasswordLength(const std::string &password) {
    return password.size() >= kMinPasswordLength && password.size() <= kMaxPasswordLength;
}

// Length is checked before the repeat: "a" typed twice gives the length text, "abc" with "abd" the
// not-confirmed text, and "abc" twice gives null.
const char *CheckNewPassword(const std::string &entry, const std::string &repeat) {
    if (!IsValidPasswordLength(entry))
        return kPasswordLengthText;
    if (repeat != entry)
        return kPasswordNotConfirmedText;
    return nullptr;
}

void LogActivity(const std::string &text) { SendToTerminal("\n" + text); }

QvUser *FindStartupUser() {
    const std::string &def = GetDefaultPassword();
    // The first match in list order wins, so the order of the accounts decides when several still
    // have the default password.
    for (const auto &u : GetUserList())
        if (u->password() == def)
            return u.get();
    // A damaged user file grants nothing to an account it does not hold.
    int32_t level = IsUserFileDamaged() ? LevelNoAccess : LevelDesigner;
    // The assignment frees an earlier unlisted user, so no pointer to that one may still be in
    // use.
    g_unlistedStartup = std::make_unique<QvUser>("Default User", QvPassword(def), level);
    return g_unlistedStartup.get();
}

// The comparisons need the former current user, so they come before the pointer is replaced; the
// privilege check and the menus come after it and go by the new one. Passing the user who is
// already current writes no journal line, which is what makes this usable as a refresh.
QvUser *SetCurrentUser(QvUser *user) {
    // A refusal shown for the user before stands no more for the next one.
    if (user && GetCurrentUser() && user != GetCurrentUser())
        SetStatusText(kProgressPane, "Ready", 0);
    // The start-up user counts as nobody logged on: the user pane is emptied and no log-on is
    // written.
    if (user && user == GetStartupUser()) {
        SetStatusText(kUserPane, nullptr, 0);
    } else if (user && user != GetCurrentUser()) {
        SetStatusText(kUserPane, user->GetDisplayText(false).c_str(), 0);
        LogActivity(user->name() + " - Logged ON");
    }
    SetCurrentUserPointer(user);
    if (!HasPrivilege(PrivilegeDesigner))
        HoldControlMode();
    RebuildMenuBars();
    return user;
}

void StartSecurity() {
    LogActivity(">>> System coming up");
    LoadOperatorPrivileges();
    LoadUsers();
    // The accounts must be loaded by now, and the start-up pointer set before SetCurrentUser,
    // which compares against it to tell this from a log-on.
    SetStartupUserPointer(FindStartupUser());
    SetCurrentUser(GetStartupUser());
}

// Used after the current account's level or name changed, to apply the new privileges without a
// journal entry.
void RefreshCurrentUser() { SetCurrentUser(GetCurrentUser()); }

void StopSecurity() {
    LogActivity("<<< System going down");
    g_unlistedStartup.reset();
    // Both pointers are cleared before the list is emptied, since they may point into it.
    SetStartupUserPointer(nullptr);
    SetCurrentUserPointer(nullptr);
    GetUserList().clear();
    ForgetUserFileState();
}

void LogOffUser(ParentWindow, bool forced) {
    // Written before the switch, while the user who leaves is still the current one.
    if (QvUser *u = GetCurrentUser())
        LogActivity(u->name() + (forced ? " - Forced log OFF" : " - Logged OFF"));
    SetCurrentUser(GetStartupUser());
}

// With someone logged on, another log-on is allowed only under kLogoffOnLogon; LogOn then forces
// the former user off.
bool CanLogOn() { return GetCurrentUser() == GetStartupUser() || Read(kLogoffOnLogon); }
bool IsLoggedOn() { return IsUserLoggedOn(); }
bool IsLoggedOnForPassword() { return IsUserLoggedOn(); }

QvUser *RunLogonDialog(ParentWindow parent, QvUser *preset, bool *changePassword) {
    LogonEntry entry;
    bool ok = GetUserDialogs().Logon(parent, &entry);
    if (changePassword)
        *changePassword = ok && entry.changePassword;
    // A cancel returns before the file is read, so the caller's preset cannot have been dropped
    // from the list meanwhile.
    if (!ok)
        return preset;
    // Done after the dialog closes, so changes written while it stood open count for the match.
    TakeUsersFromFile(parent);
    return FindUser(GetUserList(), entry.name, entry.password);
}

bool RunChangePasswordDialog(ParentWindow parent, std::string *password) {
    // The entry goes to a local first, so a cancel leaves the caller's password untouched.
    std::string p;
    if (!GetUserDialogs().ChangePassword(parent, &p))
        return false;
    *password = p;
    return true;
}

bool RunEnterPasswordDialog(ParentWindow parent, std::string *password) {
    std::string p;
    if (!GetUserDialogs().EnterPassword(parent, &p))
        return false;
    *password = p;
    return true;
}

// Changes the account in memory alone; LogOn and ChangeCurrentPassword call SaveUsers when this
// returns true.
bool ChangeUserPassword(ParentWindow parent, QvUser *user) {
    std::string p;
    if (!user || !RunChangePasswordDialog(parent, &p))
        return false;
    user->SetPassword(p);
    return true;
}

void LogOn(ParentWindow parent) {
    if (!CanLogOn())
        return;
    bool change = false;
    // The current user is the preset, so a cancel comes back as that same user and ends below
    // without a change.
    QvUser *result = RunLogonDialog(parent, GetCurrentUser(), &change);
    // Cancelling the password change skips the save but not the log-on, which goes on with the old
    // password.
    if (change && result && ChangeUserPassword(parent, result))
        SaveUsers();
    if (!result) {
        ShellBeep(kDefaultBeep);
        LogActivity("Failed log on attempt!");
        return;
    }
    if (result == GetCurrentUser())
        return;
    // The former user is logged off first, so the journal shows the forced log-off ahead of the
    // new log-on.
    if (IsUserLoggedOn())
        LogOffUser(parent, true);
    SetCurrentUser(result);
}

void LogOff(ParentWindow parent) {
    if (IsLoggedOn())
        LogOffUser(parent, false);
}

void ChangeCurrentPassword(ParentWindow parent) {
    // When the file update logged the user off, the current user is now the start-up user, whose
    // password must not be changed in their place.
    if (!IsLoggedOnForPassword() || TakeUsersFromFile(parent))
        return;
    if (ChangeUserPassword(parent, GetCurrentUser()))
        SaveUsers();
}

void EditUserList(ParentWindow parent) {
    if (!CanEditUserList())
        return;
    // The right is tested again because the update may have put another start-up user, with a
    // lower level, in place of the current one.
    if (TakeUsersFromFile(parent) || !CanEditUserList())
        return;
    LogActivity(GetCurrentUser()->name() + " - Editing user database");
    if (GetUserDialogs().AdministerAccounts(parent))
        SaveUsers();
}

void EditOperatorPrivileges(ParentWindow parent) {
    if (!CanEditOperatorPrivileges())
        return;
    uint32_t mask = GetOperatorPrivileges();
    if (GetUserDialogs().EditOperatorMask(parent, &mask)) {
        SetOperatorPrivileges(mask);
        SaveOperatorPrivileges();
    }
}

// Gets the password for a new lock; false leaves the caller's string alone. With a user logged on,
// modes 0 and 1 take that user's password without asking. With nobody logged on, mode 1 asks if
// there is a parent window, and mode 0 fails.
bool QueryLockPassword(std::string *password, ParentWindow parent, int mode) {
    if (mode == 2)
        return parent && RunChangePasswordDialog(parent, password);
    if (!IsUserLoggedOn())
        return mode == 1 && parent && RunChangePasswordDialog(parent, password);
    *password = GetCurrentUser()->password();
    return true;
}

// In modes 0 and 1 a logged-on user whose own password equals the lock passes without a dialog.
// With lock "abc" and a user password "xyz", mode 0 fails at once, while mode 1 asks and passes if
// "abc" is typed.
bool CheckLockPassword(const std::string &lock, ParentWindow parent, int mode) {
    std::string typed;
    bool asked = false;
    if (mode == 2) {
        asked = RunEnterPasswordDialog(parent, &typed);
    } else {
        if (IsUserLoggedOn() && GetCurrentUser()->password() == lock)
            return true;
        asked = mode == 1 && parent && RunEnterPasswordDialog(parent, &typed);
    }
    // A cancelled or unasked dialog counts as a failure even when the lock is empty and would
    // equal the untouched text.
    if (!asked || typed != lock)
        return false;
    // The refusal of an earlier wrong password stands no more.
    SetStatusText(kProgressPane, "Ready", 0);
    return true;
}
