// The account administration dialog on its template ADMIN_ACCOUNTS.
#include <windows.h>

#include "foundation/shellhooks.h"
#include "foundation/helpkeys.h"
#include "resources/dialog_ids.h"
#include "shell/users/admindlg.h"
#include "shell/base/beep.h"
#include "shell/users/userdlg.h"
#include "shell/base/wintools_win.h"
#include "resources/users_ids.h"
#include "ui/dialog_win.h"

namespace {

// The list box mirrors the live account list and is filled again after each change. Each row
// carries its account's pointer as item data; a deleted account is still owned by the session, so
// a row cannot point to freed memory before the refill.
class AdminDialog : public ui::Dialog {
public:
    AdminDialog(HWND parent, AccountEditSession *session) : ui::Dialog(parent, "ADMIN_ACCOUNTS"), session_(session) {
        table_.AddCommand(IDC_ADMIN_ACCOUNTS, [this](ui::Message &m) {
            if (m.NotifyCode() == LBN_SELCHANGE)
                EnableButtons();
            return true;
        });
        OnCommand(IDC_ADMIN_NEW, [this] { CmNew(); });
        OnCommand(IDC_ADMIN_EDIT, [this] { CmEdit(); });
        OnCommand(IDC_ADMIN_DELETE, [this] { CmDelete(); });
        OnCommand(IDC_HELP_BUTTON, [] { ShowHelpTopic(helpkey::kAccountAdministration); });
        // OK with nothing changed ends as IDCANCEL, so the caller has one result that means there
        // is something to keep.
        OnCommand(IDOK, [this] { EndModal(session_->changed() ? IDOK : IDCANCEL); });
    }

protected:
    void SetupWindow() override {
        CenterWindow(hwnd_);
        FillList();
    }

private:
    // Resetting the list also drops the selection, so Edit and Delete are disabled until a row is
    // picked again. The current user is read afresh, and a level lowered in this run shortens the
    // list.
    void FillList() {
        HWND list = Item(IDC_ADMIN_ACCOUNTS);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const AccountLine &line : ListVisibleAccounts(GetUserList(), GetCurrentUser())) {
            // LB_ADDSTRING returns the row where the text landed, which in a sorted list need not
            // be the last, or a negative error; the pointer must go to that very row.
            LRESULT i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str()));
            if (i >= 0)
                SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.user));
        }
        EnableButtons();
    }
    QvUser *Selected() const {
        HWND list = Item(IDC_ADMIN_ACCOUNTS);
        LRESULT i = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives LB_ERR, which is negative, when no row is selected.
        if (i < 0)
            return nullptr;
        return reinterpret_cast<QvUser *>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    void EnableButtons() {
        bool any = Selected() != nullptr;
        EnableItem(IDC_ADMIN_EDIT, any);
        EnableItem(IDC_ADMIN_DELETE, any);
    }
    void CmNew() {
        // A null result means no account was made; otherwise the session's list takes over
        // ownership.
        if (auto user = RunNewUserDialog(hwnd_, GetCurrentUser()->level())) {
            session_->Add(std::move(user));
            FillList();
        }
    }
    void CmEdit() {
        QvUser *user = Selected();
        if (!user)
            return ShellBeep();
        // The level is asked for at each call, because an earlier edit may have changed the
        // current user's own account.
        if (RunEditUserDialog(hwnd_, user, GetCurrentUser()->level())) {
            session_->Edited(user);
            FillList();
        }
    }
    void CmDelete() {
        QvUser *user = Selected();
        if (!user)
            return ShellBeep();
        // Delete shows its own refusals and question; after a refusal the list is left alone and
        // the selection stays.
        if (session_->Delete(hwnd_, user))
            FillList();
    }

    // Not owned; the session has to outlive the dialog.
    AccountEditSession *session_;
};

}  // namespace

bool RunAdminDialog(ParentWindow parent) {
    // The New and Edit handlers use the current user without a null check, so the dialog does not
    // open without one.
    if (!GetCurrentUser())
        return false;
    AccountEditSession session(GetUserList());
    // Declared after the session, so it is destroyed first and its session pointer stays valid
    // throughout.
    AdminDialog d(parent ? static_cast<HWND>(parent) : GetMainWindowHandle(), &session);
    if (d.Execute() == IDOK && session.changed()) {
        session.Commit();
        return true;
    }
    session.Rollback();
    return false;
}
