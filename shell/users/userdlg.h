// The account properties dialog: one account's name, level and new random password.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/users/security.h"
#include "shell/users/user.h"

constexpr size_t kMinAccountName = 4;
constexpr size_t kMaxAccountName = 50;
// Name and password are taken at up to 49 characters.
constexpr size_t kAccountFieldTaken = 49;

// The level names from 0 up to the smaller of `maxLevel` and 4: nobody grants above their own.
std::vector<std::string> GrantableLevelNames(int32_t maxLevel);
// One "*" per character of the password.
std::string MaskedPassword(const std::string &password);
// "Name must be at least 4 characters and cannot exceed 50 characters."
std::string AccountNameRuleText();
bool IsValidAccountName(const std::string &name);

// What the dialog holds when OK is pressed.
struct AccountEntry {
    std::string name;      // edit IDC_USER_NAME
    std::string password;  // edit IDC_USER_PASSWORD, taken only with newPassword
    bool newPassword = false;
    int32_t level = -1;    // the selected line, -1 for none
};
// Steps 2-5 of OK on a valid name: a new account is made in `slot` when it is empty; true when
// the name, the password or the level changed.
bool ApplyAccountEntry(std::unique_ptr<QvUser> &slot, QvUser *existing, const AccountEntry &entry);

// The runners; the dialogs live in userdlg_win.cpp. A new account is not yet in any list.
std::unique_ptr<QvUser> RunNewUserDialog(ParentWindow parent, int32_t maxLevel);
bool RunEditUserDialog(ParentWindow parent, QvUser *user, int32_t maxLevel);
