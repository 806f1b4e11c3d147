// The cinema commands of a configuration against the stand-in server's processor: connect with
// its reconciling questions, disconnect, the link check, the settings files and Save To
// Processor, and the close prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cinema/cfgcine.h"
#include "cinema/cfgsv.h"
#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "document/config.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/statusbar.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "qv/qvfs.h"
#include "qv/zipkit.h"
#include "tests/qv/scratch.h"
#include "tests/qvdpu/simharness.h"
#include "tests/support/linklessengine.h"

namespace {

// What the windows would show, one line each, and the answers the user gives.
struct Screen : CinemaUi, StatusSink {
    // The progress box as log lines: a step is logged as it is set and the destructor logs
    // "close", so the log shows when a command lets its box go. It reports no cancel. The Screen
    // must outlive it.
    struct Dialog : CinemaProgress {
        Screen &s;
        explicit Dialog(Screen &s) : s(s) {}
        ~Dialog() override { s.Log("close"); }
        void SetStep(const std::string &name) override { s.Log("step " + name); }
        bool CancelRequested() override { return false; }
        void *OwnerWindow() override { return this; }
    };
    std::unique_ptr<CinemaProgress> OpenProgress(QvConfig &, const std::string &title,
                                                 const std::string &wait) override {
        Log("open " + title + " | " + CinemaWaitLine(wait));
        return std::make_unique<Dialog>(*this);
    }
    void ShowWarning(QvConfig &, const std::string &text, const std::string &title) override {
        Log("warning " + title + " | " + text);
    }
    void ShowInformation(QvConfig &, const std::string &text, const std::string &title) override {
        Log("information " + title + " | " + text);
    }
    // Logs the question, then takes the next queued answer, in the order the questions come. With
    // none left it gives the caller's fallback, which is No, Cancel or kStop, so a question a test
    // did not foresee is declined and tends to make its command fail.
    int Answer(const std::string &line, int fallback) {
        Log(line);
        if (answers.empty())
            return fallback;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    int AskYesNo(QvConfig &, const std::string &text, const std::string &title) override {
        return Answer("ask " + title + " | " + text, kIdNo);
    }
    int AskYesNoCancel(QvConfig &, const std::string &text, const std::string &title) override {
        return Answer("ask " + title + " | " + text, kIdCancel);
    }
    int AskOkCancel(QvConfig &, const std::string &text, const std::string &title) override {
        return Answer("ask " + title + " | " + text, kIdCancel);
    }
    int AskContinueCancelExit(CinemaProgress &, const std::string &text, const std::string &title) override {
        return Answer("continue? " + title + " | " + text, kStop);
    }
    int AskCanClose(QvConfig &, bool offer) override {
        return Answer(std::string("close prompt") + (offer ? " offering the processor" : ""), kIdCancel);
    }
    // An empty queue is the user cancelling the file dialog: false, with *path untouched.
    // Otherwise the first queued path is handed over and removed, so two entries serve two
    // dialogs.
    bool Choose(const std::string &line, std::string *path) {
        Log(line);
        if (files.empty())
            return false;
        *path = files.front();
        files.pop_front();
        return true;
    }
    bool ChooseSettingsToOpen(QvConfig &, std::string *path) override { return Choose("open dialog", path); }
    bool ChooseSettingsToSave(QvConfig &, const std::string &initial, std::string *path) override {
        return Choose("save dialog at \"" + initial + "\"", path);
    }
    void SetPaneText(int32_t pane, const char *text, int32_t) override { panes[pane] = text ? text : ""; }

    void Log(const std::string &line) { lines.push_back(line); }
    // The lines logged since the last look.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
    std::deque<int> answers;
    std::deque<std::string> files;
    std::map<int32_t, std::string> panes;
};

// The processor link over the simulated server, recording the device operations.
struct RecordingLink : ClientCinemaLink {
    using ClientCinemaLink::ClientCinemaLink;
    // Notes the operation as device.op, so device 3 with op 7 becomes "3.7", before passing it on.
    // An operation that then fails is in the record too.
    int32_t Devctl(uint32_t device, uint32_t op, uint32_t inLength, const void *in, uint32_t outLength,
                   void *out, uint32_t *returned) override {
        ops.push_back(std::to_string(device) + "." + std::to_string(op));
        return ClientCinemaLink::Devctl(device, op, inLength, in, outLength, out, returned);
    }
    std::vector<std::string> ops;
};

struct Platform : CinemaPlatform {
    CinemaLink *Link(QvConfig &) override { return link; }
    // Counts the call even when told to fail. Otherwise the client compiles, the simulated clock
    // moves on by 5000 ms and engine A is marked compiled, the state in which a later connect has
    // no "Compiling" step.
    bool Compile(QvConfig &config, CinemaProgress &) override {
        ++compiles;
        if (!compileWorks)
            return false;
        QV_ERROR e = 0;
        client->cc_compile(0, config.GetFileName().c_str(), &e);
        h->now += 5000;
        config.Engine().stateA = EngineCompiled;
        return true;
    }
    std::string ReadPort() override { return port; }
    void WritePort(const std::string &p) override { port = p; }
    // With portWorks false no processor is found. Otherwise the port passed in is kept unless
    // checkedPort names another.
    bool CheckPort(QvConfig &, CinemaLink *, void *, std::string *p) override {
        if (!portWorks)
            return false;
        *p = checkedPort.empty() ? *p : checkedPort;
        return true;
    }
    bool ChoosePort(QvConfig &, CinemaLink *, std::string *p) override {
        if (chosenPort.empty())
            return false;
        *p = chosenPort;
        return true;
    }
    bool UpgradeFlash(QvConfig &, CinemaLink *, const std::string &p) override {
        flashedPort = p;
        return true;
    }
    // The counter keeps the names apart: prefix "scn" gives scn1.tmp, then scn2.tmp. The file is
    // created empty at once, so one that a command forgets to delete is found by AnyTempFile.
    std::string MakeTempFile(const std::string &directory, const char *prefix) override {
        std::string path = directory + prefix + std::to_string(++temps) + ".tmp";
        WriteBytes(path, {});
        return path;
    }

