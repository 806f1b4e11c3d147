// The user file on disk: its bytes, its creation and the saves that fail.
#include "qv/edition_testhooks.h"
#include "tests/shell/shellfixture.h"

#include <filesystem>
#include <functional>

#include "qv/safesave.h"
#include "shell/users/admindlg.h"

namespace {

void Put32(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One account as the layout tables give it, with its password bytes already scrambled.
void PutUser(std::vector<uint8_t> &b, const std::string &name, std::vector<uint8_t> scrambled, int32_t level) {
    b.insert(b.end(), {':', 0xFA, 0x00, '{'});
    Put32(b, static_cast<uint32_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(static_cast<uint8_t>(scrambled.size()));
    b.push_back(static_cast<uint8_t>(scrambled.size() >> 8));
    b.insert(b.end(), scrambled.begin(), scrambled.end());
    Put32(b, static_cast<uint32_t>(level));
    b.push_back('}');
}

std::vector<uint8_t> ListHead(uint32_t format, uint32_t count) {
    std::vector<uint8_t> b;
    Put32(b, format);
    b.insert(b.end(), {':', 0x33, 0x80, '{'});
    Put32(b, count);
    return b;
}

// "quorvex", "Secret1" and "Nina" scrambled with the default seed: stored files depend on
// these bytes, so the generator and the seed must never change.
const std::vector<uint8_t> kQuorvex = {0x3F, 0x2A, 0x24, 0xAC, 0xAE, 0xEE, 0x3C};
const std::vector<uint8_t> kSecret1 = {0x1D, 0x3A, 0x28, 0xAC, 0xBD, 0xFF, 0x75};

std::vector<uint8_t> ThreeUsers() {
    std::vector<uint8_t> b = ListHead(2, 3);
    PutUser(b, "Bob Smith", kSecret1, 1);
    PutUser(b, "Ann Lee", kQuorvex, 2);
    PutUser(b, "Odd", kSecret1, 7);
    b.push_back('}');
    return b;
}

std::vector<uint8_t> UserBytes(const std::string &name, const std::vector<uint8_t> &scrambled, int32_t level) {
    std::vector<uint8_t> b;
    PutUser(b, name, scrambled, level);
    return b;
}

std::vector<uint8_t> FileWith(const std::vector<std::vector<uint8_t>> &users) {
    std::vector<uint8_t> b = ListHead(2, static_cast<uint32_t>(users.size()));
    for (const auto &u : users)
        b.insert(b.end(), u.begin(), u.end());
    b.push_back('}');
    return b;
}

TEST_F(SecurityTest, HandBuiltFileIsReadAndRewrittenByteForByte) {
    WriteUserFile(ThreeUsers());
    std::vector<uint8_t> before = ReadBytes(UsersPath());
    StartSecurity();
    ASSERT_EQ(GetUserList().size(), 3u);
    QvUser *bob = Listed("Bob Smith");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->password(), "Secret1");
    EXPECT_EQ(bob->level(), 1);
    // The first account with the default password is the start-up user, and current.
    EXPECT_EQ(GetStartupUser(), Listed("Ann Lee"));
    EXPECT_EQ(GetCurrentUser(), GetStartupUser());
    EXPECT_TRUE(Boxes().empty());
    // A level no table holds is kept as it was, with no rights.
    EXPECT_EQ(Listed("Odd")->level(), 7);
    ASSERT_TRUE(SaveUsers());
    EXPECT_EQ(ReadBytes(UsersPath()), before);
    // Every save keeps the file it replaced as users.BAK.
    EXPECT_EQ(ReadBytes(BackupPath()), before);
    Listed("Bob Smith")->SetPassword("changed");
    ASSERT_TRUE(SaveUsers());
    std::vector<uint8_t> changed = ReadBytes(UsersPath());
    EXPECT_NE(changed, before);
    EXPECT_EQ(ReadBytes(BackupPath()), before);
    ASSERT_TRUE(SaveUsers());
    EXPECT_EQ(ReadBytes(BackupPath()), changed);
    EXPECT_FALSE(std::ifstream(UsersPath() + ".~new").good());
}

TEST_F(SecurityTest, FirstStartCreatesTheDefaultAccountQuietlyThenWarnsOnRecreation) {
    StartSecurity();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadSharedIniText("Orvel", "SecurityFileCreated", ""), "True");
    std::vector<uint8_t> want = ListHead(2, 1);
    PutUser(want, "Default User", kQuorvex, 3);
    want.push_back('}');
    QvFile f(UsersPath());
    ByteReader *in = f.OpenSection(QVSEC_USERS);
    ASSERT_NE(in, nullptr);
    const uint8_t *bytes = in->Take(in->size(), "section");
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + in->size()), want);
    uint32_t user = 99;
    EXPECT_TRUE(f.GetSectionUserValue(QVSEC_USERS, &user));
    EXPECT_EQ(user, 0u);
    f.CloseSection();
    ASSERT_NE(GetStartupUser(), nullptr);
    EXPECT_EQ(GetStartupUser()->name(), "Default User");
    EXPECT_TRUE(IsListedUser(GetUserList(), GetStartupUser()));
    StopSecurity();

    RemoveUserFiles();
    SetKey("NewDefaultUserIsSuperUser", "True");
    StartSecurity();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Password file missing or invalid, creating a new one...");
    EXPECT_EQ(Boxes()[0].title, "");  // the default title
    EXPECT_EQ(GetStartupUser()->level(), LevelSuperUser);
}

