// Configurations and the list of open ones: undo levels, status panes, id counters, untitled
// names, reuse of an open file, the remembered untitled view, closing in every order, and the
// recent files in the INI file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "document/docsettings.h"
#include "document/qvwfile.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "tests/document/configfixture.h"
#include "tests/document/editobjects.h"
#include "tests/qv/scratch.h"

namespace {

// The list keeps names as Windows compares them.
std::string Lower(std::string s) {
    // tolower is defined for the values of an unsigned char and EOF, so a char above 127, negative
    // where char is signed, has to be cast first.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Tests here open view files from a scratch folder and follow what the engine, the window and the
// status panes report through one shared log, which Take returns as a single string joined with
// semicolons.
class Configuration : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        RegisterTestClassesWithView();
    }
    // A delete of a fresh box in the configuration's view, recorded.
    void Edit(QvConfig &config) {
        // The insertion is not recorded, only the removal is. An edit therefore leaves the view as
        // it was, adds one to the modification count, and gives Undo a box to put back. The
        // removed box belongs to the undo record from then on.
        QvView *view = config.GetView();
        auto *box = new EditBox({0, 0, 5, 5}, -1);
        view->InsertObjects({box});
        ObjectList removed{box};
        view->RemoveObjects(removed);
        view->AddUndo(std::make_unique<UndoRemoveObject>(view, removed, "delete", MODE_EDIT));
    }
    // A view file of one label under the given lower-case name.
    std::string MakeViewFile(const std::string &name) {
        std::string path = dir.Path(name);
        QvView view;
        view.AppendObject(std::make_unique<TestLabel>());
        // An ASSERT would return without a value, which a function that returns a string cannot
        // do, so the failure is just noted.
        EXPECT_TRUE(SaveViewFile(path, &view));
        return path;
    }

    ScratchFolder dir{"config"};
};

TEST_F(Configuration, UndoLevelsBoundTheListButNotTheCounter) {
    QvConfig *config = NewConfiguration();
    ASSERT_NE(config, nullptr);
    // A configuration writes to the status panes only while it owns them, so it claims them before
    // the pane texts are checked.
    config->ClaimStatusPanes();

    // With no undo levels the records are dropped at once together with the boxes they hold, yet
    // both edits are counted.
    Write(kUndoLevels, 0);
    Edit(*config);
    Edit(*config);
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(config->GetModificationCount(), 2);
    EXPECT_EQ(Counted::live, 0);

    Write(kUndoLevels, 3);
    // Five edits bring the counter from 2 to 7 while the list keeps 3 records; three undos then
    // take the counter down to 4.
    for (int i = 0; i < 5; ++i)
        Edit(*config);
    EXPECT_EQ(config->GetUndoCount(), 3u);
    EXPECT_EQ(Counted::live, 3);
    for (int i = 0; i < 3; ++i)
        config->Undo();
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(config->GetModificationCount(), 4);
    EXPECT_EQ(statusLog.panes[kModifiedPane], "Modified");
    EXPECT_EQ(statusLog.panes[kProgressPane], "Undone");
    config->Undo();  // nothing left: nothing changes
    EXPECT_EQ(config->GetModificationCount(), 4);

    // A negative level count acts like 0.
    Write(kUndoLevels, -5);
    Edit(*config);
    EXPECT_FALSE(config->CanUndo());

    Write(kUndoLevels, 10);
    Edit(*config);
    ASSERT_TRUE(config->SaveAs(dir.Path("saved.qvw")));
    EXPECT_FALSE(config->IsModified());
    EXPECT_FALSE(config->CanUndo());
    EXPECT_FALSE(config->IsUntitled());
    EXPECT_EQ(statusLog.panes[kModifiedPane], "");
    // The three boxes are those the three undos put back; the edits left none.
    EXPECT_EQ(config->GetView()->Objects().size(), 3u);
}

