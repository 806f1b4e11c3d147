// The account administration dialogs on their templates: a supervisor adds an account that logs
// on after a restart; a cancelled run keeps the old accounts; the operator privileges.
#include "tests/shell/shellfixture.h"

#include "resources/users_ids.h"
#include "shell/users/authdlg.h"
#include "shell/users/passworddlg_win.h"
#include "tests/shell/dialogdriver_win.h"
#include "tests/support/wait_win.h"

namespace {

using namespace dialog_driver;

// Works the real Windows dialogs by script and checks what they leave in the user list and its
// file. A DialogDriver gets a dialog's title and the steps to take in it, and must exist before
// the call that opens the dialog, since that call returns only when the dialog closes. What the
// steps see goes into captured locals, which are checked afterwards. Stopping and starting
// security reads the accounts from the file again, which tells a stored change from one held in
// memory.
class AdminDialogs : public SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        SetKey("SecurityFileCreated", "True");
        GetUserList().push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelOperator));
        GetUserList().push_back(std::make_unique<QvUser>("Sam Supervisor", QvPassword("Sam1"), LevelSupervisor));
        GetUserList().push_back(std::make_unique<QvUser>("Olga Operator", QvPassword("Olga1"), LevelOperator));
        // The accounts are saved and loaded again, so the tests start from a list that came from
        // the file. Pointers taken before the restart must not be used after it.
        ASSERT_TRUE(SaveUsers());
        StopSecurity();
        StartSecurity();
        // Has to come before the log-on below, which is typed into the real dialog.
        SetUserDialogs(&GetWinUserDialogs());
        LogOnAs("Sam Supervisor", "Sam1");
        ASSERT_EQ(GetCurrentUser(), Listed("Sam Supervisor"));
    }
    void LogOnAs(const std::string &name, const std::string &password) {
        // The strings are captured by value, so the steps hold their own copies.
        DialogDriver d("Log On", [name, password](HWND dlg) {
            Type(dlg, IDC_LOGON_NAME, name.c_str());
            Type(dlg, IDC_LOGON_PASSWORD, password.c_str());
            Press(dlg, IDOK);
        });
        LogOn(nullptr);
    }
    static std::vector<std::string> ListBoxLines(HWND dlg, int id) {
        std::vector<std::string> lines;
        HWND list = GetDlgItem(dlg, id);
        LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            // LB_GETTEXT takes no buffer size, so the buffer must hold the longest line: a name of
            // 50 characters, " - " and a level name of 10 make 63, plus the terminator.
            char buf[128] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)buf);
            lines.push_back(buf);
        }
        return lines;
    }
};

TEST_F(AdminDialogs, ASupervisorAddsAnAccountThatLogsOnAfterARestart) {
    std::string password;
    std::vector<std::string> shown, levels;
    // Both flags start at the value that fails the checks, so steps that never run or stop early
    // cannot pass.
    bool passwordEnabled = false, typedOver = true;
    DialogDriver d("Account Administration", [&](HWND admin) {
        shown = ListBoxLines(admin, IDC_ADMIN_ACCOUNTS);
        Press(admin, IDC_ADMIN_NEW);
        HWND props = WaitFor("Account Properties");
        if (!props)
            return;
        // The password is made by the dialog, so it has to be read here for the log-on after the
        // restart.
        password = Text(props, IDC_USER_PASSWORD);
        // The administrator reads it out: drawn as text, not greyed, and typing leaves it.
        HWND field = GetDlgItem(props, IDC_USER_PASSWORD);
        passwordEnabled = IsWindowEnabled(field) != 0;
        // Sent, not posted: the field has handled the key by the time its text is read again.
        SendMessageA(field, WM_CHAR, 'z', 0);
        typedOver = Text(props, IDC_USER_PASSWORD) != password;
        Snap(props, "shell-account-properties.bmp");
        HWND combo = GetDlgItem(props, IDC_USER_LEVEL);
        for (LRESULT i = 0; i < SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
            char buf[64] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)buf);
            levels.push_back(buf);
        }
        Type(props, IDC_USER_NAME, "Nina Newcomer");
        // The index in the combo box equals the level, because the names start at "No Access",
        // level 0; Operator is index 1.
        SendMessageA(combo, CB_SETCURSEL, LevelOperator, 0);
        Press(props, IDOK);
        // The properties dialog must be gone before OK is pressed in its parent, or the run could
        // end before the new account is handed over.
        WaitGone(props);
        Press(admin, IDOK);
    });
    EditUserList(nullptr);
    // "Default User" is missing although its level is only Operator: its default password hides
    // it.
    EXPECT_EQ(shown, (std::vector<std::string>{"Sam Supervisor - Supervisor", "Olga Operator - Operator"}));
    EXPECT_EQ(levels, (std::vector<std::string>{"No Access", "Operator", "Supervisor"}));
    ASSERT_EQ(password.size(), 4u);
    EXPECT_TRUE(passwordEnabled);
    EXPECT_FALSE(typedOver);
    for (char c : password)
        EXPECT_TRUE(c >= 'a' && c <= 'y') << password;

    // Only an account that reached the file survives this, so the log-on below also proves that
    // the shown password was the one stored.
    StopSecurity();
    StartSecurity();
    ASSERT_NE(Listed("Nina Newcomer"), nullptr);
    LogOnAs("Nina Newcomer", password);
    EXPECT_EQ(GetCurrentUser(), Listed("Nina Newcomer"));
    EXPECT_EQ(GetCurrentUser()->level(), LevelOperator);
}