    SimHarness *h = nullptr;
    QvdpuRIFCB *client = nullptr;
    CinemaLink *link = nullptr;
    bool compileWorks = true, portWorks = true;
    std::string port = "COM1", checkedPort, chosenPort, flashedPort;
    int compiles = 0, temps = 0;
};

// Runs the commands against a simulated server. SetUp installs the global hooks and Start builds
// the server, client, link and configuration, so a test calls Start first; Compile is optional and
// decides whether a connect has to compile. Expectations read two logs, the screen's lines through
// Take and the link's operations through Ops, and reading empties them.
class CinemaCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditionForTest(EditionCinema);
        ResetStatusComplementForTest();
        SetStatusSink(&screen);
        ResetPollTimerForTest();
        InstallCinemaCommands(&screen, &platform);
        SetConfigCinema(&GetCinemaConfigHooks());
        configPath = dir.Path("RT450.cfg");
    }
    // SetUp and Start left global hooks pointing at this fixture's screen, platform and clock.
    // They are cleared here, while those still exist, so that the next test finds none.
    void TearDown() override {
        InstallCinemaCommands(nullptr, nullptr);
        SetConfigCinema(nullptr);
        GetProcessorWaitHooks() = ProcessorWaitHooks();
        SetStatusSink(nullptr);
        ResetEditionForTest();
        ResetStatusComplementForTest();
        ResetPollTimerForTest();
    }
    // The server and its processor, started with the stand-in's switches.
    void Start(std::vector<std::string> switches = {}) {
        SimOptions o;
        ParseSimArguments(switches, &o);
        ASSERT_TRUE(o.problems.empty());
        // Some tests call Start again for a new server. Server, client, link and configuration are
        // then replaced, and the two failure switches go back to true, so a test sets them after
        // Start; queued answers, the platform's ports and other files in the folder stay.
        h = std::make_unique<SimHarness>(o);
        client = h->Client();
        link = std::make_unique<RecordingLink>(client.get());
        // Waiting moves the simulated clock instead of sleeping.
        GetProcessorWaitHooks().pause = [this](uint32_t ms) { h->now += ms; };
        platform.h = h.get();
        platform.client = client.get();
        platform.link = link.get();
        platform.compileWorks = platform.portWorks = true;
        config = std::make_unique<QvConfig>(configPath);
        // The factory settings beside the configuration, as the server writes its work files.
        {
            Screen::Dialog none(screen);
            ASSERT_TRUE(platform.Compile(*config, none));
        }
        // Back to idle, so that a test starting from here counts as not compiled. The preset is
        // saved before the archive is packed, and the work files are read and removed after it:
        // one found later was written by what the test ran.
        config->Engine().stateA = EngineIdle;
        ProcessorSavePreset(link.get(), 0, true);
        PackSettingsArchive(configPath, dir.Path("RT450.def"));
        defaultP = ReadBytes(dir.Path("RT450.00p"));
        defaultS = ReadBytes(dir.Path("RT450.00s"));
        ASSERT_FALSE(defaultP.empty());
        std::filesystem::remove(dir.Path("RT450.00p"));
        std::filesystem::remove(dir.Path("RT450.00s"));
        screen.Take();
        link->ops.clear();
    }
    // Engine A compiled with the configuration, as Connect would compile it.
    void Compile() {
        {
            Screen::Dialog none(screen);
            ASSERT_TRUE(platform.Compile(*config, none));
        }
        screen.Take();
    }
    // Joins the record with spaces, as in "3.4 1.12", and empties it, so the next call shows just
    // what came after. A bare Ops() discards.
    std::string Ops() {
        std::string all;
        for (const std::string &op : link->ops)
            all += (all.empty() ? "" : " ") + op;
        link->ops.clear();
        return all;
    }
    std::string Title() {
        std::string t;
        config->GetCinemaTitle(t);
        return t;
    }
    // The step lines of the last command.
    std::vector<std::string> Steps(const std::vector<std::string> &lines) {
        // Keeps the lines that begin with "step " and cuts those five characters: "step Connect"
        // gives "Connect". Dialogs, questions and warnings fall out, the order stays.
        std::vector<std::string> steps;
        for (const std::string &l : lines)
            if (l.rfind("step ", 0) == 0)
                steps.push_back(l.substr(5));
        return steps;
    }
    // Matches the beginning of a line, so an expected text may stop before the part that varies.
    // An empty start matches the first line there is.
    bool Saw(const std::vector<std::string> &lines, const std::string &start) {
        for (const std::string &l : lines)
            if (l.rfind(start, 0) == 0)
                return true;
        return false;
    }
    // Looks at the folder's top level for names beginning with "scn"; show.scn does not count.
    bool AnyTempFile() {
        for (auto &e : std::filesystem::directory_iterator(dir.root()))
            if (e.path().filename().string().rfind("scn", 0) == 0)
                return true;
        return false;
    }

