// The account administration dialog: the accounts a supervisor may see, and one run's
// additions, edits and removals, which OK keeps and a cancel takes back.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/users/security.h"
#include "shell/users/user.h"

// The lines of list 101: every account without the default password whose level is not above
// `viewer`'s, as its display text with the level.
struct AccountLine {
    std::string text;
    QvUser *user;
};
std::vector<AccountLine> ListVisibleAccounts(const QvUserList &list, const QvUser *viewer);

// One run of the dialog over the live list. Changes act on the list at once (the current user's
// level may drop while it runs); Rollback puts back the accounts, their order and their fields
// as they were when the run began, so what is saved is what was shown on OK.
class AccountEditSession {
public:
    explicit AccountEditSession(QvUserList &list);
    ~AccountEditSession();
    AccountEditSession(const AccountEditSession &) = delete;
    AccountEditSession &operator=(const AccountEditSession &) = delete;

    void Add(std::unique_ptr<QvUser> user);
    // The refusals and the question of Delete, in boxes; true when the account was removed.
    bool Delete(ParentWindow owner, QvUser *user);
    // After an account's properties closed with OK.
    void Edited(QvUser *user);
    bool changed() const { return changed_; }

    void Commit();
    void Rollback();

private:
    struct Saved {
        QvUser *user;
        std::string name;
        QvPassword password;
        int32_t level;
    };
    QvUserList &list_;
    std::vector<Saved> before_;
    std::vector<std::unique_ptr<QvUser>> removed_;
    bool changed_ = false;
    bool done_ = false;
};

extern const char *const kAdminBoxTitle;  // "User Account Administration"

// Builds and runs the dialog; true when it closed with OK after a change. A cancel (Escape, the
// close box, or OK with nothing changed) leaves the accounts as they were.
bool RunAdminDialog(ParentWindow parent);
