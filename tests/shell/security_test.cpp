// Log-on, log-off, the journal, password rules and the lock passwords of blocks.
#include "foundation/statusbar_testhooks.h"
#include "tests/shell/shellfixture.h"

#include <map>

#include "foundation/statusbar.h"
#include "tests/support/shell/beeps.h"

namespace {

// Checks log-on, log-off, the start and stop of the user system, the password rules and the lock
// passwords, without a real dialog. A test queues its answers in the fixture's scripted dialogs
// and then makes the call; each dialog that opens takes one answer, and an empty queue means
// Cancel. Answers must therefore be queued first, and one that was not used waits for the next
// dialog of its kind. Results are read from the current user, the journal, the dialog counts and
// the last text sent to each status pane.
class PaneRecorder : public StatusSink {
public:
    void SetPaneText(int32_t pane, const char *text, int32_t) override { panes[pane] = text ? text : ""; }
    std::map<int32_t, std::string> panes;
};

// Starts each test with three listed accounts, the start-up account current and an empty journal.
class Logon : public SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        // The start-up account keeps the default password; A and B have their own.
        QvUserList &list = GetUserList();
        list.push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelOperator));
        list.push_back(std::make_unique<QvUser>("Alice Archer", QvPassword("Apple1"), LevelDesigner));
        list.push_back(std::make_unique<QvUser>("Bert", QvPassword("Berry2"), LevelSupervisor));
        // The list must be filled before this search, and the account found here is then made
        // current, which is the state the tests treat as nobody logged on.
        SetStartupUserPointer(FindStartupUser());
        SetCurrentUser(GetStartupUser());
        Journal().clear();
    }
    // Queues one answer and runs the command. If LogOn refuses before opening its dialog, the
    // answer stays in the queue and the caller has to clear it.
    void TypeLogon(const char *name, const char *password, bool change = false) {
        dialogs.logon.push_back({name, password, change});
        LogOn(nullptr);
    }
};

TEST_F(Logon, RightWrongAndRepeatedLogons) {
    // On Windows the journal is collected only while it is watched, so this comes before the first
    // attempt.
    WatchJournal();
    int beeps = BeepCountForTest();
    TypeLogon("alice", "Apple2");
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    EXPECT_EQ(BeepCountForTest(), beeps + 1);
    TypeLogon("nobody", "Apple1");
    // The first name in small letters finds the account, while Listed() compares the full name
    // exactly.
    TypeLogon("alice", "Apple1");
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
    EXPECT_TRUE(HasPrivilege(PrivilegeDesigner));
    // Without LogoffOnLogon the command refuses while someone is logged on.
    TypeLogon("Bert", "Berry2");
    // Four attempts but three dialogs: the last was refused before its dialog opened. Its unused
    // answer is cleared, or it would answer a later log-on.
    EXPECT_EQ(dialogs.logons, 3);
    dialogs.logon.clear();
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"\nFailed log on attempt!", "\nFailed log on attempt!",
                                                   "\nAlice Archer - Logged ON"}));
    Journal().clear();
    SetKey("LogoffOnLogon", "True");
    TypeLogon("ALICE ARCHER", "Apple1");  // the current user again: nothing happens
    EXPECT_TRUE(Journal().empty());
    LogOn(nullptr);  // cancelled: nothing either
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
    // With the key set, a valid log-on by another user first puts the current one off, which the
    // journal shows as a forced log-off before the new log-on.
    TypeLogon("bert", "Berry2");
    EXPECT_EQ(GetCurrentUser(), Listed("Bert"));
    LogOff(nullptr);
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    LogOff(nullptr);  // nobody logged on: no line
    EXPECT_EQ(Journal(), (std::vector<std::string>{"\nAlice Archer - Forced log OFF", "\nBert - Logged ON",
                                                   "\nBert - Logged OFF"}));
}