// A file that is there but is no user file of ours (another format number, a section too short
// for one, an empty section, not a data file at all) is never taken for a missing one: it stays
// byte for byte, is reported, and the start grants nothing.
TEST_F(SecurityTest, UnreadableFilesAreKeptReportedAndGrantNothing) {
    std::vector<std::vector<uint8_t>> sections = {ListHead(3, 0), {0x02, 0x00}, {}};
    std::vector<std::vector<uint8_t>> files;
    for (auto &section : sections) {
        WriteUserFile(section);
        files.push_back(ReadBytes(UsersPath()));
    }
    files.push_back({'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'});
    for (size_t i = 0; i < files.size(); ++i) {
        WriteBytes(UsersPath(), files[i]);
        Boxes().clear();
        StartSecurity();
        EXPECT_TRUE(GetUserList().empty()) << i;
        ASSERT_EQ(Boxes().size(), 1u) << i;
        EXPECT_NE(Boxes()[0].text.find(UsersPath() + " cannot be read"), std::string::npos) << Boxes()[0].text;
        ASSERT_NE(GetCurrentUser(), nullptr);
        EXPECT_EQ(GetCurrentUser()->level(), LevelNoAccess) << i;
        // Nothing is granted but leaving the program.
        EXPECT_EQ(GetCurrentUserMask(), static_cast<uint32_t>(PrivilegeCloseApplication)) << i;
        EXPECT_EQ(Boxes()[0].text.find("users.BAK"), std::string::npos) << Boxes()[0].text;
        EXPECT_FALSE(SaveUsers()) << i;
        EXPECT_EQ(ReadBytes(UsersPath()), files[i]) << i;
        EXPECT_FALSE(std::ifstream(BackupPath()).good()) << i;
        StopSecurity();
        // The next start finds the same file and does the same.
        EXPECT_EQ(ReadBytes(UsersPath()), files[i]) << i;
    }
    EXPECT_EQ(ReadSharedIniText("Orvel", "SecurityFileCreated", ""), "");
}

TEST_F(SecurityTest, CutShortListIsReportedAndNeverSavedOver) {
    std::vector<uint8_t> full = ThreeUsers();
    // The second record is damaged: the first survives, the rest is missing.
    std::vector<uint8_t> cut(full.begin(), full.begin() + 12 + 15 + 9 + 7 + 4 + 3);
    WriteUserFile(cut);
    std::vector<uint8_t> before = ReadBytes(UsersPath());
    StartSecurity();
    ASSERT_EQ(GetUserList().size(), 1u);
    EXPECT_EQ(GetUserList().front()->name(), "Bob Smith");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("1 of its 3 accounts"), std::string::npos) << Boxes()[0].text;
    EXPECT_FALSE(SaveUsers());
    EXPECT_EQ(ReadBytes(UsersPath()), before);
    // An unlisted start-up user stands in, since no listed account has the default password;
    // the damaged file grants it nothing.
    EXPECT_FALSE(IsListedUser(GetUserList(), GetStartupUser()));
    EXPECT_EQ(GetStartupUser()->level(), LevelNoAccess);
    EXPECT_EQ(GetCurrentUserMask(), static_cast<uint32_t>(PrivilegeCloseApplication));
    StopSecurity();

    // Format 2 with a list head that is not one: damaged as well, not foreign.
    WriteUserFile({2, 0, 0, 0, 'x', 0x33, 0x80, '{'});
    before = ReadBytes(UsersPath());
    Boxes().clear();
    StartSecurity();
    EXPECT_TRUE(GetUserList().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find("its list of accounts could not be read"), std::string::npos);
    EXPECT_FALSE(SaveUsers());
    EXPECT_EQ(ReadBytes(UsersPath()), before);
}