    ScratchFolder dir{"cfgcine"};
    std::vector<uint8_t> defaultP, defaultS;
    std::string configPath;
    Screen screen;
    Platform platform;
    // Members are destroyed in reverse, so the configuration goes first, then the link, the client
    // and last the server.
    std::unique_ptr<SimHarness> h;
    std::unique_ptr<QvdpuRIFCB> client;
    std::unique_ptr<RecordingLink> link;
    ScopedLinklessEngine engine;
    std::unique_ptr<QvConfig> config;
};

TEST_F(CinemaCommandsTest, FirstConnectCompilesAndReconfiguresAnUnconfiguredProcessor) {
    Start();
    // Changed settings before a compile raise no discard question: the answer queue is empty, so
    // it would be declined and the connect would fail, as in
    // TheDiscardQuestionGuardsTheSettingsOnScreen.
    config->cinemaWords.settingsChanged = 1;
    ASSERT_TRUE(ConnectToProcessor(*config));
    std::vector<std::string> lines = screen.Take();
    EXPECT_EQ(lines.front(), "open Connect To Processor | Please wait while connection with the cinema "
                             "processor is established.");
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Compiling", "Changed settings alert", "Port check",
                                                      "Connect", "Platform configured?", "Disengage",
                                                      "Unpack settings", "Install code", "Recreate presets",
                                                      "Install presets", "Engage", "Online"}));
    EXPECT_FALSE(Saw(lines, "warning"));
    EXPECT_EQ(Ops(), "1.11 3.7 3.2 3.5 2.4 3.5 3.1 3.3");
    EXPECT_TRUE(config->IsConnected());
    // The connect clears the mark set above and sets the other flag, which is why the disconnect
    // below asks before it goes.
    EXPECT_FALSE(config->SettingsChanged());
    EXPECT_TRUE(config->ChangedWhileConnected());  // the defaults are not stored in it yet
    EXPECT_EQ(screen.panes[ComplementedPane(kCinemaConnectionPane)], "Connected");
    EXPECT_EQ(Title(), "RT450 - no name");
    // Start removed this work file, so the connect must have unpacked it from RT450.def.
    EXPECT_EQ(ReadBytes(dir.Path("RT450.00p")), defaultP);
    EXPECT_TRUE(h->sim.processor().online());

    // Connected already: nothing at all.
    EXPECT_TRUE(ConnectToProcessor(*config));
    EXPECT_TRUE(screen.Take().empty());
    EXPECT_EQ(Ops(), "");

    // The unstored defaults are offered for saving; No disconnects.
    screen.answers = {kIdNo};
    EXPECT_TRUE(DisconnectFromProcessor(*config));
    lines = screen.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("ask Disconnect From Processor | ") + cinematext::kDisconnectQuestion);
    EXPECT_EQ(Ops(), "3.4 1.12");
    EXPECT_FALSE(config->IsConnected());
    EXPECT_FALSE(config->ChangedWhileConnected());
    EXPECT_EQ(screen.panes[ComplementedPane(kCinemaConnectionPane)], "Not connected");
}

