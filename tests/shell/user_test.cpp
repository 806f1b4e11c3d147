// Levels, their masks and the log-on match of names and passwords.
#include "qv/edition_testhooks.h"
#include "tests/shell/shellfixture.h"

#include "foundation/statusbar.h"
#include "tests/support/shell/beeps.h"

namespace {

// Lends a short-lived account to the program as current user and asks which privilege bits it
// holds, then checks the operator mask and the comparisons a log-on is built on. The current-user
// pointer and the operator mask are shared by the whole process, so a test sets the mask before it
// asks and the helper takes its account away again. The later tests need no current user: they
// compare QvUser objects directly or search a list of them.
class Privileges : public SecurityTest {
protected:
    // The account lives on this stack frame, so the pointer is cleared before returning; left set,
    // it would dangle. The answer is therefore taken first. As a side effect no user is current
    // after a call, which the last check of the out-of-range test builds on.
    bool As(int32_t level, uint32_t bits) {
        QvUser u("Someone", QvPassword("pw"), level);
        SetCurrentUserPointer(&u);
        bool r = HasPrivilege(bits);
        SetCurrentUserPointer(nullptr);
        return r;
    }
};

// The order of bits gives the table's columns, so a new bit needs its column in each row. Level 2
// with b = 7 reads the '1' for PrivilegeSupervisor, and b = 8 the '0' for PrivilegeDesigner.
TEST_F(Privileges, LevelByPrivilegeBitTable) {
    const uint32_t bits[] = {PrivilegeControlMode, PrivilegeCloseApplication, PrivilegeCloseView,
                             PrivilegeDiagnostics, PrivilegeTerminal,         PrivilegeTerminalSettings,
                             PrivilegeHelp,        PrivilegeSupervisor,       PrivilegeDesigner,
                             PrivilegeSuperUser};
    // Rows: levels 0-4 with the default operator mask 1; columns: the bits above.
    const char *const table[] = {
        "0000000000",  // No Access
        "1000000000",  // Operator
        "1111111100",  // Supervisor
        "1111111110",  // Designer
        "1111111111",  // Super User
    };
    SetOperatorPrivileges(PrivilegeControlMode);
    for (int32_t level = 0; level <= 4; ++level)
        for (size_t b = 0; b < 10; ++b)
            EXPECT_EQ(As(level, bits[b]), table[level][b] == '1') << "level " << level << " bit " << std::hex << bits[b];

    // The operator mask is read at each test; a supervisor keeps its bits with an empty one.
    SetOperatorPrivileges(0x7F);
    EXPECT_TRUE(As(LevelOperator, PrivilegeHelp));
    EXPECT_FALSE(As(LevelOperator, PrivilegeSupervisor));
    SetOperatorPrivileges(0);
    EXPECT_FALSE(As(LevelOperator, PrivilegeControlMode));
    // HasPrivilege is satisfied by one bit of those asked for: help is enough here, though a
    // supervisor lacks the designer bit.
    EXPECT_TRUE(As(LevelSupervisor, PrivilegeHelp | PrivilegeDesigner));
    // Any of several bits.
    EXPECT_TRUE(As(LevelDesigner, PrivilegeSuperUser | PrivilegeControlMode));
}

TEST_F(Privileges, LevelsOutsideTheTableGrantNothing) {
    // One below and one above the valid range 0 to 4, then the extremes of int32_t. Since one
    // matching bit would give true, false for 0xFFFFFFFF means that no bit at all is granted.
    for (int32_t level : {-1, 5, 250, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(As(level, 0xFFFFFFFF)) << level;
        EXPECT_STREQ(GetUserLevelName(level), "???") << level;
    }
    EXPECT_STREQ(GetUserLevelName(0), "No Access");
    EXPECT_STREQ(GetUserLevelName(4), "Super User");
    EXPECT_FALSE(HasPrivilege(0xFFFFFFFF));  // no current user at all
}

TEST_F(Privileges, OperatorMaskFromProfileAndFixedInTheCinemaEdition) {
    // Only the seven operator bits are taken: a level bit in the key gives an operator nothing.
    const struct {
        const char *profile;
        uint32_t mask;
    } cases[] = {
        {"0", 0u}, {"", 1u}, {"69", 0x45u}, {"-1", 0x7Fu}, {"2147483647", 0x7Fu},
        {"536870913", 1u},  // Supervisor and control mode
        {"128", 0u},        // an unused bit alone
    };
    // The key is read as a signed decimal and cut to its low seven bits: -1 has all bits set and
    // gives 0x7F, 536870913 is 0x20000001 and gives 1. An empty key gives the default 1, unlike
    // "0", which takes everything away.
    for (const auto &c : cases) {
        SetKey("Profile", c.profile);
        LoadOperatorPrivileges();
        EXPECT_EQ(GetOperatorPrivileges(), c.mask) << c.profile;
        EXPECT_FALSE(As(LevelOperator, PrivilegeSupervisor | PrivilegeDesigner | PrivilegeSuperUser)) << c.profile;
    }
    SetOperatorPrivileges(0x45);
    SaveOperatorPrivileges();
    EXPECT_EQ(ReadSharedIniText("Orvel", "Profile", ""), "69");
    // The high bits must not reach the profile: 0xE0000045 cut to seven bits is 0x45, decimal 69,
    // the same text as before.
    SetOperatorPrivileges(0xE0000045u);
    SaveOperatorPrivileges();
    EXPECT_EQ(ReadSharedIniText("Orvel", "Profile", ""), "69");
    // The edition has to change before the load. The key still says 69, yet the mask comes out as
    // 0x73, so this edition does not go by the profile.
    ResetEditionForTest(EditionCinema);
    LoadOperatorPrivileges();
    EXPECT_EQ(GetOperatorPrivileges(), 0x73u);
}

TEST_F(Privileges, ReportIsABeepAndThePaneText) {
    struct Pane : StatusSink {
        // Joins all three arguments into one string, so a single comparison covers pane, text and
        // highlight. A null text is recorded as empty, since std::string cannot be built from
        // null.
        void SetPaneText(int32_t pane, const char *text, int32_t highlight) override {
            seen = std::to_string(pane) + ":" + (text ? text : "") + ":" + std::to_string(highlight);
        }
        std::string seen;
    } sink;
    SetStatusSink(&sink);
    // The counter runs on across calls, so only its growth by one is checked.
    int beeps = BeepCountForTest();
    ReportInsufficientPrivilege();
    // The sink is a local object and must be unregistered before it goes out of scope.
    SetStatusSink(nullptr);
    EXPECT_EQ(BeepCountForTest(), beeps + 1);
    EXPECT_EQ(sink.seen, "1:Insufficient Privilege:0");
    EXPECT_TRUE(Boxes().empty());
}

// The typed name must equal the whole stored name or its first word, with case ignored. "ANN"
// finds "Ann Lee", but "An" and "Ann Le" are mere beginnings and fail. White space before the
// stored name is skipped and a tab ends a word too, while the typed name is taken as it is: "Bob "
// does not find "Bob". An empty name matches only a stored name without a first word.
TEST_F(SecurityTest, NameMatchingRules) {
    struct {
        const char *stored, *typed;
        bool match;
    } cases[] = {
        {"Ann Lee", "Ann Lee", true}, {"Ann Lee", "ann lee", true}, {"Ann Lee", "ANN", true},
        {"Ann Lee", "Lee", false},    {"Ann Lee", "An", false},     {"Ann Lee", "Ann Le", false},
        {"Ann Lee", "", false},       {" \t\nAnn Lee", "ann", true}, {"Ann\tLee", "Ann", true},
        {"", "", true},               {"   ", "", true},            {"", "x", false},
        {"   ", " ", false},          {"Bob", "Bob ", false},
    };
    for (auto &c : cases) {
        QvUser stored(c.stored, QvPassword("pw"), 1);
        // The stored account has to be the receiver, because the first-word rule applies to its
        // name alone. The passwords are equal and the levels differ, so the name decides and the
        // level plays no part.
        EXPECT_EQ(stored.isEqual(QvUser(c.typed, QvPassword("pw"), 0)), c.match)
            << '"' << c.stored << "\" typed \"" << c.typed << '"';
    }
}

TEST_F(SecurityTest, PasswordCaseFollowsTheSetting) {
    QvUser stored("Ann", QvPassword("Secret"), 1);
    QvUser lower("ann", QvPassword("secret"), 0), exact("ann", QvPassword("Secret"), 0);
    EXPECT_TRUE(stored.isEqual(exact));
    EXPECT_FALSE(stored.isEqual(lower));  // key absent: case counts
    SetKey("PasswordCaseSensitive", "False");
    // Both accounts were made before the key was set, so the setting is read at the comparison.
    // Ignoring case does not loosen the length: "Secrets" still fails.
    EXPECT_TRUE(stored.isEqual(lower));
    EXPECT_FALSE(stored.isEqual(QvUser("ann", QvPassword("Secrets"), 0)));
}

TEST_F(SecurityTest, FindUserTakesTheFirstMatchInListOrder) {
    QvUserList list;
    list.push_back(std::make_unique<QvUser>("Ann Lee", QvPassword("one"), 1));
    list.push_back(std::make_unique<QvUser>("Ann Smith", QvPassword("two"), 2));
    list.push_back(std::make_unique<QvUser>("ann", QvPassword("one"), 3));
    // The first and third accounts both match this name and password; the earlier one wins.
    EXPECT_EQ(FindUser(list, "Ann", "one"), list.front().get());
    // "Ann Lee" matches by name but not by password, so the search must go on to "Ann Smith"
    // instead of stopping at the first name.
    EXPECT_EQ(FindUser(list, "ann", "two"), std::next(list.begin())->get());
    EXPECT_EQ(FindUser(list, "Smith", "two"), nullptr);
    EXPECT_EQ(FindUser(list, "Ann", "three"), nullptr);
}

TEST_F(SecurityTest, AccountsOrderAndShowThemselves) {
    QvUser a("Ann", QvPassword("x"), 2), b("Ann", QvPassword("y"), 3), c("ann", QvPassword("x"), 0);
    EXPECT_LT(a.compareTo(b), 0);
    // The passwords differ and the result is still 0: compareTo leaves them out, while the level
    // counts, as the check before shows.
    EXPECT_EQ(a.compareTo(QvUser("Ann", QvPassword("z"), 2)), 0);
    EXPECT_NE(a.compareTo(c), 0);  // case counts here
    EXPECT_EQ(a.GetDisplayText(true), "Ann - Supervisor");
    EXPECT_EQ(a.GetDisplayText(false), "Ann");
    EXPECT_EQ(QvUser().password(), "quorvex");
    QvUser fresh("New");
    // A QvUser made from a name alone gets a four-letter password. The length is asserted first
    // because the loop below would pass on an empty one.
    ASSERT_EQ(fresh.password().size(), 4u);
    for (char ch : fresh.password())
        EXPECT_TRUE(ch >= 'a' && ch <= 'y') << ch;
}

}  // namespace
