// Start-up options: the token filter, the WIN.INI and SYSTEM.INI edits, the view keys and the
// start-up privilege.
#include "qv/facts.h"
#include "tests/shell/shellfixture.h"

#include "foundation/settings.h"
#include "shell/options/bootdlg.h"
#include "shell/options/sysini.h"

namespace {

// Applies start-up choices to the INI files, the program's own settings and the user accounts,
// then reads the stored results back to check them. Most tests first write the state a user might
// already have, apply a choice, and compare both the raw keys and what ReadBootSettings makes of
// them. Steps within a test build on each other, because each choice starts from what the last one
// left. The path here stands for the program being installed as a start-up entry.
const char kPath[] = "C:\\Apps\\Orvel\\ORVEL.EXE";

class BootOptions : public SecurityTest {
protected:
    // As written: the profile functions drop trailing blanks on reading.
    static std::string Win(const char *key) {
        // Preset to a marker so that a missing key can be told from one that is present but empty.
        std::string v = "<none>";
        native_profile::GetValue(kWinIni, "windows", key, &v);
        return v;
    }
    static std::string Shell() { return ReadSystemIniValue(kSystemIni, "boot", "shell", "<none>"); }
    static std::string Orvel(const char *key) { return ReadIniText(key, "<none>"); }
};

// Commas, semicolons, tabs, line ends and blanks all separate entries, and each kept entry is
// followed by one blank. The marker is matched anywhere in an entry and in either case, so
// "notorvelish.exe" is dropped as well.
TEST(ProgramTokens, TheFilterDropsTheConsolesEntriesAndSeparatesWithBlanks) {
    const struct {
        const char *line, *kept;
    } cases[] = {
        {"a.exe,b.exe", "a.exe b.exe "},
        {"a.exe; C:\\ORVEL\\ORVEL.EXE\tb.exe\n", "a.exe b.exe "},
        {"c:\\orvel\\orvel.exe", ""},
        {"", ""},
        {" ,, ;", ""},
        {"clock.exe  notorvelish.exe", "clock.exe "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemoveProgramTokens(c.line, kProgramMarker), c.kept) << c.line;
}

TEST_F(BootOptions, AutoStartJoinsTheRunLineAndManualLeavesTheOthers) {
    WriteSystemIniValue(kWinIni, "windows", "run", "a.exe,b.exe");
    // The program's own entry sits on the load line here, to show that choosing automatic start
    // cleans both lines and adds the path to the run line only.
    WriteSystemIniValue(kWinIni, "windows", "load", "c:\\orvel\\orvel.exe;d.exe");
    ApplyStartupMethod(StartAuto, kPath);
    EXPECT_EQ(Win("run"), std::string("a.exe b.exe ") + kPath);
    EXPECT_EQ(Win("load"), "d.exe ");
    EXPECT_EQ(ReadBootSettings().method, StartAuto);
    ApplyStartupMethod(StartManual, kPath);
    EXPECT_EQ(Win("run"), "a.exe b.exe ");
    EXPECT_EQ(ReadBootSettings().method, StartManual);
    EXPECT_EQ(Shell(), "<none>");
    // A line left with nothing is written empty, not removed.
    WriteSystemIniValue(kWinIni, "windows", "load", "ORVEL.EXE");
    ApplyStartupMethod(StartManual, kPath);
    EXPECT_EQ(Win("load"), "");
}

TEST_F(BootOptions, ALongRunLineIsKeptWhole) {
    // The forty entries come to 1310 characters, enough to show up a short fixed buffer. The blank
    // in each folder name also splits the entry, and the filter's own blank joins it again.
    std::string others;
    for (int i = 0; i < 40; ++i)
        others += "C:\\Program Files\\Tool" + std::to_string(i) + "\\tool.exe,";
    WriteSystemIniValue(kWinIni, "windows", "run", others);
    ApplyStartupMethod(StartAuto, kPath);
    std::string run = Win("run");
    // sizeof counts the closing null, so this takes the last 23 characters, the length of the
    // path.
    EXPECT_EQ(run.substr(run.size() - sizeof kPath + 1), kPath);
    EXPECT_NE(run.find("Tool39\\tool.exe "), std::string::npos);
}

TEST_F(BootOptions, TheShellIsRestoredBeforeItIsReplacedAgain) {
    WriteSystemIniValue(kSystemIni, "boot", "shell", "explorer.exe");
    ApplyStartupMethod(StartAsShell, kPath);
    EXPECT_EQ(Shell(), kPath);
    EXPECT_EQ(Orvel("OldShell"), "explorer.exe");
    EXPECT_EQ(ReadBootSettings().method, StartAsShell);
    ApplyStartupMethod(StartAsShell, kPath);  // already the shell: the replaced one is kept
    EXPECT_EQ(Orvel("OldShell"), "explorer.exe");
    ApplyStartupMethod(StartManual, kPath);
    EXPECT_EQ(Shell(), "explorer.exe");

    WriteSystemIniValue(kSystemIni, "boot", "shell", kPath);
    // With the program as shell and no earlier shell remembered, going back to manual falls back
    // to progman.exe.
    WriteIniString("OldShell", "");
    ApplyStartupMethod(StartManual, kPath);
    EXPECT_EQ(Shell(), "progman.exe");
}

TEST_F(BootOptions, ViewKeysAtStart) {
    WriteIniString("LoadInitialView", "C:\\v\\old.qvw");
    // Restoring views empties the key for the initial view, but the typed name is kept under
    // OldInitialView and still comes back as viewFile.
    ApplyViewAtStart(ViewRestore, "C:\\v\\typed.qvw");
    EXPECT_EQ(Orvel("RestoreViews"), "TRUE");
    EXPECT_EQ(Orvel("LoadInitialView"), "");
    EXPECT_EQ(Orvel("OldInitialView"), "C:\\v\\typed.qvw");
    BootSettings b = ReadBootSettings();
    EXPECT_EQ(b.view, ViewRestore);
    EXPECT_EQ(b.viewFile, "C:\\v\\typed.qvw");

    // Choosing a file to load clears both keys that the restore choice had set.
    ApplyViewAtStart(ViewLoadCompile, "C:\\v\\show.qvw");
    EXPECT_EQ(Orvel("RestoreViews"), "");
    EXPECT_EQ(Orvel("OldInitialView"), "");
    b = ReadBootSettings();
    EXPECT_EQ(b.view, ViewLoadCompile);
    EXPECT_EQ(b.viewFile, "C:\\v\\show.qvw");
    ApplyViewAtStart(ViewEmpty, "x");
    EXPECT_EQ(ReadBootSettings().view, ViewEmpty);
    EXPECT_EQ(Orvel("CompileInitialView"), "");
}

TEST_F(BootOptions, OnlyAViewFileIsAcceptedForLoading) {
    EXPECT_FALSE(IsViewFile(""));
    EXPECT_FALSE(IsViewFile(folder_.Dir() + "missing.qvw"));
    std::string users = GetUsersFilePath();
    // Saving an account produces a real data file, so the refusal below rests on its contents and
    // not on a failed open.
    GetUserList().push_back(std::make_unique<QvUser>("Default User", QvPassword("quorvex"), LevelDesigner));
    ASSERT_TRUE(SaveUsers());
    EXPECT_FALSE(IsViewFile(users));  // a data file without a view section
    {
        // The inner scope closes the file before it is tested. An objects section with nothing in
        // it is enough to be accepted.
        QvFile f(folder_.Dir() + "v.qvw");
        ASSERT_TRUE(f.Create());
        ASSERT_NE(f.BeginSection(QVSEC_OBJECTS), nullptr);
        ASSERT_TRUE(f.EndSection(0));
    }
    EXPECT_TRUE(IsViewFile(folder_.Dir() + "v.qvw"));
}

TEST_F(BootOptions, LoweringTheStartupPrivilegeAsksOnlyWhileNobodyIsLoggedOn) {
    GetUserList().push_back(std::make_unique<QvUser>("Start", QvPassword("quorvex"), LevelDesigner));
    GetUserList().push_back(std::make_unique<QvUser>("Sue Supervisor", QvPassword("s1"), LevelSupervisor));
    SetStartupUserPointer(FindStartupUser());
    // The current user being the start-up user is what counts as nobody logged on, and it makes
    // the question appear.
    SetCurrentUser(GetStartupUser());
    // Answering No must leave the level as it was, and the call reports false.
    BoxAnswer() = kIdNo;
    EXPECT_FALSE(ApplyStartupPrivilege(nullptr, LevelOperator));
    EXPECT_EQ(GetStartupUser()->level(), LevelDesigner);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Reduce Privilege Level");
    EXPECT_EQ(Boxes()[0].text, ReducePrivilegeQuestion(LevelDesigner, LevelOperator));
    EXPECT_NE(Boxes()[0].text.find("from Designer to Operator. If you have not created any user accounts with Designer "
                                   "privilege level or higher, Designer privilege will be inaccessable"),
              std::string::npos);
    BoxAnswer() = kIdYes;
    EXPECT_TRUE(ApplyStartupPrivilege(nullptr, LevelOperator));
    // After Yes the account has the new level and is also renamed, from "Start" to "Default User".
    EXPECT_EQ(GetStartupUser()->level(), LevelOperator);
    EXPECT_EQ(GetStartupUser()->name(), "Default User");

    SetCurrentUser(Listed("Sue Supervisor"));
    // The boxes of the two earlier calls are still listed and would hide whether this one asked.
    Boxes().clear();
    EXPECT_TRUE(ApplyStartupPrivilege(nullptr, LevelNoAccess));
    EXPECT_TRUE(Boxes().empty());
    // Saved: the next start finds the account at its new level.
    StopSecurity();
    // Starting again after the stop makes the level come from what was saved, not from memory.
    StartSecurity();
    EXPECT_EQ(GetStartupUser()->level(), LevelNoAccess);
    EXPECT_EQ(GetStartupUser()->name(), "Default User");
}

TEST(IniKeys, CountsTheKeyAloneOrFollowedByABlankOrEquals) {
    std::vector<std::string> names = {"EMMExclude", "emmexclude ", "EMMExcludeX", "EMMInclude", "device", "EMMExclude="};
    // The three are the plain name, the lower-case one with a blank and the one with an equals
    // sign; "EMMExcludeX" goes on with a letter and is another key.
    EXPECT_EQ(CountKeyNames(names, "EMMExclude"), 3);
    EXPECT_EQ(CountKeyNames(names, "EMMInclude"), 1);
    EXPECT_EQ(CountKeyNames({}, "EMMInclude"), 0);
}

}  // namespace