TEST_F(Configuration, UndoStatusTextsNameTheRecord) {
    QvConfig *config = NewConfiguration();
    Edit(*config);
    std::string text;
    config->GetUndoMenuText(text);
    EXPECT_EQ(text, "&Undo delete \tCtrl+Z");
    log.clear();
    config->Undo();
    EXPECT_NE(Take().find("1:Undoing delete...; "), std::string::npos);
    config->GetUndoMenuText(text);
    EXPECT_EQ(text, "&Undo \tCtrl+Z");
    EXPECT_EQ(configShell.cursors, 0);
}

TEST_F(Configuration, LinkPaneNamesBothEnginesWithTheirStates) {
    engine.UseLinks(true, false);
    QvConfig *config = NewConfiguration();
    config->Engine().stateA = EngineCompiled;
    config->ClaimStatusPanes();
    EXPECT_EQ(statusLog.panes[kLinksPane], "Loc1(Compiled)");
    EXPECT_EQ(statusLog.panes[kUpdatingPane], "");

    engine.UseLinks(true, true);
    QvConfig *second = NewConfiguration();
    second->Engine().stateA = EngineCompiled;
    second->ClaimStatusPanes();
    EXPECT_EQ(statusLog.panes[kLinksPane], "Loc1(Compiled) Loc2(Idle)");
    // Only the owner of the panes writes them.
    config->Engine().stateA = EngineWaiting;
    config->ShowStatus();
    EXPECT_EQ(statusLog.panes[kLinksPane], "Loc1(Compiled) Loc2(Idle)");
}

TEST_F(Configuration, IdCountersStartAtTheHighestIdOrOne) {
    QvConfig config("ids.qvw");
    QvView view;
    view.AppendObject(std::make_unique<EditBox>(QvRect{0, 0, 5, 5}, static_cast<int32_t>(IdAlgorithm), 41u));
    RegisterInfo info;
    info.table = &config;
    view.Register(&info);
    config.InitIdCounters();
    // The registered box carries id 41, so that counter starts there, while a kind without objects
    // starts at 1. NextId adds one before it answers, so the first new group id is 2.
    EXPECT_EQ(config.GetIdCounter(IdAlgorithm), 41u);
    EXPECT_EQ(config.GetIdCounter(IdNode), 1u);
    EXPECT_EQ(config.NextId(IdGroup), 2u);
    EXPECT_EQ(config.NextId(IdGroup), 3u);
    // A kind outside the valid range gets 0 in place of an id.
    EXPECT_EQ(config.NextId(8), 0u);
    EXPECT_EQ(config.NextId(-1), 0u);
    // Locals go in reverse order, info before view, so the registration is ended while both still
    // exist.
    view.Unregister();
}

TEST_F(Configuration, PollTaskRunsTheEnginePollUntilTheConfigurationGoes) {
    int before = GetPollTimerState().actionCount;
    QvConfig *config = NewConfiguration();
    ASSERT_NE(config->GetPollTask(), nullptr);
    EXPECT_EQ(GetPollTimerState().actionCount, before + 1);
    EXPECT_EQ(QvConfig::PollTimerAction(config), 1);
    EXPECT_EQ(log.back(), "Engine.Poll");
    CloseConfiguration(config);
    EXPECT_EQ(GetPollTimerState().actionCount, before);
}

TEST_F(Configuration, UntitledNamesCountOnAfterCloses) {
    QvConfig *first = NewConfiguration();
    EXPECT_EQ(first->GetFileName(), "noname0.qvw");
    EXPECT_TRUE(first->IsPristine());
    EXPECT_EQ(first->GetView()->GetTitle(), "noname0.qvw");
    CloseConfiguration(first);
    CloseConfiguration(NewConfiguration());
    // The one opened and closed in between used up number 1, and a close does not give a number
    // back, so the next name is noname2.
    QvConfig *third = NewConfiguration();
    EXPECT_EQ(third->GetFileName(), "noname2.qvw");
    EXPECT_EQ(GetConfigurations().size(), 1u);
}