// A damaged file's box says where the previous version is and how to put it back.
TEST_F(SecurityTest, DamagedFileBoxNamesTheBackup) {
    const std::vector<uint8_t> damaged = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
    WriteUserFile(ThreeUsers());
    std::vector<uint8_t> good = ReadBytes(UsersPath());
    WriteBytes(BackupPath(), good);
    for (auto file : {damaged, std::vector<uint8_t>(good.begin(), good.end() - 20)}) {
        WriteBytes(UsersPath(), file);
        Boxes().clear();
        StartSecurity();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_NE(Boxes()[0].text.find("The previous version is kept as " + BackupPath() +
                                       ": to restore it, close the program and copy it over " + UsersPath() + "."),
                  std::string::npos)
            << Boxes()[0].text;
        EXPECT_TRUE(HasPrivilege(PrivilegeCloseApplication));
        EXPECT_FALSE(SaveUsers());
        StopSecurity();
        EXPECT_EQ(ReadBytes(UsersPath()), file);
        EXPECT_EQ(ReadBytes(BackupPath()), good);
    }
    // Restored as the box says, the accounts are back.
    WriteBytes(UsersPath(), good);
    StartSecurity();
    EXPECT_EQ(GetUserList().size(), 3u);
}

TEST_F(SecurityTest, FailedSaveKeepsTheOldFileAndItsBackup) {
    WriteUserFile(ThreeUsers());
    std::vector<uint8_t> before = ReadBytes(UsersPath());
    const std::vector<uint8_t> backup = {'o', 'l', 'd'};
    WriteBytes(BackupPath(), backup);
    StartSecurity();
    Listed("Bob Smith")->SetPassword("changed");
    struct Case {
        const char *what;
        int failAfter;
        unsigned failSteps;
    } cases[] = {{"writing the new file", 0, 0}, {"moving it into place", -1, SaveStepMove}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qvfile_test::FailReplacementsAfter(c.failAfter);
        qvfile_test::FailSaveSteps(c.failSteps);
        Boxes().clear();
        EXPECT_FALSE(SaveUsers());
        qvfile_test::FailReplacementsAfter(-1);
        qvfile_test::FailSaveSteps(0);
        EXPECT_EQ(ReadBytes(UsersPath()), before);
        EXPECT_EQ(ReadBytes(BackupPath()), backup);
        EXPECT_FALSE(std::ifstream(UsersPath() + ".~new").good());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Cannot write to user password file " + UsersPath() + " (the disk is full).");
        EXPECT_EQ(Listed("Bob Smith")->password(), "changed");  // kept in memory
    }
    ASSERT_TRUE(SaveUsers());
    EXPECT_EQ(ReadBytes(BackupPath()), before);
    StopSecurity();
    StartSecurity();
    EXPECT_EQ(Listed("Bob Smith")->password(), "changed");
}