TEST_F(AdminDialogs, EscapeAndTheCloseBoxKeepTheOldAccounts) {
    BoxAnswer() = IDYES;
    for (bool escape : {true, false}) {
        DialogDriver d("Account Administration", [escape](HWND admin) {
            HWND list = GetDlgItem(admin, IDC_ADMIN_ACCOUNTS);
            // Row 1 of the dialog is not index 1 of the user list: with "Default User" hidden, Sam
            // is row 0 and Olga row 1.
            SendMessageA(list, LB_SETCURSEL, 1, 0);  // Olga Operator
            Press(admin, IDC_ADMIN_DELETE);
            // The removal must have happened before the dialog is cancelled, or there would be
            // nothing to take back. The rows go from two to one.
            WaitUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; }, 5000);
            if (escape) {
                SetForegroundWindow(admin);
                // Posted so that it passes through the dialog's message loop, where Escape is
                // turned into IDCANCEL; a sent message would go straight to the list box.
                PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
            } else {
                PostMessageA(admin, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        });
        EditUserList(nullptr);
        ASSERT_NE(Listed("Olga Operator"), nullptr) << escape;
        // Three again, as the hidden default account counts too. The second pass needs Olga back
        // in order to delete her again.
        EXPECT_EQ(GetUserList().size(), 3u);
    }
    // One question per pass, so cancelling itself asks nothing.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "Are you sure you want to remove \"Olga Operator\"?");
    StopSecurity();
    StartSecurity();
    EXPECT_NE(Listed("Olga Operator"), nullptr);
}

TEST_F(AdminDialogs, OperatorPrivilegesStoreTheTickedBitsOnly) {
    std::vector<std::string> texts;
    DialogDriver d("Operator Privileges", [&texts](HWND dlg) {
        for (int id = IDC_AUTH_BIT0; id < IDC_AUTH_BIT0 + kOperatorBitRows; ++id)
            texts.push_back(Text(dlg, id));
        Snap(dlg, "shell-operator-privileges.bmp");
        // BM_SETCHECK sends the dialog no click, so the mask has to come from the boxes as they
        // stand at OK. Every box is set, since row 0 starts ticked from bit 0 of the mask; only
        // rows 1 and 6 stay on.
        for (int id = IDC_AUTH_BIT0; id < IDC_AUTH_BIT0 + kOperatorBitRows; ++id) {
            bool tick = id == IDC_AUTH_BIT0 + 1 || id == IDC_AUTH_BIT0 + 6;
            SendMessageA(GetDlgItem(dlg, id), BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        Press(dlg, IDOK);
    });
    // Bit 31 has no box, so OK must drop it instead of carrying it over.
    uint32_t mask = 0x80000001u;
    EXPECT_TRUE(RunAuthorizationDialog(nullptr, &mask));
    EXPECT_EQ(mask, PrivilegeCloseApplication | PrivilegeHelp);
    EXPECT_EQ(texts.front(), "Access control mode.");
    EXPECT_EQ(texts.back(), "Access the online help system.");
    DialogDriver cancel("Operator Privileges", [](HWND dlg) {
        SendMessageA(GetDlgItem(dlg, IDC_AUTH_BIT0), BM_SETCHECK, BST_CHECKED, 0);
        Press(dlg, IDCANCEL);
    });
    // Row 0 was ticked before the cancel, so the caller's mask would have gained control mode if
    // the dialog wrote to it before OK.
    EXPECT_FALSE(RunAuthorizationDialog(nullptr, &mask));
    EXPECT_EQ(mask, PrivilegeCloseApplication | PrivilegeHelp);
}

}  // namespace