// A refusal in pane 1 goes with the user it was shown to, at log on and at log off.
TEST_F(Logon, ARefusalLeavesPaneOneWhenTheUserChanges) {
    // The recorder lives on the stack, so the sink is set back to null before the test ends and no
    // pane text can reach a destroyed object.
    PaneRecorder bar;
    ResetStatusComplementForTest();
    SetStatusSink(&bar);
    ReportInsufficientPrivilege();
    EXPECT_EQ(bar.panes[kProgressPane], "Insufficient Privilege");
    TypeLogon("alice", "Apple1");
    EXPECT_EQ(bar.panes[kProgressPane], "Ready");
    ReportInsufficientPrivilege();
    LogOff(nullptr);
    EXPECT_EQ(bar.panes[kProgressPane], "Ready");
    SetStatusSink(nullptr);
}

// The same account is tried with letters in the wrong case before and after the key is changed:
// refused by default, accepted once the key is False.
TEST_F(Logon, PasswordCaseRuleAppliesToLogon) {
    TypeLogon("alice", "apple1");
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    SetKey("PasswordCaseSensitive", "False");
    TypeLogon("alice", "APPLE1");
    EXPECT_EQ(GetCurrentUser(), Listed("Alice Archer"));
}

TEST_F(Logon, ChangePasswordBoxOnLogonSavesTheNewPassword) {
    // LogOn opens the change dialog itself when the box is ticked, so the new password has to be
    // queued before the log-on.
    dialogs.change.push_back("Cherry3");
    TypeLogon("Alice", "Apple1", true);
    EXPECT_EQ(GetCurrentUser()->password(), "Cherry3");
    // Reads the file back into a separate list, so the check covers what was saved and not only
    // the user in memory. Alice was added second, hence the step past the first entry.
    QvFile f(UsersPath());
    ByteReader *in = f.OpenSection(QVSEC_USERS);
    ASSERT_NE(in, nullptr);
    QvUserList saved;
    EXPECT_TRUE(DecodeUserList(*in, &saved).complete);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ((*std::next(saved.begin()))->password(), "Cherry3");
    // A wrong password with the box ticked changes nothing.
    LogOff(nullptr);
    TypeLogon("Bert", "wrong", true);
    EXPECT_EQ(Listed("Bert")->password(), "Berry2");
}

TEST_F(SecurityTest, StartAndStopJournalAndTheUnlistedStartupUser) {
    WatchJournal();
    StartSecurity();  // creates the file
    // The listed account gets another password and is saved, so the next start does not use it:
    // the start-up user is then one outside the list, with designer level.
    Listed("Default User")->SetPassword("own");
    ASSERT_TRUE(SaveUsers());
    StopSecurity();
    // Drops the lines of the first start and stop, so that exactly one pair is left to compare at
    // the end.
    Journal().clear();
    StartSecurity();
    QvUser *startup = GetStartupUser();
    ASSERT_NE(startup, nullptr);
    EXPECT_FALSE(IsListedUser(GetUserList(), startup));
    EXPECT_EQ(startup->level(), LevelDesigner);
    EXPECT_EQ(GetCurrentUser(), startup);
    StopSecurity();
    EXPECT_EQ(GetCurrentUser(), nullptr);
    EXPECT_EQ(GetStartupUser(), nullptr);
    EXPECT_TRUE(GetUserList().empty());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"\n>>> System coming up", "\n<<< System going down"}));
}

// Both ends of the range are tried: 2 and 20 characters pass, 1 and 21 do not. A null refusal
// means the password is accepted.
TEST_F(SecurityTest, NewPasswordRules) {
    struct {
        const char *entry, *repeat, *refusal;
    } cases[] = {
        {"a", "a", kPasswordLengthText},
        {"ab", "ab", nullptr},
        {"abcdefghijklmnopqrst", "abcdefghijklmnopqrst", nullptr},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu", kPasswordLengthText},
        {"", "", kPasswordLengthText},
        {"secret", "Secret", kPasswordNotConfirmedText},
        {"x", "y", kPasswordLengthText},  // the length is checked first
    };
    // The refusals are compared as pointers, so the function has to return these very constants
    // and not a copy of their text.
    for (auto &c : cases)
        EXPECT_EQ(CheckNewPassword(c.entry, c.repeat), c.refusal) << c.entry << "/" << c.repeat;
    EXPECT_STREQ(kPasswordLengthText, "Password must be at least 2 characters and cannot exceed 20 characters.");
}

class LockPasswords : public Logon {};