TEST_F(CinemaCommandsTest, SavedSettingsComeBackFromTheProcessorOnTheNextConnect) {
    Start();
    ASSERT_TRUE(ConnectToProcessor(*config));
    std::string show = dir.Path("show.scn");
    // Answers the save dialog, which comes up because no settings file has been named yet.
    screen.files = {show};
    config->MarkSettingsChanged();
    screen.Take();
    Ops();
    ASSERT_TRUE(SaveToProcessor(*config));
    std::vector<std::string> lines = screen.Take();
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Save preset", "Pack presets", "Download file",
                                                      "Install bootable"}));
    EXPECT_EQ(lines.back(), std::string("information Save To Processor Succeeded | ") +
                                cinematext::kSavedToProcessor);
    EXPECT_EQ(Ops(), "2.1 1.9 3.6");
    EXPECT_FALSE(config->ChangedWhileConnected());
    EXPECT_FALSE(config->SettingsChanged());
    EXPECT_EQ(config->settingsFileName, show);
    EXPECT_TRUE(FileExists(show));

    // Nothing left to store: no question.
    EXPECT_TRUE(DisconnectFromProcessor(*config));
    EXPECT_TRUE(screen.Take().empty());
    Ops();

    // Engine A is still compiled, so there is no "Compiling" step. The processor now holds this
    // configuration's name and settings, so the connect uploads and compares them in place of
    // installing code, and ChangedWhileConnected stays false.
    ASSERT_TRUE(ConnectToProcessor(*config));
    lines = screen.Take();
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Changed settings alert", "Port check", "Connect",
                                                      "Platform configured?", "Retrieve configuration name",
                                                      "Configurations match?", "Upload settings",
                                                      "Unpack settings", "Recreate presets", "Presets match?",
                                                      "Sync", "Online"}));
    EXPECT_EQ(Ops(), "1.11 3.7 3.7 3.7 1.10 2.4 3.7 3.3");
    EXPECT_FALSE(config->ChangedWhileConnected());
    EXPECT_EQ(Title(), "RT450 - no name");
    EXPECT_FALSE(AnyTempFile());  // the upload's temporary file is gone
}

TEST_F(CinemaCommandsTest, ReconcilingQuestionsStopWithoutABoxOrReconfigureOnContinue) {
    struct Case {
        std::vector<std::string> switches;
        std::string question;  // empty: no question, the connect goes through
    };
    const std::string name = "RT450";
    const Case cases[] = {
        {{"-rt450=config:OTHER.CFG"}, "continue? Configuration Mismatch | " + cinematext::NameMismatch(name, "OTHER")},
        {{"-rt450=config:c:\\shows\\rt450.cfg", "-rt450=configmismatch"},
         "continue? Configuration Mismatch | " + cinematext::VersionMismatch(name)},
        // Configured with this name but holding no settings: the upload fails.
        {{"-rt450=config:RT450"},
         "continue? Connect To Processor | " +
             cinematext::RetrievalProblem("The processor does not have a settings file to upload")},
    };
    // Each case has its own server. The second one's c:\shows\rt450.cfg passes the name
    // comparison, which ignores folder, extension and case, and so reaches the version question;
    // the third matches by name but has nothing to upload.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switches[0]);
        Start(c.switches);
        Compile();
        screen.answers = {kStop};
        EXPECT_FALSE(ConnectToProcessor(*config));
        std::vector<std::string> lines = screen.Take();
        EXPECT_TRUE(Saw(lines, c.question)) << lines.size();
        EXPECT_FALSE(Saw(lines, "warning"));  // a stop is not reported
        EXPECT_FALSE(config->IsConnected());
        EXPECT_FALSE(h->sim.processor().linkOpen());
        EXPECT_FALSE(AnyTempFile());

        // The same server, asked again: Continue takes the install path, after which the processor
        // holds this configuration.
        screen.answers = {kContinue};
        EXPECT_TRUE(ConnectToProcessor(*config));
        lines = screen.Take();
        EXPECT_TRUE(Saw(lines, "step Install code"));
        EXPECT_TRUE(config->ChangedWhileConnected());
        // OTHER in the first case and lower-case rt450 in the second have both become RT450.
        EXPECT_EQ(GetFileBaseName(h->sim.processor().configuration()), "RT450");
    }
}

TEST_F(CinemaCommandsTest, ANameDifferingOnlyInCaseMatches) {
    Start({"-rt450=config:C:\\System\\rt450.CFG"});
    Compile();
    // The result is not checked: as in the third case above, the processor has no settings to
    // upload, and the unanswered question stops the connect.
    ConnectToProcessor(*config);
    EXPECT_FALSE(Saw(screen.Take(), "continue? Configuration Mismatch"));
}

TEST_F(CinemaCommandsTest, ConnectFailuresLeaveTheProcessorOffLineAndTheLinkClosed) {
    // A compile that fails: the failure box, the processor untouched but for the quiet calls.
    Start();
    // Set after Start, which compiles once itself and turns the switch back on.
    platform.compileWorks = false;
    EXPECT_FALSE(ConnectToProcessor(*config));
    EXPECT_EQ(screen.panes[ComplementedPane(kCinemaConnectionPane)], "Not connected");
    std::vector<std::string> lines = screen.Take();
    EXPECT_EQ(lines.back(), "warning Connect To Processor Failed | Connect To Processor failed: Could not "
                            "compile the configuration.");
    EXPECT_EQ(Ops(), "3.4 1.12");

    // A processor that stops answering: the status text of the connect.
    Start({"-rt450=silent:0"});
    // Compiled first, so that the failure comes from the silent processor and not from the
    // compiler.
    Compile();
    EXPECT_FALSE(ConnectToProcessor(*config));
    EXPECT_EQ(screen.panes[ComplementedPane(kCinemaConnectionPane)], "Not connected");
    lines = screen.Take();
    EXPECT_EQ(lines.back(), "warning Connect To Processor Failed | Connect To Processor failed: Port timeout.");
    EXPECT_FALSE(config->IsConnected());

    // No processor found: the defaults and preset 0, off line, no box.
    Start();
    Compile();
    platform.portWorks = false;
    EXPECT_FALSE(ConnectToProcessor(*config));
    EXPECT_EQ(screen.panes[ComplementedPane(kCinemaConnectionPane)], "Not connected");
    lines = screen.Take();
    // Not reported as a failure: the settings are unpacked and a preset is loaded, and no warning
    // follows, yet the result is false.
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Changed settings alert", "Port check", "Unpack settings",
                                                      "Load preset"}));
    EXPECT_FALSE(Saw(lines, "warning"));
    EXPECT_EQ(Ops(), "2.2 3.4 1.12");
    EXPECT_EQ(ReadBytes(dir.Path("RT450.00s")), defaultS);
    EXPECT_FALSE(config->IsConnected());
}

