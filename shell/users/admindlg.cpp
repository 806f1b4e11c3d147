/*
 * Lists the accounts a viewer may see and makes one run of edits on the live user list reversible.
 * The session's constructor records each account's fields in list order, and accounts removed
 * during the run are kept alive on the side, so the recorded pointers hold until the run ends.
 * Commit has to be called before the session goes out of scope, because the destructor rolls back
 * a run that is still open.
 */
#include "shell/users/admindlg.h"

#include <algorithm>
#include <map>

#include "foundation/shellhooks.h"
#include "qv/facts.h"

const char *const kAdminBoxTitle = "User Account Administration";

std::vector<AccountLine> ListVisibleAccounts(const QvUserList &list, const QvUser *viewer) {
    std::vector<AccountLine> lines;
    // With no viewer the ceiling drops to LevelNoAccess, so accounts above that level stay out of
    // the list.
    int32_t top = viewer ? viewer->level() : LevelNoAccess;
    for (const auto &u : list)
        if (u->password() != GetDefaultPassword() && u->level() <= top)
            lines.push_back({u->GetDisplayText(true), u.get()});
    return lines;
}

AccountEditSession::AccountEditSession(QvUserList &list) : list_(list) {
    for (const auto &u : list_)
        before_.push_back({u.get(), u->name(), u->password(), u->level()});
}

AccountEditSession::~AccountEditSession() {
    if (!done_)
        Rollback();
}

void AccountEditSession::Add(std::unique_ptr<QvUser> user) {
    list_.push_back(std::move(user));
    changed_ = true;
}

bool AccountEditSession::Delete(ParentWindow owner, QvUser *user) {
    if (user == GetStartupUser()) {
        ShowMessageBox(owner, "You cannot delete the initial user account.", kAdminBoxTitle,
                       kMbOk | kMbIconExclamation);
        return false;
    }
    if (user == GetCurrentUser()) {
        ShowMessageBox(owner, "You cannot delete your own account.", kAdminBoxTitle, kMbOk | kMbIconExclamation);
        return false;
    }
    std::string question = "Are you sure you want to remove \"" + user->name() + "\"?";
    if (ShowMessageBox(owner, question.c_str(), kAdminBoxTitle, kMbYesNo | kMbIconQuestion) != kIdYes)
        return false;
    // That very account, by identity: names need not be unique.
    auto it = std::find_if(list_.begin(), list_.end(), [user](const auto &u) { return u.get() == user; });
    if (it == list_.end())
        return false;
    // Ownership moves out before the erase, which would otherwise destroy an account that before_
    // still points to.
    removed_.push_back(std::move(*it));
    list_.erase(it);
    changed_ = true;
    return true;
}

// The fields are already changed when this is called; the current user is refreshed at once so
// that mode and menus follow a new level.
void AccountEditSession::Edited(QvUser *user) {
    changed_ = true;
    if (user == GetCurrentUser())
        RefreshCurrentUser();
}

void AccountEditSession::Commit() {
    // The removed accounts are destroyed here, so no pointer to them may be used after a commit.
    removed_.clear();
    done_ = true;
}

void AccountEditSession::Rollback() {
    done_ = true;
    // Both lists are pooled by address so that walking before_ restores the old order. Starting
    // from A, B, with A deleted and C added, the pool holds A, B and C; the list becomes A, B
    // again and C is left to be freed.
    std::map<QvUser *, std::unique_ptr<QvUser>> owned;
    for (auto &u : list_)
        owned[u.get()] = std::move(u);
    for (auto &u : removed_)
        owned[u.get()] = std::move(u);
    list_.clear();
    removed_.clear();
    bool currentTouched = false;
    for (const Saved &s : before_) {
        auto it = owned.find(s.user);
        if (it == owned.end())
            continue;
        QvUser *u = it->second.get();
        // The comparison has to come before the setters below overwrite the edited values.
        if (u == GetCurrentUser() && (u->level() != s.level || u->name() != s.name))
            currentTouched = true;
        u->SetName(s.name);
        u->SetPassword(s.password);
        u->SetLevel(s.level);
        list_.push_back(std::move(it->second));
        owned.erase(it);
    }
    // What is left was added in this run.
    owned.clear();
    if (currentTouched)
        RefreshCurrentUser();
}