TEST_F(Configuration, AnOpenFileIsBroughtForwardWhateverItsCase) {
    std::string path = MakeViewFile("mixer.qvw");
    QvConfig *config = OpenConfiguration(path.c_str());
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->IsUntitled());
    EXPECT_EQ(config->GetView()->Objects().size(), 1u);
    EXPECT_TRUE(config->GetView()->Objects()[0]->IsRegistered());
    log.clear();
    std::string upper = dir.Path("MIXER.QVW");
    // The same pointer and a log with nothing but the bring-forward show that no second window or
    // configuration was made.
    EXPECT_EQ(OpenConfiguration(upper.c_str()), config);
    EXPECT_EQ(Take(), "Window.BringForward");
    EXPECT_EQ(GetConfigurations().size(), 1u);
    std::string entry;
    // Bringing a window forward leaves the recent entry as it was; AddRecentFile with another case
    // would have replaced it, as a later test shows.
    EXPECT_TRUE(GetFileHistoryEntry(0, entry));
    EXPECT_EQ(entry, path) << "as the file was named";

    EXPECT_EQ(OpenConfiguration(dir.Path("missing.qvw").c_str()), nullptr);
    EXPECT_EQ(GetConfigurations().size(), 1u);
    EXPECT_EQ(GetFileHistory().size(), 1u);
}

TEST_F(Configuration, FirstFileOpenedClosesAPristineUntitledView) {
    std::string a = MakeViewFile("a.qvw"), b = MakeViewFile("b.qvw"), c = MakeViewFile("c.qvw");
    QvConfig *untitled = NewConfiguration();
    QvConfig *opened = OpenConfiguration(a.c_str());
    EXPECT_EQ(GetConfigurations(), std::vector<QvConfig *>{opened});
    (void)untitled;

    // A modified one stays, and nothing is remembered after the first open.
    QvConfig *modified = NewConfiguration();
    Edit(*modified);
    OpenConfiguration(b.c_str());
    EXPECT_EQ(GetConfigurations().size(), 3u);
    QvConfig *fresh = NewConfiguration();
    OpenConfiguration(c.c_str());
    // The count rises by one, not two: c.qvw came in and the pristine untitled view made room for
    // it.
    EXPECT_EQ(GetConfigurations().size(), 4u);
    const std::vector<QvConfig *> open = GetConfigurations();
    EXPECT_EQ(std::count(open.begin(), open.end(), fresh), 0);
}

// A failure that leaves the opening after the window is up (here the status bar's last text)
// takes the configuration along: its window goes and nothing stays behind for the list.
TEST_F(Configuration, OneThatFailsAsItOpensIsDeletedThere) {
    class FailingAtReady : public StatusLog {
    public:
        using StatusLog::StatusLog;
        // Passes the text on first, then throws once. The flag is cleared before the throw, so
        // that status texts written during the cleanup do not throw again.
        void SetPaneText(int32_t pane, const char *text, int32_t highlight) override {
            StatusLog::SetPaneText(pane, text, highlight);
            if (armed && text && std::string(text) == "Ready") {
                armed = false;
                throw std::bad_alloc();
            }
        }
        bool armed = true;
    };
    const std::string file = MakeViewFile("fails.qvw");
    const struct {
        const char *what;
        QvConfig *(*open)(const std::string &file);
    } cases[] = {
        {"new", [](const std::string &) { return NewConfiguration(); }},
        {"open", [](const std::string &file) { return OpenConfiguration(file.c_str()); }},
    };
    const int tasks = GetPollTimerState().actionCount;
    for (const auto &c : cases) {
        FailingAtReady failing(log);
        SetStatusSink(&failing);
        log.clear();
        EXPECT_THROW(c.open(file), std::bad_alloc) << c.what;
        // The usual sink is back before the checks, because failing is destroyed at the end of
        // each round. Both write to the same log, so Take still finds what happened.
        SetStatusSink(&statusLog);
        const std::string happened = Take();
        EXPECT_NE(happened.find("Shell.CreateWindow"), std::string::npos) << c.what << ": " << happened;
        EXPECT_NE(happened.find("Window.Destroy"), std::string::npos) << c.what << ": " << happened;
        EXPECT_TRUE(GetConfigurations().empty()) << c.what;
        EXPECT_EQ(Counted::live, 0) << c.what;
        EXPECT_EQ(GetPollTimerState().actionCount, tasks) << c.what << ": its poll task went with it";
    }
}