TEST_F(CinemaCommandsTest, TheDiscardQuestionGuardsTheSettingsOnScreen) {
    Start();
    Compile();
    config->MarkSettingsChanged();
    // One No for the connect. NewSettings then finds the queue empty and gets the fallback, No as
    // well, before it opens a progress box.
    screen.answers = {kIdNo};
    EXPECT_FALSE(ConnectToProcessor(*config));
    std::vector<std::string> lines = screen.Take();
    EXPECT_TRUE(Saw(lines, std::string("ask Discard Settings? | ") + cinematext::kDiscardQuestion));
    EXPECT_FALSE(Saw(lines, "warning"));
    EXPECT_FALSE(NewSettings(*config));  // No again (the default answer)
    EXPECT_FALSE(Saw(screen.Take(), "open"));

    // With the no-save flag nothing is asked, and nothing may be saved.
    config->SetNoSave();
    EXPECT_FALSE(CanSaveSettingsToFile(*config));
    EXPECT_FALSE(CanSaveToProcessor(*config));
    EXPECT_FALSE(SaveSettingsToFile(*config));
    EXPECT_FALSE(SaveToProcessor(*config));
    // The settings were marked changed above, yet closing and New go ahead without a question.
    EXPECT_TRUE(CinemaCanClose(*config));
    EXPECT_TRUE(NewSettings(*config));
    EXPECT_FALSE(Saw(screen.Take(), "ask"));
}

TEST_F(CinemaCommandsTest, NewAndOpenBringInSettingsAndTheTitleFollows) {
    Start();
    EXPECT_FALSE(NewSettings(*config));  // not compiled
    EXPECT_FALSE(OpenSettings(*config));
    // Not compiled, both commands give up without a box, a question or a warning.
    EXPECT_TRUE(screen.Take().empty());
    Compile();
    ASSERT_TRUE(NewSettings(*config));
    // Off line the preset steps end with a load; the connected OpenSettings below has "Install
    // presets" before it.
    EXPECT_EQ(Steps(screen.Take()), (std::vector<std::string>{"Unpack presets", "Recreate presets", "Online?",
                                                              "Load preset"}));
    EXPECT_EQ(Ops(), "2.4 2.2");

    // An archive made by another writer.
    std::string show = dir.Path("Show One.scn");
    // The member's lower-case name and .07p ending differ from what Save writes, so the open has
    // to accept both and unpack the member under its own name. It holds defaultS, to be recognised
    // afterwards.
    WriteBytes(dir.Path("x"), defaultS);
    ASSERT_EQ(CreateZipArchive(show, {{dir.Path("x"), "rt450.07p"}}), ZipStatus::Ok);
    ASSERT_TRUE(ConnectToProcessor(*config));
    // Makes OpenSettings ask before it replaces them; the queued Yes lets it.
    config->MarkSettingsChanged();
    screen.Take();
    Ops();
    screen.answers = {kIdYes};
    screen.files = {show};
    ASSERT_TRUE(OpenSettings(*config));
    std::vector<std::string> lines = screen.Take();
    EXPECT_TRUE(Saw(lines, "ask Discard Settings?"));
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Unpack presets", "Recreate presets", "Online?",
                                                      "Install presets", "Load preset"}));
    EXPECT_EQ(ReadBytes(dir.Path("rt450.07p")), defaultS);
    EXPECT_EQ(Title(), "RT450 - " + show);
    EXPECT_TRUE(config->ChangedWhileConnected());  // set to the connected word
    EXPECT_FALSE(config->SettingsChanged());

    // A chosen file that went away: the reason names it.
    std::filesystem::remove(show);
    // The open above cleared the changed mark, so no discard question comes and the file is all
    // that has to be queued.
    screen.files = {show};
    EXPECT_FALSE(OpenSettings(*config));
    EXPECT_EQ(screen.Take().back(), "warning Open Settings Failed | Open Settings failed: Cannot find " + show + ".");
}