// A write-protected user file is kept, and the box gives the reason, as a view's save does.
TEST_F(SecurityTest, AWriteProtectedUserFileIsKeptAndTheBoxSaysWhy) {
    WriteUserFile(ThreeUsers());
    const std::vector<uint8_t> before = ReadBytes(UsersPath());
    StartSecurity();
    Listed("Bob Smith")->SetPassword("changed");
    namespace fs = std::filesystem;
    fs::permissions(UsersPath(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Boxes().clear();
    EXPECT_FALSE(SaveUsers());
    fs::permissions(UsersPath(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(UsersPath()), before);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Cannot write to user password file " + UsersPath() +
                                   " (the file or its folder is write protected).");
    StopSecurity();
}

// A kill at any step of the save leaves users.sec whole, old or new, and the accounts load.
TEST_F(SecurityTest, AKillDuringTheSaveLeavesAWholeUserFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kKilled = 9;
    for (SaveStep step : {SaveStepWrite, SaveStepBackup, SaveStepMove, SaveStepKeep}) {
        SCOPED_TRACE(step);
        RemoveUserFiles();
        WriteUserFile(ThreeUsers());
        std::vector<uint8_t> before = ReadBytes(UsersPath());
        StartSecurity();
        Listed("Bob Smith")->SetPassword("changed");
        EXPECT_EXIT(
            {
                qvfile_test::EndProcessAtStep(step, kKilled);
                SaveUsers();
            },
            ::testing::ExitedWithCode(kKilled), "");
        StopSecurity();
        StartSecurity();
        EXPECT_TRUE(Boxes().empty());
        ASSERT_EQ(GetUserList().size(), 3u);
        EXPECT_EQ(Listed("Bob Smith")->password(), step == SaveStepKeep ? "changed" : "Secret1");
        if (step != SaveStepKeep)
            EXPECT_EQ(ReadBytes(UsersPath()), before);
        StopSecurity();
    }
}

TEST_F(SecurityTest, ScrambledZeroBytesReadBackWhole) {
    std::vector<uint8_t> b = ListHead(2, 1);
    PutUser(b, "Nina", {0x00, 0x36, 0x25, 0xBF}, 4);  // "Nina": the first byte scrambles to 0
    b.push_back('}');
    WriteUserFile(b);
    StartSecurity();
    ASSERT_EQ(GetUserList().size(), 1u);
    EXPECT_EQ(GetUserList().front()->password(), "Nina");
    ByteWriter w;
    QvPassword("Nina").WriteTo(w);
    EXPECT_EQ(w.data(), (std::vector<uint8_t>{4, 0, 0x00, 0x36, 0x25, 0xBF}));
}

TEST_F(SecurityTest, SeedAndDefaultPasswordAreSettings) {
    SetKey("DefaultPassword", "letmein");
    SetKey("ScrambleSeed", "12345");
    StartSecurity();
    EXPECT_EQ(GetStartupUser()->password(), "letmein");
    StopSecurity();
    SetKey("ScrambleSeed", "");
    StartSecurity();  // another seed reads other bytes: not the default password any more
    EXPECT_FALSE(IsListedUser(GetUserList(), GetStartupUser()));
    EXPECT_EQ(QvPassword::Scramble(QvPassword::Scramble("round trip")), "round trip");
}

TEST_F(SecurityTest, CinemaEditionNeverTouchesTheFile) {
    ResetEditionForTest(EditionCinema);
    StartSecurity();
    ASSERT_EQ(GetUserList().size(), 1u);
    EXPECT_EQ(GetStartupUser()->name(), "Solvantic User");
    EXPECT_EQ(GetStartupUser()->level(), LevelOperator);
    EXPECT_EQ(GetOperatorPrivileges(), 0x73u);
    EXPECT_TRUE(SaveUsers());
    EXPECT_FALSE(std::ifstream(UsersPath()).good());
}

// Another console rewrote the file between this console's read and its save: what that console
// did stays, and this console's change is made on top of it, unless both touched one account;
// then the save is refused with a box that names the other change, and the file keeps it.
TEST_F(SecurityTest, AFileRewrittenByAnotherConsoleKeepsBothChangesOrIsRefusedByName) {
    auto fileWith = FileWith;
    auto user = UserBytes;
    const auto bob = user("Bob Smith", kSecret1, 1), ann = user("Ann Lee", kQuorvex, 2), odd = user("Odd", kSecret1, 7);
    struct Case {
        const char *what;
        std::vector<std::vector<uint8_t>> other;  // the file as the other console left it
        std::function<void()> mine;               // this console's change
        bool saved;
        std::vector<std::string> names;  // the file's accounts afterwards
        const char *box;
    } cases[] = {
        {"the other added an account, this one another",
         {bob, ann, odd, user("Nina", kSecret1, 3)},
         [] {
             AccountEditSession s(GetUserList());
             s.Add(std::make_unique<QvUser>("Zed", QvPassword("zzz"), LevelOperator));
             s.Commit();
         },
         true, {"Bob Smith", "Ann Lee", "Odd", "Zed", "Nina"}, nullptr},
        {"the other removed an account, this one changed another",
         {ann, odd},
         [] { Listed("Odd")->SetLevel(LevelSupervisor); },
         true, {"Ann Lee", "Odd"}, nullptr},
        {"both changed one account",
         {user("Bob Smith", kSecret1, 3), ann, odd},
         [] { Listed("Bob Smith")->SetPassword("mine"); },
         false, {"Bob Smith", "Ann Lee", "Odd"}, "(changed \"Bob Smith\")"},
        {"the other removed the start-up user",
         {bob, odd},
         [] { Listed("Bob Smith")->SetLevel(LevelDesigner); },
         false, {"Bob Smith", "Odd"}, "(removed \"Ann Lee\")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StopSecurity();
        WriteUserFile(ThreeUsers());
        StartSecurity();
        WriteUserFile(fileWith(c.other));
        const std::vector<uint8_t> theirs = ReadBytes(UsersPath());
        Boxes().clear();
        c.mine();
        EXPECT_EQ(SaveUsers(), c.saved);
        std::vector<std::string> names;
        {
            StopSecurity();
            StartSecurity();
            for (const auto &u : GetUserList())
                names.push_back(u->name());
        }
        EXPECT_EQ(names, c.names);
        if (c.box) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_NE(Boxes()[0].text.find(c.box), std::string::npos) << Boxes()[0].text;
            EXPECT_EQ(ReadBytes(UsersPath()), theirs);
        } else {
            EXPECT_TRUE(Boxes().empty());
        }
    }
    // What this console saved is what it compares with next: a second save goes through.
    StopSecurity();
    WriteUserFile(ThreeUsers());
    StartSecurity();
    Boxes().clear();
    Listed("Odd")->SetLevel(LevelOperator);
    ASSERT_TRUE(SaveUsers());
    Listed("Odd")->SetLevel(LevelSupervisor);
    EXPECT_TRUE(SaveUsers());
    EXPECT_TRUE(Boxes().empty());
}

// Another console changed the file after this one read it: a log-on, a change of password and
// the account list go by the file as it now is, not by what was read at start-up.
TEST_F(SecurityTest, LogOnAndAccountChangesGoByTheFileAsItNowIs) {
    const auto bob = UserBytes("Bob Smith", kSecret1, 1), ann = UserBytes("Ann Lee", kQuorvex, 2),
               odd = UserBytes("Odd", kSecret1, 7), nina = UserBytes("Nina", kSecret1, 3);
    auto logOn = [this](const char *name) {
        dialogs.logon.push_back({name, "Secret1", false});
        LogOn(nullptr);
    };
    bool listSeen = false;
    struct Case {
        const char *what;
        const char *before;                       // logged on before the other console's change
        std::vector<std::vector<uint8_t>> other;  // the file as the other console left it
        std::function<void()> act;
        const char *current;  // the current user's name afterwards
        bool designer;        // whether the current user is a designer afterwards
        const char *box;      // a part of the one box shown, or none
    } cases[] = {
        {"a removed account cannot log on", nullptr, {ann, odd}, [&] { logOn("Bob Smith"); }, "Ann Lee", false,
         nullptr},
        {"an added account can", nullptr, {bob, ann, odd, nina}, [&] { logOn("Nina"); }, "Nina", true, nullptr},
        {"a changed level is the one logged on with", nullptr, {UserBytes("Bob Smith", kSecret1, 3), ann, odd},
         [&] { logOn("Bob Smith"); }, "Bob Smith", true, nullptr},
        {"a removed start-up account gives way to the unlisted one", nullptr, {bob, odd},
         [&] {
             logOn("Bob Smith");
             LogOff(nullptr);
         },
         "Default User", true, nullptr},
        {"a logged-on account removed is logged off at its change of password", "Bob Smith", {ann, odd},
         [this] {
             dialogs.change.push_back("Other22");
             ChangeCurrentPassword(nullptr);
         },
         "Ann Lee", false, "The account \"Bob Smith\" was removed or changed"},
        {"the account list opens on the file's accounts", nullptr, {bob, ann, nina},
         [&] {
             dialogs.administer = [&] { return listSeen = Listed("Nina") && !Listed("Odd"), false; };
             EditUserList(nullptr);
             dialogs.administer = nullptr;
         },
         "Ann Lee", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StopSecurity();
        WriteUserFile(ThreeUsers());
        StartSecurity();
        if (c.before) {
            logOn(c.before);
            ASSERT_EQ(GetCurrentUser()->name(), c.before);
        }
        WriteUserFile(FileWith(c.other));
        Boxes().clear();
        dialogs.change.clear();
        c.act();
        EXPECT_EQ(GetCurrentUser()->name(), c.current);
        EXPECT_EQ(HasPrivilege(PrivilegeDesigner), c.designer);
        if (c.box) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_NE(Boxes()[0].text.find(c.box), std::string::npos) << Boxes()[0].text;
            EXPECT_EQ(dialogs.change.size(), 1u);  // no new password asked for a removed account
        } else {
            EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
        }
        // What the list now holds is theirs: the next save has nothing to refuse.
        EXPECT_TRUE(SaveUsers());
    }
    EXPECT_TRUE(listSeen);
}

}  // namespace
