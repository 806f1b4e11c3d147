// The log-on and password dialogs on their templates, filled in and confirmed as a person would.
#include "tests/shell/shellfixture.h"

#include "resources/dialog_ids.h"
#include "resources/users_ids.h"
#include "shell/users/passworddlg_win.h"
#include "tests/shell/dialogdriver_win.h"
#include "tests/support/wait_win.h"

namespace {

using namespace dialog_driver;

// Runs the real log-on, change-password and enter-password dialogs while drivers on other threads
// fill them in, then checks the current user, the journal, the returned password and the message
// boxes. The fixture lists a start-up operator and a named designer and makes the operator
// current. A driver has to exist before the call that opens its dialog, since that call waits for
// the dialog to close. Message boxes get the answer set in BoxAnswer() and are recorded in
// Boxes(), so a test sets the answer first. Where the focus matters, keys go to whichever control
// has it instead of to a named field.
class Dialogs : public SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        GetUserList().push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelOperator));
        GetUserList().push_back(std::make_unique<QvUser>("Alice Archer", QvPassword("Apple1"), LevelDesigner));
        SetStartupUserPointer(FindStartupUser());
        SetCurrentUser(GetStartupUser());
        SetUserDialogs(&GetWinUserDialogs());
        // Tests compare the whole journal, so lines from the set-up must not be in it.
        Journal().clear();
    }
    void LogOnAs(const char *name, const char *password) {
        DialogDriver d("Log On", [name, password](HWND dlg) {
            Type(dlg, IDC_LOGON_NAME, name);
            Type(dlg, IDC_LOGON_PASSWORD, password);
            Press(dlg, IDOK);
        });
        LogOn(nullptr);
    }
};

TEST_F(Dialogs, LogOnWithRightAndWrongPasswordAndTheCaseRule) {
    WatchJournal();
    LogOnAs("alice", "Apple2");
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    // Right but for its case, which is refused until PasswordCaseSensitive is set to False below.
    LogOnAs("alice", "APPLE1");
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    LogOnAs("alice", "Apple1");
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
    LogOff(nullptr);
    SetKey("PasswordCaseSensitive", "False");
    LogOnAs("ALICE ARCHER", "aPPLE1");
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
    // Five attempts or changes in order: two failures, on, off, and on again with the case
    // ignored.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"\nFailed log on attempt!", "\nFailed log on attempt!",
                                                   "\nAlice Archer - Logged ON", "\nAlice Archer - Logged OFF",
                                                   "\nAlice Archer - Logged ON"}));
}

TEST_F(Dialogs, LogOnCancelKeepsTheUserAndTheChangeBoxLeadsToTheNewPassword) {
    WatchJournal();
    {
        // The inner block ends this driver before the next one waits for the same "Log On"
        // caption.
        DialogDriver d("Log On", [](HWND dlg) {
            Type(dlg, IDC_LOGON_NAME, "alice");
            Type(dlg, IDC_LOGON_PASSWORD, "Apple1");
            Press(dlg, IDCANCEL);
        });
        LogOn(nullptr);
    }
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    // Cancelling does not count as a failed attempt, so nothing is journalled.
    EXPECT_TRUE(Journal().empty());
    // Both drivers are ready before LogOn, because the Change Password dialog opens from within
    // that call.
    DialogDriver change("Change Password", [](HWND dlg) {
        Type(dlg, IDC_PASSWORD_ENTRY, "Pear22");
        Type(dlg, IDC_PASSWORD_REPEAT, "Pear22");
        Press(dlg, IDOK);
    });
    DialogDriver d("Log On", [](HWND dlg) {
        Type(dlg, IDC_LOGON_NAME, "alice");
        Type(dlg, IDC_LOGON_PASSWORD, "Apple1");
        SendMessageA(GetDlgItem(dlg, IDC_LOGON_CHANGE), BM_SETCHECK, BST_CHECKED, 0);
        Press(dlg, IDOK);
    });
    LogOn(nullptr);
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
    EXPECT_EQ(GetCurrentUser()->password(), "Pear22");
}