// A number names one configuration for the run: once it is closed the number finds nothing,
// and no later configuration gets it.
TEST_F(Configuration, NumbersFindOnlyTheConfigurationTheyNamed) {
    QvConfig *first = NewConfiguration();
    QvConfig *second = NewConfiguration();
    const ConfigId firstId = GetConfigurationId(first), secondId = GetConfigurationId(second);
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(FindConfigurationById(firstId), first);
    EXPECT_EQ(FindConfigurationById(secondId), second);

    CloseConfiguration(first);
    EXPECT_EQ(FindConfigurationById(firstId), nullptr);
    // The object behind first is gone, so the pointer can only be looked up in the list, never
    // followed; not being found gives 0.
    EXPECT_EQ(GetConfigurationId(first), 0u);
    QvConfig *third = NewConfiguration();
    const ConfigId thirdId = GetConfigurationId(third);
    // The new object may get the address of the closed one, which is why a number and not a
    // pointer has to tell them apart.
    EXPECT_NE(thirdId, firstId);
    EXPECT_NE(thirdId, secondId);
    EXPECT_EQ(FindConfigurationById(firstId), nullptr);
    // 0 stands for no configuration in both directions.
    EXPECT_EQ(FindConfigurationById(0), nullptr);
    EXPECT_EQ(GetConfigurationId(nullptr), 0u);
}

