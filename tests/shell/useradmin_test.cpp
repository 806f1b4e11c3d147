// Which accounts the administration dialog shows, what its properties dialog stores, the
// operator-bit table, and one run's changes kept by OK or taken back by a cancel.
#include "qv/facts.h"
#include "tests/shell/shellfixture.h"

#include "shell/users/admindlg.h"
#include "shell/users/authdlg.h"
#include "shell/users/userdlg.h"

namespace {

// Checks the account administration without its windows, on a shared list of six accounts that is
// filled afresh for each test. Some tests call the functions behind the dialogs: which accounts
// are shown, which levels can be granted, what an entry stores. Others run an AccountEditSession
// over the live list, where Commit keeps the changes and Rollback, or dropping the session, takes
// them back. Message boxes are recorded in Boxes() and answered from BoxAnswer(), which must be
// set before the call that asks.
class Accounts : public SecurityTest {
protected:
    void SetUp() override {
        SecurityTest::SetUp();
        auto &list = GetUserList();
        list.push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelDesigner));
        list.push_back(std::make_unique<QvUser>("Olga Operator", QvPassword("o1"), LevelOperator));
        list.push_back(std::make_unique<QvUser>("Sam", QvPassword("s1"), LevelSupervisor));
        // Shares its first word with "Sam" and comes after it, so code that looked an account up
        // by the log-on name rule would hit the wrong one.
        list.push_back(std::make_unique<QvUser>("Sam Smith", QvPassword("s2"), LevelSupervisor));
        list.push_back(std::make_unique<QvUser>("Dora Designer", QvPassword("d1"), LevelDesigner));
        list.push_back(std::make_unique<QvUser>("Ulla Super", QvPassword("u1"), LevelSuperUser));
        // The list must be filled first: the start-up user is found by the default password, which
        // here only "Default User" has.
        SetStartupUserPointer(FindStartupUser());
        SetCurrentUser(Listed("Sam"));
    }
    // Copies the names, so a snapshot stays valid when accounts are removed later.
    static std::vector<std::string> Names() {
        std::vector<std::string> n;
        for (auto &u : GetUserList())
            n.push_back(u->name());
        return n;
    }
};

TEST_F(Accounts, TheListHidesDefaultPasswordsAndHigherLevels) {
    std::vector<std::string> texts;
    // Sam is a supervisor, level 2, so the designer and the super user are left out.
    for (const AccountLine &l : ListVisibleAccounts(GetUserList(), Listed("Sam")))
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Olga Operator - Operator", "Sam - Supervisor", "Sam Smith - Supervisor"}));
    // A super user outranks nobody in the list, yet sees five of six accounts: "Default User" is
    // hidden for its password alone.
    EXPECT_EQ(ListVisibleAccounts(GetUserList(), Listed("Ulla Super")).size(), 5u);
    EXPECT_EQ(ListVisibleAccounts(GetUserList(), Listed("Sam Smith"))[2].user, Listed("Sam Smith"));
}

TEST_F(Accounts, GrantableLevelsStopAtTheGrantorsOwn) {
    // Levels count from 0, so level 2 gives three names and level 4 all five. A name's index is
    // therefore its level.
    EXPECT_EQ(GrantableLevelNames(LevelSupervisor), (std::vector<std::string>{"No Access", "Operator", "Supervisor"}));
    EXPECT_EQ(GrantableLevelNames(LevelSuperUser).size(), 5u);
    EXPECT_EQ(GrantableLevelNames(9).size(), 5u);  // a damaged level grants no more than Super User
    EXPECT_TRUE(GrantableLevelNames(-1).empty());
}

TEST_F(Accounts, NameRuleAndWhatOkStores) {
    EXPECT_EQ(AccountNameRuleText(), "Name must be at least 4 characters and cannot exceed 50 characters.");
    EXPECT_FALSE(IsValidAccountName("abc"));
    EXPECT_TRUE(IsValidAccountName("abcd"));
    EXPECT_TRUE(IsValidAccountName(std::string(50, 'n')));
    EXPECT_FALSE(IsValidAccountName(std::string(51, 'n')));

    std::unique_ptr<QvUser> slot;
    QvUser *olga = Listed("Olga Operator");
    AccountEntry same{"Olga Operator", "", false, LevelOperator};
    // The result tells whether anything changed. An entry equal to the account gives false, and
    // the slot stays empty because an existing account is edited in place.
    EXPECT_FALSE(ApplyAccountEntry(slot, olga, same));
    EXPECT_EQ(slot, nullptr);
    AccountEntry longer{std::string(50, 'n'), "", false, LevelOperator};
    EXPECT_TRUE(ApplyAccountEntry(slot, olga, longer));
    EXPECT_EQ(olga->name(), std::string(49, 'n'));
    // The name is read back from the account, so it cannot differ and the true result comes from
    // the password alone.
    EXPECT_TRUE(ApplyAccountEntry(slot, olga, AccountEntry{olga->name(), "wxyz", true, LevelOperator}));
    EXPECT_EQ(olga->password(), "wxyz");
    EXPECT_TRUE(ApplyAccountEntry(slot, olga, AccountEntry{olga->name(), "", false, LevelNoAccess}));
    EXPECT_EQ(olga->level(), LevelNoAccess);

    // A new account is made in the slot, with the password shown in clear.
    EXPECT_TRUE(ApplyAccountEntry(slot, nullptr, AccountEntry{"Nina New", "abcd", true, LevelOperator}));
    // With no account passed in, the new one is made in the slot, which owns it until the caller
    // moves it on. Asserted because the next lines dereference it.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->name(), "Nina New");
    EXPECT_EQ(slot->password(), "abcd");
    EXPECT_EQ(slot->level(), LevelOperator);
    EXPECT_EQ(MaskedPassword("abcd"), "****");
}