TEST_F(LockPasswords, CheckByModeAndLogonState) {
    // Only a non-null value is needed here; the scripted dialogs ignore the parent they are given.
    ParentWindow parent = reinterpret_cast<ParentWindow>(1);
    // Nobody logged on.
    EXPECT_FALSE(CheckLockPassword("Apple1", parent, 0));
    dialogs.enter.push_back("Apple1");
    EXPECT_TRUE(CheckLockPassword("Apple1", parent, 1));
    dialogs.enter.push_back("apple1");
    EXPECT_FALSE(CheckLockPassword("Apple1", parent, 1));  // case always counts
    // Mode 1 without a parent fails without asking, so the count below stays at 2.
    EXPECT_FALSE(CheckLockPassword("Apple1", nullptr, 1));
    EXPECT_EQ(dialogs.enters, 2);
    // The locking user logged on passes without a question, except in mode 2.
    TypeLogon("Alice", "Apple1");
    EXPECT_TRUE(CheckLockPassword("Apple1", parent, 0));
    EXPECT_TRUE(CheckLockPassword("Apple1", parent, 1));
    EXPECT_EQ(dialogs.enters, 2);
    EXPECT_FALSE(CheckLockPassword("Apple1x", parent, 0));
    // Mode 2 asks even though the matching user is logged on, and does so without a parent too,
    // which brings the count from 2 to 4.
    EXPECT_FALSE(CheckLockPassword("Apple1", parent, 2));  // asks, and is cancelled
    dialogs.enter.push_back("Apple1");
    EXPECT_TRUE(CheckLockPassword("Apple1", nullptr, 2));
    EXPECT_EQ(dialogs.enters, 4);
}

// A wrong password's refusal in pane 1 goes when a later password opens the lock, and stays
// while the typed ones are wrong.
TEST_F(LockPasswords, TheRightPasswordClearsAnEarlierRefusal) {
    ParentWindow parent = reinterpret_cast<ParentWindow>(1);
    PaneRecorder bar;
    ResetStatusComplementForTest();
    SetStatusSink(&bar);
    // The rows share one status pane and depend on their order: each successful row follows a
    // refusal whose text it has to clear.
    struct Case {
        const char *typed;
        int mode;
        bool opens;
        const char *pane1;
    } cases[] = {{"wrong", 1, false, "Insufficient Privilege"},
                 {"apple1", 1, false, "Insufficient Privilege"},
                 {"Apple1", 1, true, "Ready"},
                 {"wrong", 2, false, "Insufficient Privilege"},
                 {"Apple1", 2, true, "Ready"}};
    for (const Case &c : cases) {
        dialogs.enter.push_back(c.typed);
        bool opened = CheckLockPassword("Apple1", parent, c.mode);
        if (!opened)
            ReportInsufficientPrivilege();  // as the block does on a refusal
        EXPECT_EQ(opened, c.opens) << c.typed;
        EXPECT_EQ(bar.panes[kProgressPane], c.pane1) << c.typed;
    }
    SetStatusSink(nullptr);
}

// Mode 0 takes the logged-on user's password and fails when there is none, while modes 1 and 2 ask
// for a new one and need a parent. A failed or cancelled query leaves the caller's string
// unchanged.
TEST_F(LockPasswords, QueryByModeAndLogonState) {
    ParentWindow parent = reinterpret_cast<ParentWindow>(1);
    std::string got = "unset";
    EXPECT_FALSE(QueryLockPassword(&got, parent, 0));
    EXPECT_FALSE(QueryLockPassword(&got, nullptr, 1));
    dialogs.change.push_back("NewLock");
    EXPECT_TRUE(QueryLockPassword(&got, parent, 1));
    EXPECT_EQ(got, "NewLock");
    EXPECT_FALSE(QueryLockPassword(&got, nullptr, 2));
    EXPECT_FALSE(QueryLockPassword(&got, parent, 2));  // cancelled
    EXPECT_EQ(got, "NewLock");
    TypeLogon("Bert", "Berry2");
    EXPECT_TRUE(QueryLockPassword(&got, nullptr, 0));
    EXPECT_EQ(got, "Berry2");
    dialogs.change.push_back("Other");
    EXPECT_TRUE(QueryLockPassword(&got, parent, 2));
    EXPECT_EQ(got, "Other");
}

}  // namespace