TEST_F(Configuration, ClosingDeletesOnceWhateverClosesFirst) {
    QvConfig *byWindow = NewConfiguration();
    QvConfig *refusing = NewConfiguration();
    QvConfig *byList = NewConfiguration();
    NewConfiguration();
    NewConfiguration();
    Edit(*byList);
    ASSERT_EQ(GetConfigurations().size(), 5u);

    // The user closes a window: its configuration leaves the list and goes.
    byWindow->CloseWindow();
    EXPECT_EQ(GetConfigurations().size(), 4u);
    // A window that refuses keeps it.
    static_cast<FakeConfigWindow *>(refusing->GetWindow())->refuse = true;
    CloseOtherConfigurations(byList);
    EXPECT_EQ(GetConfigurations(), (std::vector<QvConfig *>{refusing, byList}));

    // The list closes one: the window's own report finds it already gone.
    log.clear();
    CloseConfiguration(byList);
    // byList was edited, so it is not pristine and its closing is announced in pane 1.
    // Window.Destroy appears once although the window reports back to the list.
    EXPECT_EQ(Take(),
              "1:Closing Configuration...; Engine.ResetEngines; Window.Destroy; 1:Closed Configuration");
    CloseConfiguration(byList);  // no longer in the list: left alone

    // Program exit takes the rest; a pristine one closes without status texts.
    NewConfiguration();
    log.clear();
    // The refusing window cannot stop the exit: it and the new pristine view each reset their
    // engines and lose their window, which gives the two pairs in the log.
    TermConfigManager();
    EXPECT_TRUE(GetConfigurations().empty());
    EXPECT_EQ(Take(), "Engine.ResetEngines; Window.Destroy; Engine.ResetEngines; Window.Destroy");
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(Configuration, WalksSkipWhatACallbackClosed) {
    QvConfig *first = NewConfiguration();
    QvConfig *second = NewConfiguration();
    NewConfiguration();
    struct Walk {
        QvConfig *second;
        int seen = 0;
    } walk{second};
    ForEachConfiguration(
        [](QvConfig *config, void *arg) {
            Walk *w = static_cast<Walk *>(arg);
            ++w->seen;
            // The second configuration is deleted during the visit to the first, so the walk must
            // not go on to it; the first and the third make 2.
            if (w->seen == 1)
                CloseConfiguration(w->second);
        },
        &walk);
    EXPECT_EQ(walk.seen, 2);
    EXPECT_EQ(FindConfigurationIf([](QvConfig *, void *) { return true; }, nullptr), first);
    EXPECT_EQ(FindConfigWindowIf(nullptr, nullptr), nullptr);
    int windows = 0;
    ForEachConfigWindow([](QvConfigWindow *, void *arg) { ++*static_cast<int *>(arg); }, &windows);
    EXPECT_EQ(windows, 2);
    log.clear();
    InvalidateAllChangeGroups();
    EXPECT_EQ(Take(), "Engine.InvalidateChangeGroups; Engine.InvalidateChangeGroups");
}

TEST_F(Configuration, RecentFilesDropMissingRepeatedAndRemovableEntries) {
    std::string a = MakeViewFile("a.qvw"), b = MakeViewFile("b.qvw"), usb = MakeViewFile("usb.qvw");
    for (int slot = 1; slot <= 9; ++slot)
        DeleteIniKey(("LastFile" + std::to_string(slot)).c_str());
    WriteIniString("LastFile1", a.c_str());
    WriteIniString("LastFile2", usb.c_str());
    WriteIniString("LastFile3", dir.Path("gone.qvw").c_str());
    WriteIniString("LastFile4", b.c_str());
    WriteIniString("LastFile5", Lower(a).c_str());
    WriteIniString("LastFile9", "");
    // The drive test must be in place before InitConfigManager, which drops entries as it reads
    // them. Here usb.qvw counts as removable, gone.qvw does not exist, and slot 5 repeats slot 1.
    SetRemovableDriveTest([](const std::string &path) { return path.find("usb") != std::string::npos; });
    InitConfigManager();
    EXPECT_EQ(GetFileHistory(), (FileHistoryList{a, b}));  // as named, a second naming of a dropped

    // Ten in memory, nine stored; fewer entries remove the keys after them.
    for (int i = 0; i < 10; ++i)
        AddRecentFile(dir.Path("f" + std::to_string(i) + ".qvw"));
    AddRecentFile(dir.Path("F3.QVW"));
    // Two entries read from the INI file and ten new ones make 12; F3.QVW takes the place of
    // f3.qvw and adds none.
    EXPECT_EQ(GetFileHistory().size(), 12u);
    EXPECT_EQ(GetFileHistory()[0], dir.Path("F3.QVW"));  // the newest naming replaces f3.qvw
    SaveFileHistory(GetFileHistory());
    EXPECT_EQ(ReadIniText("LastFile1", "?"), dir.Path("F3.QVW"));
    EXPECT_EQ(ReadIniText("LastFile9", "?"), dir.Path("f1.qvw"));  // F3, f9 .. f4, f2, f1
    std::string entry = "x";
    // The indexes run from 0 to 11, and a miss empties the string that held the last entry.
    EXPECT_TRUE(GetFileHistoryEntry(11, entry));
    EXPECT_FALSE(GetFileHistoryEntry(12, entry));
    EXPECT_EQ(entry, "");

    SaveFileHistory(FileHistoryList{a, b});
    EXPECT_EQ(ReadIniText("LastFile2", "?"), b);
    // The old values of slots 3 to 9 are deleted, not left or blanked, so the default "?" comes
    // back.
    for (int slot = 3; slot <= 9; ++slot)
        EXPECT_EQ(ReadIniText(("LastFile" + std::to_string(slot)).c_str(), "?"), "?");
    std::string key;
    // Indexes count from 0 and keys from 1, so index 8 gives LastFile9.
    MakeFileHistoryKey(key, 8);
    EXPECT_EQ(key, "LastFile9");
}

TEST_F(Configuration, FailedSaveAsKeepsTheOldNameAndTheRecentFiles) {
    QvConfig *config = NewConfiguration();
    // The folder none was not created, so the write fails, and the name, the title and the recent
    // files must not have been changed by then.
    EXPECT_FALSE(config->SaveAs(dir.Path("none/x.qvw")));
    EXPECT_EQ(config->GetFileName(), "noname0.qvw");
    EXPECT_EQ(config->GetView()->GetTitle(), "noname0.qvw");
    EXPECT_TRUE(config->IsUntitled());
    EXPECT_TRUE(GetFileHistory().empty());
}

// A view read from a device file is saved as one, under its name or another; a view file
// stays a view file.
TEST_F(Configuration, ViewReadFromADeviceFileKeepsItsInfoBlockWhenSaved) {
    std::string device = dir.Path("eq.dvc");
    {
        QvView view;
        view.AppendObject(std::make_unique<TestLabel>());
        ASSERT_TRUE(SaveViewFileWithInfo(device, &view, "Eq", "Filters", "Deluxe"));
    }
    QvConfig *config = OpenConfiguration(device.c_str());
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(config->SaveAs(dir.Path("copy.dvc")));
    // Save writes copy.dvc again and keeps the former one as copy.BAK, so the block has to survive
    // both the new name and the rewrite.
    ASSERT_TRUE(config->Save());
    for (const std::string &path : {device, dir.Path("copy.dvc"), dir.Path("copy.BAK")}) {
        SCOPED_TRACE(path);
        std::string a, b, c;
        ASSERT_TRUE(ReadViewFileInfo(path, a, b, c));
        EXPECT_EQ(a + "|" + b + "|" + c, "Eq|Filters|Deluxe");
    }

    QvConfig *plain = OpenConfiguration(MakeViewFile("plain.qvw").c_str());
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->SaveAs(dir.Path("plain.dvc")));
    // What the view was read from decides about the block; the .dvc extension alone does not add
    // one.
    EXPECT_FALSE(QvFile(dir.Path("plain.dvc")).HasSection(QVSEC_VIEWINFO));
}