TEST_F(CinemaCommandsTest, SaveGoesToSaveAsOutsideTheSystemDirectoryAndKeepsThePreviousVersion) {
    Start();
    Compile();
    std::string system = GetSystemFilesDirectory();
    std::string show = dir.Path("show.scn");
    // Empty path: Save As; the system directory (any case) is refused, OK asks again.
    std::string refused = system + "x.scn";
    // Upper case throughout, so a comparison that minds case would let the path through. The cast
    // to unsigned char keeps toupper defined for characters above 127.
    for (char &ch : refused)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The first dialog gets the refused path, OK to the refusal brings a second dialog, and that
    // one gets show.
    screen.files = {refused, show};
    screen.answers = {kIdOk};
    config->MarkSettingsChanged();
    ASSERT_TRUE(SaveSettingsToFile(*config));
    std::vector<std::string> lines = screen.Take();
    EXPECT_TRUE(Saw(lines, "save dialog at \"\""));
    EXPECT_TRUE(Saw(lines, "ask Invalid Directory | " + cinematext::InvalidDirectory(system)));
    EXPECT_TRUE(Saw(lines, "open Save Settings To File | Please wait while settings are saved to a file."));
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Save preset", "Pack presets"}));
    EXPECT_EQ(config->settingsFileName, show);
    EXPECT_FALSE(config->SettingsChanged());
    std::vector<ZipMember> members;
    ASSERT_EQ(ReadZipDirectory(show, &members), ZipStatus::Ok);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "RT450.00s");
    EXPECT_EQ(members[1].name, "RT450.00p");

    // With a path: straight to the steps; a good rewrite leaves no previous version.
    ASSERT_TRUE(SaveSettingsToFile(*config));
    lines = screen.Take();
    // The wording tells the two ways apart: "while the settings" comes from this direct save,
    // "while settings" from Save As.
    EXPECT_TRUE(Saw(lines, "open Save Settings To File | Please wait while the settings are saved to a file."));
    EXPECT_FALSE(Saw(lines, "save dialog"));
    EXPECT_FALSE(FileExists(dir.Path("show.old")));
    std::vector<uint8_t> good = ReadBytes(show);

    // A rewrite that fails keeps the archive and its previous version beside it.
    std::filesystem::create_directories(show + ".~new");
    // The directory just made stands at the name the new archive is written under, so creating it
    // fails and the old archive keeps its contents.
    config->MarkSettingsChanged();
    EXPECT_FALSE(SaveSettingsToFile(*config));
    EXPECT_EQ(screen.Take().back(), "warning Save Settings To File Failed | Save Settings To File failed: " +
                                        std::string(ZipStatusText(ZipStatus::CannotCreate)) + ".");
    EXPECT_EQ(ReadBytes(show), good);
    // The good version now exists twice: the archive itself and the .old beside it, which a
    // successful save does not leave behind.
    EXPECT_EQ(ReadBytes(dir.Path("show.old")), good);
    EXPECT_TRUE(config->SettingsChanged());
    std::filesystem::remove(show + ".~new");

    // Save As cancelled in the refusal ends without saving.
    screen.files = {system + "y.scn"};
    screen.answers = {kIdCancel};
    EXPECT_FALSE(SaveSettingsToFileAs(*config));
    EXPECT_EQ(config->settingsFileName, show);
}

// A settings file rewritten by another program since it was saved here is asked about, naming
// it, before anything is written: Cancel leaves it, Yes writes over it, No goes to Save As.
TEST_F(CinemaCommandsTest, ASettingsFileChangedOnDiskIsAskedAboutBeforeItIsWritten) {
    Start();
    Compile();
    const std::string show = dir.Path("show.scn"), other = dir.Path("other.scn");
    screen.files = {show};
    config->MarkSettingsChanged();
    // This save makes show a file known to the program; without it there would be no earlier state
    // to compare with.
    ASSERT_TRUE(SaveSettingsToFile(*config));
    const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
    const std::string asked = "ask File Changed | " + cinematext::SettingsFileChanged(show);
    // What follows from the answer: whether the save reports success, whether show then holds our
    // archive, and whether the configuration moves on to the other file. With No, saved is true
    // but oursThere false: their bytes stay in show and ours go to other.scn.
    struct Case {
        const char *what;
        int answer;
        bool saved, oursThere, asAnother;
    } cases[] = {
        {"cancelled", kIdCancel, false, false, false},
        {"overwritten", kIdYes, true, true, false},
        {"saved elsewhere", kIdNo, true, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Sets the rounds up alike: the name back to show, the file overwritten from outside, the
        // settings changed.
        config->settingsFileName = show;
        WriteBytes(show, theirs);
        config->MarkSettingsChanged();
        screen.Take();
        screen.answers = {k.answer};
        screen.files = {other};
        EXPECT_EQ(SaveSettingsToFile(*config), k.saved);
        std::vector<std::string> lines = screen.Take();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], asked);
        EXPECT_EQ(Steps(lines).empty(), !k.saved);
        // For Yes this compares false with false; for Cancel and No the outsider's bytes must
        // still be there, true with true.
        EXPECT_EQ(ReadBytes(show) == theirs, !k.oursThere);
        EXPECT_EQ(config->settingsFileName, k.asAnother ? other : show);
        EXPECT_EQ(config->SettingsChanged(), !k.saved);
        // Saved, the file is this console's: the next save asks nothing.
        if (k.saved) {
            // The save must have taken note of the file's new state, or this second one would ask
            // again.
            config->MarkSettingsChanged();
            ASSERT_TRUE(SaveSettingsToFile(*config));
            EXPECT_FALSE(Saw(screen.Take(), "ask File Changed"));
        }
        std::filesystem::remove(other);
    }
}

