/*
 * Keeps the account dialog's rules apart from its window: the levels on offer, the length of a
 * name and the transfer of an entry into an account. ApplyAccountEntry does not check the name's
 * length itself, so IsValidAccountName has to come first.
 */
#include "shell/users/userdlg.h"

#include <algorithm>

std::vector<std::string> GrantableLevelNames(int32_t maxLevel) {
    std::vector<std::string> names;
    // Names go in from level 0 upwards, so an index in the result is the level itself. A negative
    // maxLevel gives an empty list.
    for (int32_t l = LevelNoAccess; l <= std::min<int32_t>(maxLevel, LevelSuperUser); ++l)
        names.push_back(GetUserLevelName(l));
    return names;
}

std::string MaskedPassword(const std::string &password) { return std::string(password.size(), '*'); }

std::string AccountNameRuleText() {
    return "Name must be at least " + std::to_string(kMinAccountName) + " characters and cannot exceed " +
           std::to_string(kMaxAccountName) + " characters.";
}

bool IsValidAccountName(const std::string &name) {
    return name.size() >= kMinAccountName && name.size() <= kMaxAccountName;
}

bool ApplyAccountEntry(std::unique_ptr<QvUser> &slot, QvUser *existing, const AccountEntry &entry) {
    QvUser *user = existing;
    if (!user) {
        if (!slot)
            slot = std::make_unique<QvUser>();
        user = slot.get();
    }
    bool changed = false;
    std::string name = entry.name.substr(0, kAccountFieldTaken);
    if (name != user->name()) {
        user->SetName(name);
        changed = true;
    }
    if (entry.newPassword) {
        user->SetPassword(entry.password.substr(0, kAccountFieldTaken));
        changed = true;
    }
    // A level of -1 keeps the one the account has, which is 0 for a new account.
    if (entry.level >= 0 && entry.level != user->level()) {
        user->SetLevel(entry.level);
        changed = true;
    }
    return changed;
}