TEST_F(Dialogs, ChangePasswordRefusesAShortOneAndRetryClearsTheEntries) {
    BoxAnswer() = IDRETRY;
    // Atomic because the driver's thread writes it and the test's thread reads it.
    std::atomic<bool> cleared{false};
    DialogDriver d("Change Password", [&cleared](HWND dlg) {
        // One character, just under the minimum of 2.
        Type(dlg, IDC_PASSWORD_ENTRY, "a");
        Type(dlg, IDC_PASSWORD_REPEAT, "a");
        Press(dlg, IDOK);
        // OK is only posted, so the fields still hold the old text for a while. Typing at once
        // could put the new entries in before the retry clears them.
        WaitUntil([&] { return Text(dlg, IDC_PASSWORD_ENTRY) != "a"; }, 5000);
        cleared = Text(dlg, IDC_PASSWORD_ENTRY).empty() && Text(dlg, IDC_PASSWORD_REPEAT).empty();
        // Exactly 20 characters, the longest password allowed. The single box counted below shows
        // that it was accepted.
        Type(dlg, IDC_PASSWORD_ENTRY, "abcdefghijklmnopqrst");
        Type(dlg, IDC_PASSWORD_REPEAT, "abcdefghijklmnopqrst");
        Press(dlg, IDOK);
    });
    std::string password;
    EXPECT_TRUE(RunChangePasswordDialog(nullptr, &password));
    EXPECT_TRUE(cleared);
    EXPECT_EQ(password, "abcdefghijklmnopqrst");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Password must be at least 2 characters and cannot exceed 20 characters.");
    EXPECT_EQ(Boxes()[0].title, "Change Password");
    EXPECT_EQ(Boxes()[0].flags, static_cast<unsigned>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
}

// The focused window of the dialog's thread, as the next key finds it.
HWND FocusOf(HWND dlg) {
    GUITHREADINFO info{};
    // The call fails unless the structure's size is filled in.
    info.cbSize = sizeof info;
    // GetFocus would answer for the calling thread, but the driver runs on another one, so the
    // dialog's thread is asked by its id. A failed call gives null.
    return GetGUIThreadInfo(GetWindowThreadProcessId(dlg, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Keys typed into whatever has the focus.
void TypeKeys(HWND dlg, const char *text) {
    // The focus is looked up again for each character, and sending waits until the character has
    // been handled.
    for (const char *c = text; *c; ++c)
        SendMessageA(FocusOf(dlg), WM_CHAR, static_cast<WPARAM>(*c), 0);
}

TEST_F(Dialogs, MismatchRetriedStartsAgainInTheNewPasswordField) {
    BoxAnswer() = IDRETRY;
    std::atomic<bool> focused{false};
    DialogDriver d("Change Password", [&focused](HWND dlg) {
        Type(dlg, IDC_PASSWORD_ENTRY, "secret");
        HWND repeat = GetDlgItem(dlg, IDC_PASSWORD_REPEAT);
        // With TRUE the message takes a window handle and moves the focus to it. Type sets text
        // without moving the focus, so without this step the retry would have no focus to bring
        // back from the second field.
        SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(repeat), TRUE);
        // Differs from the first entry in its capital letter alone, which is enough for a
        // mismatch.
        TypeKeys(dlg, "Secret");
        Press(dlg, IDOK);
        WaitUntil([&] { return Text(dlg, IDC_PASSWORD_REPEAT).empty(); }, 5000);
        focused = FocusOf(dlg) == GetDlgItem(dlg, IDC_PASSWORD_ENTRY);
        if (!focused)
            return Press(dlg, IDCANCEL);  // typing on would mismatch again, and again
        TypeKeys(dlg, "fresh1");
        SendMessageA(dlg, WM_NEXTDLGCTL, 0, FALSE);  // Tab
        TypeKeys(dlg, "fresh1");
        Press(dlg, IDOK);
    });
    std::string password;
    EXPECT_TRUE(RunChangePasswordDialog(nullptr, &password));
    EXPECT_TRUE(focused);
    EXPECT_EQ(password, "fresh1");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Password not confirmed.");
}

TEST_F(Dialogs, MismatchCancelledCancelsTheDialog) {
    BoxAnswer() = IDCANCEL;
    DialogDriver d("Change Password", [](HWND dlg) {
        Type(dlg, IDC_PASSWORD_ENTRY, "secret");
        Type(dlg, IDC_PASSWORD_REPEAT, "Secret");
        Press(dlg, IDOK);
    });
    // Filled beforehand to show that a cancelled dialog leaves the caller's string alone.
    std::string password = "kept";
    EXPECT_FALSE(RunChangePasswordDialog(nullptr, &password));
    EXPECT_EQ(password, "kept");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Password not confirmed.");
}

TEST_F(Dialogs, EnterPasswordOpensALockedBlockWhenNobodyIsLoggedOn) {
    DialogDriver d("Enter Password", [](HWND dlg) {
        Type(dlg, IDC_PASSWORD_ENTRY, "x");  // no length rule here
        Press(dlg, IDOK);
    });
    // STATIC is a class the platform registers itself, so the owner needs no window procedure
    // here.
    HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(CheckLockPassword("x", owner, 1));
    DestroyWindow(owner);
}

// The help stand-in takes the activation as the help window does and gives it back.
void HelpTakesTheActivation(const char *) {
    // Remembered so that the activation can be handed back once the help window is gone.
    HWND before = GetActiveWindow();
    HWND help = CreateWindowA("STATIC", "Help", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(help);
    DestroyWindow(help);
    SetActiveWindow(before);
}

// Help, then the password typed and Enter, as a person does: the lock opens.
TEST_F(Dialogs, EnterPasswordTypedAfterHelpGoesToThePassword) {
    SetHelpHandler(HelpTakesTheActivation);
    std::atomic<bool> helpFocused{false};
    DialogDriver d("Enter Password", [&helpFocused](HWND dlg) {
        HWND help = GetDlgItem(dlg, IDC_HELP_BUTTON);
        // Puts the focus on the Help button, so that the test can tell whether it returns to the
        // password field.
        SendMessageA(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(help), TRUE);
        helpFocused = FocusOf(dlg) == help;
        // Space pressed and released clicks the focused button. The flags on the release say that
        // the key was down and is now going up.
        SendMessageA(help, WM_KEYDOWN, VK_SPACE, 0);
        SendMessageA(help, WM_KEYUP, VK_SPACE, 0xC0000000);
        // The activation back from the help, and with it the focus.
        WaitUntil([&] { return FocusOf(dlg) == GetDlgItem(dlg, IDC_PASSWORD_ENTRY); }, 2000);
        // Typed into the focused control, so the lock opens only if the focus is back in the
        // password field.
        TypeKeys(dlg, "mix");
        // Posted, not sent, so that it passes through the dialog's message loop, which turns Enter
        // into the default button. A sent key would go straight to the edit control.
        PostMessageA(FocusOf(dlg), WM_KEYDOWN, VK_RETURN, 0);
        WaitUntil([&] { return !IsWindow(dlg); }, 5000);
        // If Enter did not close the dialog, Cancel does, so the test fails instead of hanging in
        // CheckLockPassword.
        if (IsWindow(dlg))
            Press(dlg, IDCANCEL);
    });
    HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(CheckLockPassword("mix", owner, 1));
    EXPECT_TRUE(helpFocused);
    DestroyWindow(owner);
    // The handler outlasts the test unless it is taken out.
    SetHelpHandler(nullptr);
}

}  // namespace