TEST_F(Accounts, DeleteRefusesTheStartupAndOwnAccountAndRemovesOnlyTheChosenOne) {
    AccountEditSession s(GetUserList());
    // Both refusals come before the question, so they do not depend on BoxAnswer().
    EXPECT_FALSE(s.Delete(nullptr, GetStartupUser()));
    EXPECT_FALSE(s.Delete(nullptr, Listed("Sam")));
    BoxAnswer() = kIdNo;
    EXPECT_FALSE(s.Delete(nullptr, Listed("Sam Smith")));
    BoxAnswer() = kIdYes;
    EXPECT_TRUE(s.Delete(nullptr, Listed("Sam Smith")));
    // One box for each Delete call: two refusals, then the question answered No and again answered
    // Yes.
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Boxes()[0].text, "You cannot delete the initial user account.");
    EXPECT_EQ(Boxes()[1].text, "You cannot delete your own account.");
    EXPECT_EQ(Boxes()[1].flags, kMbOk | kMbIconExclamation);
    EXPECT_EQ(Boxes()[2].text, "Are you sure you want to remove \"Sam Smith\"?");
    EXPECT_EQ(Boxes()[2].title, "User Account Administration");
    EXPECT_EQ(Boxes()[2].flags, kMbYesNo | kMbIconQuestion);
    EXPECT_TRUE(s.changed());
    // Without this the session's end would put "Sam Smith" back.
    s.Commit();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Default User", "Olga Operator", "Sam", "Dora Designer", "Ulla Super"}));
}

TEST_F(Accounts, ACancelledRunPutsBackAdditionsEditsAndRemovals) {
    std::vector<std::string> before = Names();
    QvUser *sam = Listed("Sam");
    {
        AccountEditSession s(GetUserList());
        s.Add(std::make_unique<QvUser>("Nina New", QvPassword("abcd"), LevelOperator));
        BoxAnswer() = kIdYes;
        ASSERT_TRUE(s.Delete(nullptr, Listed("Olga Operator")));
        sam->SetLevel(LevelOperator);
        // The session hears of the edit only after the level has changed, yet Rollback restores
        // the old one. It must therefore have kept the old values earlier.
        s.Edited(sam);
        // Sam is the current user and is edited in place, so his rights drop at once, before any
        // OK.
        EXPECT_FALSE(HasPrivilege(PrivilegeSupervisor));
        s.Rollback();
    }
    EXPECT_EQ(Names(), before);
    // The same object must be back, not an equal copy, because the current-user pointer still
    // refers to it.
    EXPECT_EQ(Listed("Sam"), sam);
    EXPECT_EQ(sam->level(), LevelSupervisor);
    EXPECT_TRUE(HasPrivilege(PrivilegeSupervisor));
    {
        AccountEditSession s(GetUserList());
        s.Add(std::make_unique<QvUser>("Nina New", QvPassword("abcd"), LevelOperator));
    }  // dropped without a commit: taken back as well
    EXPECT_EQ(Names(), before);
}

TEST(OperatorBits, TheTableMapsBoxesToTheSevenBitsAndClearsTheRest) {
    const uint32_t bits[] = {PrivilegeControlMode, PrivilegeCloseApplication, PrivilegeCloseView, PrivilegeDiagnostics,
                             PrivilegeTerminal,    PrivilegeTerminalSettings, PrivilegeHelp};
    for (int i = 0; i < kOperatorBitRows; ++i) {
        EXPECT_EQ(OperatorBitTable()[i].box, 100 + i);
        EXPECT_EQ(OperatorBitTable()[i].bit, bits[i]);
    }
    EXPECT_STREQ(OperatorBitTable()[0].text, "Access control mode.");
    EXPECT_STREQ(OperatorBitTable()[6].text, "Access the online help system.");
    bool ticks[kOperatorBitRows];
    // The array is not initialised, so TicksFromMask has to write every row, ticked or not. Bit 31
    // has no row and is lost on the way: 0x80000055 comes back as 0x55.
    TicksFromMask(0x80000055u, ticks);
    EXPECT_EQ(MaskFromTicks(ticks), 0x55u);
    const bool none[kOperatorBitRows] = {};
    EXPECT_EQ(MaskFromTicks(none), 0u);
    TicksFromMask(0x7F, ticks);
    EXPECT_EQ(MaskFromTicks(ticks), 0x7Fu);
}

}  // namespace