TEST_F(Configuration, ControlsWriteThroughTheirConfigurationToTheEngine) {
    QvConfig *config = NewConfiguration();
    EXPECT_EQ(LiveConfigOf(config), config);
    config->SetValue(0x305, -2);
    config->SetString(0x305, "on");
    config->AddToChangeGroup(7);
    config->RemoveFromChangeGroup(7);
    std::string all = Take();
    // The engine log prints the numbers in decimal: 0x305 is 3 * 256 + 5 = 773.
    EXPECT_NE(all.find("Engine.SetValue 773=-2; Engine.SetString 773=on; Engine.Add 7; Engine.Remove 7"),
              std::string::npos);
    EXPECT_EQ(config->cinemaWords.settingsChanged, 1);  // every live write marks the settings changed
}

TEST_F(Configuration, CinemaWordsFollowTheEditionsRules) {
    QvConfig config("cin.qvw");
    EXPECT_EQ(config.cinemaWords.noSave, 0);
    EXPECT_EQ(config.cinemaWords.spare, 1);
    EXPECT_FALSE(config.IsNoSave());
    config.MarkSettingsChanged();
    EXPECT_EQ(config.cinemaWords.settingsChanged, 1);
    EXPECT_EQ(config.cinemaWords.changedWhileConnected, 0);
    // Once connected, a mark made during a compile is ignored, so the word set back to 0 stays 0.
    // After the compile the same call also sets changedWhileConnected, which stayed 0 without a
    // connection.
    config.cinemaWords.connected = 1;
    config.Engine().inCompile = true;
    config.cinemaWords.settingsChanged = 0;
    config.MarkSettingsChanged();
    EXPECT_EQ(config.cinemaWords.settingsChanged, 0);
    config.Engine().inCompile = false;
    config.MarkSettingsChanged();
    EXPECT_EQ(config.cinemaWords.changedWhileConnected, 1);
    EXPECT_TRUE(config.IsConnected());
    config.cinemaWords.connected = 0;
    config.CheckProcessorConnection();  // not connected: the cinema edition is not asked
}

}  // namespace