TEST_F(CinemaCommandsTest, SaveToProcessorConnectsByItselfAndSkipsTheInstallWhenAllMatch) {
    Start();
    ASSERT_TRUE(ConnectToProcessor(*config));  // reconfigured with this configuration
    screen.answers = {kIdNo};
    ASSERT_TRUE(DisconnectFromProcessor(*config));
    screen.files = {dir.Path("show.scn")};
    screen.Take();
    Ops();
    ASSERT_TRUE(SaveToProcessor(*config));
    std::vector<std::string> lines = screen.Take();
    // No "Install code" between "Configured?" and "Online", since the processor was configured by
    // the connect above. SaveToProcessor makes its own connection here and, having succeeded,
    // keeps it.
    EXPECT_EQ(Steps(lines), (std::vector<std::string>{"Save preset", "Pack presets", "Check serial port",
                                                      "Connect", "Configured?", "Online", "Download file",
                                                      "Install bootable"}));
    EXPECT_EQ(Ops(), "2.1 1.11 3.7 3.7 3.7 3.3 1.9 3.6");
    EXPECT_TRUE(config->IsConnected());

    // A processor that does not match is reinstalled; a failure after the connect closes the
    // link it opened.
    Start({"-rt450=config:RT450", "-rt450=presetsmismatch", "-rt450=silent:5"});
    Compile();
    config->settingsFileName = dir.Path("show.scn");
    EXPECT_FALSE(SaveToProcessor(*config));
    lines = screen.Take();
    EXPECT_TRUE(Saw(lines, "step Install code"));
    // Tests just the beginning of the line: where the processor stops answering, and so the reason
    // given, is left open.
    EXPECT_EQ(lines.back().rfind("warning Save To Processor Failed | Save To Processor failed: ", 0), 0u);
    EXPECT_EQ(link->ops.back(), "1.12");
}

TEST_F(CinemaCommandsTest, TheLinkCheckReportsABrokenConnectionOnce) {
    Start({"-rt450=drop:2"});
    ASSERT_TRUE(ConnectToProcessor(*config));
    screen.Take();
    // With this switch the first check still finds the connection and the second does not. The
    // test makes the checks itself.
    config->CheckProcessorConnection();
    EXPECT_TRUE(config->IsConnected());
    EXPECT_TRUE(screen.Take().empty());
    config->CheckProcessorConnection();
    std::vector<std::string> lines = screen.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string("warning Connection Broken | ") + cinematext::kConnectionBroken);
    EXPECT_FALSE(config->IsConnected());
    EXPECT_TRUE(config->ChangedWhileConnected());  // kept
    EXPECT_EQ(screen.panes[ComplementedPane(kCinemaConnectionPane)], "Not connected");
    // Disconnected by now, so further checks stay silent and the warning is shown once.
    config->CheckProcessorConnection();
    config->CheckProcessorConnection();
    EXPECT_TRUE(screen.Take().empty());
}

TEST_F(CinemaCommandsTest, TheClosePromptOffersWhatCanBeStored) {
    Start();
    EXPECT_TRUE(CinemaCanClose(*config));  // nothing changed: no prompt
    EXPECT_TRUE(screen.Take().empty());
    Compile();
    config->MarkSettingsChanged();
    // Cancel keeps the window open. The prompt does not offer the processor while there is no
    // connection; the one after the connect below does.
    screen.answers = {kIdCancel};
    EXPECT_FALSE(CinemaCanClose(*config));
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"close prompt"}));
    // Yes, Save To File without a file: Save As, whose cancel keeps the window.
    screen.answers = {kCloseSaveToFile};
    // No file is queued, so the save dialog is cancelled and the close with it.
    EXPECT_FALSE(CinemaCanClose(*config));
    EXPECT_TRUE(Saw(screen.Take(), "save dialog"));
    // No closes without saving; the settings remain marked, which is why the connect below asks
    // about them.
    screen.answers = {kIdNo};
    EXPECT_TRUE(CinemaCanClose(*config));

    screen.answers = {kIdYes};  // the settings on screen may go
    ASSERT_TRUE(ConnectToProcessor(*config));
    config->MarkSettingsChanged();
    screen.Take();
    screen.answers = {kCloseSaveToProcessor};
    // Storing in the processor begins with a settings file, so the save dialog needs a path here
    // too.
    screen.files = {dir.Path("show.scn")};
    EXPECT_TRUE(CinemaCanClose(*config));
    std::vector<std::string> lines = screen.Take();
    EXPECT_EQ(lines[0], "close prompt offering the processor");
    EXPECT_TRUE(Saw(lines, "information Save To Processor Succeeded"));
}

