// The account properties dialog on its template USER_PROPERTIES.
#include <windows.h>

#include "foundation/shellhooks.h"
#include "foundation/helpkeys.h"
#include "qv/facts.h"
#include "resources/dialog_ids.h"
#include "shell/users/userdlg.h"
#include "shell/base/wintools_win.h"
#include "resources/users_ids.h"
#include "ui/dialog_win.h"

namespace {

// With existing_ null the dialog makes a new account in *slot_, otherwise it edits existing_ in
// place. Both are borrowed and must outlive the dialog.
class UserDialog : public ui::Dialog {
public:
    UserDialog(HWND parent, std::unique_ptr<QvUser> *slot, QvUser *existing, int32_t maxLevel)
        : ui::Dialog(parent, "USER_PROPERTIES"), slot_(slot), existing_(existing), maxLevel_(maxLevel) {
        OnCommand(IDC_USER_NEW_PASSWORD, [this] { NewPassword(); });
        OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kAccountProperties); });
        OnCommand(IDOK, [this] { CmOk(); });
    }

protected:
    void SetupWindow() override {
        CenterWindow(hwnd_);
        FillLevelCombo();
        if (existing_) {
            SetItemText(IDC_USER_NAME, existing_->name());
            SetItemText(IDC_USER_PASSWORD, MaskedPassword(existing_->password()));
            // The lines must be there before one is selected. A level above maxLevel has no line,
            // so nothing is selected, CmOk reads -1 and the account keeps its level.
            SendMessageA(Item(IDC_USER_LEVEL), CB_SETCURSEL, static_cast<WPARAM>(existing_->level()), 0);
        } else {
            NewPassword();
            SendMessageA(Item(IDC_USER_LEVEL), CB_SETCURSEL, LevelNoAccess, 0);
        }
    }

private:
    void FillLevelCombo() {
        // The line index is later used as the level, so the combo box must keep the order in which
        // the names are added.
        for (const std::string &name : GrantableLevelNames(maxLevel_))
            SendMessageA(Item(IDC_USER_LEVEL), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    void NewPassword() {
        SetItemText(IDC_USER_PASSWORD, QvPassword::MakeRandom(4));
        newPassword_ = true;
    }
    void CmOk() {
        AccountEntry entry;
        // The limit lies above the 50 characters allowed, so that an overlong name reaches the
        // check and is refused instead of being cut to a valid length.
        entry.name = GetItemText(IDC_USER_NAME, static_cast<int>(kMaxAccountName) + 2);
        if (!IsValidAccountName(entry.name)) {
            ShowMessageBox(hwnd_, AccountNameRuleText().c_str(), "Edit User Properties", kMbOk | kMbIconExclamation);
            return;
        }
        entry.newPassword = newPassword_;
        // Until NewPassword has run, the field of an existing account shows only asterisks, which
        // must not be stored as its password.
        if (newPassword_)
            entry.password = GetItemText(IDC_USER_PASSWORD, static_cast<int>(kAccountFieldTaken) + 1);
        entry.level = static_cast<int32_t>(SendMessageA(Item(IDC_USER_LEVEL), CB_GETCURSEL, 0, 0));
        // OK without a change ends as IDCANCEL, so RunEditUserDialog returns true only when the
        // account was altered.
        EndModal(ApplyAccountEntry(*slot_, existing_, entry) ? IDOK : IDCANCEL);
    }

    std::unique_ptr<QvUser> *slot_;
    QvUser *existing_;
    int32_t maxLevel_;
    bool newPassword_ = false;
};

HWND Owner(ParentWindow parent) { return parent ? static_cast<HWND>(parent) : GetMainWindowHandle(); }

}  // namespace

std::unique_ptr<QvUser> RunNewUserDialog(ParentWindow parent, int32_t maxLevel) {
    std::unique_ptr<QvUser> slot;
    UserDialog d(Owner(parent), &slot, nullptr, maxLevel);
    // A new account starts with an empty name, so a valid name counts as a change and OK gives
    // IDOK.
    if (d.Execute() != IDOK)
        return nullptr;
    return slot;
}

bool RunEditUserDialog(ParentWindow parent, QvUser *user, int32_t maxLevel) {
    if (!user)
        return false;
    // CmOk dereferences the slot pointer in either mode, so an edit needs one too; it stays empty
    // because the user is given.
    std::unique_ptr<QvUser> unused;
    UserDialog d(Owner(parent), &unused, user, maxLevel);
    return d.Execute() == IDOK;
}