TEST_F(CinemaCommandsTest, YesToTheDisconnectQuestionStaysConnectedWhenTheSaveFails) {
    Start();
    // This leaves the factory settings unstored, so the disconnect asks without a mark being set.
    ASSERT_TRUE(ConnectToProcessor(*config));
    screen.Take();
    screen.answers = {kIdYes};  // and then no file is chosen
    // Yes leads to a save; the empty file queue cancels its dialog, and the connection is kept
    // rather than the settings lost.
    EXPECT_FALSE(DisconnectFromProcessor(*config));
    EXPECT_TRUE(config->IsConnected());
    screen.answers = {kIdCancel};
    EXPECT_FALSE(DisconnectFromProcessor(*config));
    EXPECT_TRUE(config->IsConnected());
}

TEST_F(CinemaCommandsTest, SerialPortSetupAndFlashDisconnectFirst) {
    Start();
    ASSERT_TRUE(ConnectToProcessor(*config));
    screen.Take();
    // Refused disconnect: nothing changes.
    screen.answers = {kIdNo};
    EXPECT_FALSE(SerialPortSetup(*config));
    EXPECT_TRUE(config->IsConnected());
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"ask Serial Port Setup | " +
                                                       std::string(cinematext::kPortSetupDisconnect)}));
    // The same port: no message.
    screen.answers = {kIdYes, kIdNo};
    // Two questions come: the setup's own gets Yes, then the disconnect's offer to store the
    // defaults gets No. The port chosen equals the current one, so the result is false although
    // the connection is gone.
    platform.chosenPort = "COM1";
    EXPECT_FALSE(SerialPortSetup(*config));
    EXPECT_FALSE(config->IsConnected());
    screen.Take();
    platform.chosenPort = "COM3";
    EXPECT_TRUE(SerialPortSetup(*config));
    EXPECT_EQ(screen.Take(), (std::vector<std::string>{"information Serial Port Setup | " +
                                                       cinematext::PortChosen("COM3")}));
    EXPECT_EQ(platform.port, "COM3");

    platform.port = "COM1";
    screen.answers = {kContinue};  // it holds no settings yet
    ASSERT_TRUE(ConnectToProcessor(*config));
    screen.Take();
    Ops();
    screen.answers = {kIdYes};
    // One Yes is enough, even with settings unstored: a second question would get the fallback and
    // keep the connection. The operations have 3.2 in between, where an ordinary disconnect has
    // just 3.4 and 1.12.
    EXPECT_TRUE(UpgradeFlash(*config));
    EXPECT_EQ(Ops(), "3.4 3.2 1.12");
    EXPECT_FALSE(config->IsConnected());
    EXPECT_FALSE(config->ChangedWhileConnected());
    EXPECT_EQ(platform.flashedPort, "COM1");
}

#ifndef _WIN32
// A saved settings file against the standard tools, and a settings file the zip tool made.
TEST_F(CinemaCommandsTest, SavedSettingsTestCleanWithUnzipAndAZipToolArchiveOpens) {
    auto shell = [](const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); };
    ASSERT_EQ(shell("command -v unzip && command -v zip"), 0) << "zip and unzip are needed (scripts/deps.sh)";
    Start();
    Compile();
    std::string show = dir.Path("show.scn");
    config->settingsFileName = show;
    ASSERT_TRUE(SaveSettingsToFile(*config));
    // unzip -t unpacks without writing and compares the checksums, so it tests the data as well as
    // the directory.
    EXPECT_EQ(shell("unzip -t '" + show + "'"), 0);
    EXPECT_EQ(shell("unzip -l '" + show + "' | grep -q RT450.00p"), 0);

    std::string theirs = dir.Path("theirs.scn");
    std::filesystem::create_directories(dir.Path("t"));
    WriteBytes(dir.Path("t/RT450.00p"), defaultP);
    WriteBytes(dir.Path("t/RT450.00s"), defaultS);
    // Two runs build one archive, with one member packed at -9 and the other stored at -0, so the
    // open has to cope with both. The cd keeps folder names out of the members.
    ASSERT_EQ(shell("cd '" + dir.Path("t") + "' && zip -q -9 '" + theirs + "' RT450.00p && zip -q -0 '" + theirs +
                    "' RT450.00s"),
              0);
    // Removed so that the bytes compared below have to come from the archive.
    std::filesystem::remove(dir.Path("RT450.00p"));
    screen.files = {theirs};
    ASSERT_TRUE(OpenSettings(*config));
    EXPECT_EQ(ReadBytes(dir.Path("RT450.00p")), defaultP);
    EXPECT_EQ(config->settingsFileName, theirs);
}
#endif

}  // namespace
