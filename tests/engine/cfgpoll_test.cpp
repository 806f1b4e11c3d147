// The poll against two simulated engines: values back into the controls, the engine to
// follow, the hardware watch and the read failures.
#include <gtest/gtest.h>

#include <functional>

#include "document/cfgmgr.h"
#include "resources/engine_ids.h"
#include "samples/sampleviews.h"
#include "tests/engine/cfgfixture.h"
#include "tests/support/nullconfigshell.h"

namespace {

// Stands in for the prompts of the engine layer. Each call adds one tagged string ("ask", "note"
// or "hardware") to seen, so a test can compare both the wording and the order of what the user
// would meet. The replies come from answerYes and button.
class RecordingUi : public EngineUi {
public:
    bool AskBreakLock(QvConfig &, const std::string &caption, const std::string &) override {
        seen.push_back("ask " + caption);
        return answerYes;
    }
    void ShowNotLocked(QvConfig &, const std::string &caption, const std::string &text) override {
        seen.push_back("note " + caption + " | " + text);
    }
    int RunHardwareFailDialog(QvConfig &, const std::string &text) override {
        seen.push_back("hardware " + text);
        return button;
    }
    std::vector<std::string> seen;
    bool answerYes = false;
    // The hardware test counts this default as Cancel: no compile follows it. Setting
    // IDC_HWFAIL_RECOMPILE instead makes the poll compile.
    int button = 2;
};

// The engine layer, its compile counted instead of run.
class CountedCompiles : public DpuConfigEngine {
public:
    // The clearing has to be kept although nothing is compiled: while hardwareFailure is set, the
    // poll no longer asks for the status, so a later failure would go unreported.
    void Compile(QvConfig &config) override {
        ++compiles;
        config.Engine().hardwareFailure = 0;  // the compile's clearing step
    }
    int compiles = 0;
};

class EnginePoll : public CfgEngineTest {
protected:
    // The tests call GetDpuConfigEngine().Poll, yet a recompile is counted in this fixture's own
    // engine object. That works only because the object is installed here as the configuration
    // engine.
    void SetUp() override {
        CfgEngineTest::SetUp();
        SetConfigEngine(&engine);
        SetEngineUi(&ui);
    }
    // A nonzero change group on each side shows that both engines can be polled. A failed
    // assertion here returns from this helper only; the calling test runs on.
    void ActivateBoth() {
        PreloadBoth();
        Activate(*config);
        ASSERT_NE(config->Engine().changeGroupA, 0u);
        ASSERT_NE(config->Engine().changeGroupB, 0u);
    }
    // The parameter hides the fixture member of the same name. The cast keeps the bit pattern of a
    // negative value: -5 is passed as 65531 (0xFFFB).
    void EngineValue(SimEngine &engine, uint32_t id, int16_t value) {
        char text[kValueTextSize] = "";
        QV_ERROR e = 0;
        engine.SetValue(id, static_cast<uint16_t>(value), text, e);
        ASSERT_EQ(e, 0u);
    }
    // Counts plain substrings, resuming one character after each match. A search text without
    // "loc1" or "loc2" therefore counts the calls of both engines together.
    size_t Count(const std::string &calls, const std::string &what) {
        size_t n = 0;
        for (size_t at = calls.find(what); at != std::string::npos; at = calls.find(what, at + 1))
            ++n;
        return n;
    }
    RecordingUi ui;
    CountedCompiles engine;
};

}  // namespace

TEST_F(EnginePoll, ChangedValuesReachEveryControlOfTheIdFromTheFollowedEngine) {
    ActivateBoth();
    ProbeControl &p1 = Probe(0x401);
    ProbeControl &p2 = Probe(0x401);
    ProbeControl &other = Probe(0x402);
    // This poll takes up the first report of the newly registered ids. Clearing the values
    // afterwards leaves only later changes to be seen.
    GetDpuConfigEngine().Poll(*config);
    p1.values.clear(), p2.values.clear(), other.values.clear();
    EngineValue(EngineA(), 0x401, 12);
    // The same id gets a different value on each engine. If engine B's were delivered as well, the
    // probes would also hold a -5 entry.
    EngineValue(EngineB(), 0x401, -5);
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(p1.values, std::vector<std::string>{"12:12"});
    EXPECT_EQ(p2.values, std::vector<std::string>{"12:12"});
    EXPECT_TRUE(other.values.empty());
    // Engine B's group is read without a buffer so that it does not fill up.
    GetDpuConfigEngine().Poll(*config);
    EXPECT_TRUE(p1.values.size() == 1) << "nothing new";
}

// Writing 0 to the select id leads to engine B and writing 1 leads back to engine A. Each change
// must act within a single poll.
TEST_F(EnginePoll, TheEngineSelectValueOnEngineAPicksTheEngineToFollow) {
    ActivateBoth();
    ProbeControl &p = Probe(0x401);
    EngineValue(EngineA(), EngineSelectId, 0);
    // Take hands over the call log and empties it, so the counts below cover one poll and not the
    // activation.
    Take();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(config->Engine().engineSelector, ChoiceEngineB);
    std::string calls = Take();
    EXPECT_EQ(Count(calls, "loc1 prm_getvalue id=0x81000301"), 1u) << calls;
    // No link is named in the search, so the two calls are counted over both engines. The switch
    // back further down checks each engine by itself.
    EXPECT_EQ(Count(calls, "pcg_invalidate"), 2u) << calls;
    // The read with a capacity of 2048 is the one that fetches values; the engine not followed is
    // read without a buffer. Seeing it on loc2 shows that engine B is now followed.
    EXPECT_EQ(Count(calls, "loc2 pcg_read handle=1 capacity=2048"), 1u) << calls;

    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(Count(Take(), "pcg_invalidate"), 0u) << "the same choice again";

    EngineValue(EngineA(), EngineSelectId, 1);
    // The choice and the value are both written before the same poll. The probe can get 30 from
    // that poll only if the new choice takes effect before the values are handed out.
    EngineValue(EngineA(), 0x401, 30);
    p.values.clear();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(config->Engine().engineSelector, ChoiceEngineA);
    calls = Take();
    EXPECT_EQ(Count(calls, "loc1 pcg_invalidate"), 1u) << calls;
    EXPECT_EQ(Count(calls, "loc2 pcg_invalidate"), 1u) << calls;
    EXPECT_EQ(p.values, std::vector<std::string>{"30:30"});
}

TEST_F(EnginePoll, WithOneEngineTheSelectValueIsNeverRead) {
    // Only engine A holds the program, so engine B stays in EngineWaiting and there is nothing to
    // choose between.
    EngineA().Preload("mix.qvw");
    Activate(*config);
    ASSERT_EQ(config->Engine().stateA, EngineActivated);
    ASSERT_EQ(config->Engine().stateB, EngineWaiting);
    Take();
    GetDpuConfigEngine().Poll(*config);
    GetDpuConfigEngine().Poll(*config);
    std::string calls = Take();
    EXPECT_EQ(calls.find("prm_getvalue"), std::string::npos) << calls;
    EXPECT_EQ(config->Engine().engineSelector, ChoiceAutomatic);
    // Two polls ran since the log was emptied, so two queries mean one search for engine B in each
    // poll.
    EXPECT_EQ(Count(calls, "loc2 info_get what=0x2"), 2u) << "engine B is still looked for";
}

TEST_F(EnginePoll, AHardwareFailureIsReportedOnceUntilTheNextCompile) {
    EngineA().Preload("mix.qvw");
    // The state is set by hand: the hardware watch applies to a compiled engine, and this avoids
    // running a compile.
    config->Engine().stateA = EngineCompiled;
    GetDpuConfigEngine().Poll(*config);
    EXPECT_TRUE(ui.seen.empty());
    EngineA().SetHardwareFailure(true);
    GetDpuConfigEngine().Poll(*config);
    GetDpuConfigEngine().Poll(*config);
    ASSERT_EQ(ui.seen.size(), 1u);
    EXPECT_EQ(ui.seen[0],
              "hardware Halcyra has detected a hardware failure and has shutdown all audio processing. Please see "
              "the terminal window for more information and report this to the manufacturer. You may recompile to "
              "attempt to restart the audio processing.");
    EXPECT_EQ(engine.compiles, 0) << "Cancel";
    // Emptying the log first shows that the next poll skips the status query itself, not just the
    // dialog.
    Take();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(Take().find("info_getStatus"), std::string::npos) << "the flag stays set";

    config->Engine().hardwareFailure = 0;  // as the next compile's clearing step does
    ui.button = IDC_HWFAIL_RECOMPILE;
    GetDpuConfigEngine().Poll(*config);
    // The list was not cleared, so 2 is the first report plus one new one.
    EXPECT_EQ(ui.seen.size(), 2u);
    EXPECT_EQ(engine.compiles, 1) << "Recompile";

    // Not while a compile runs, nor for an activated engine.
    ui.seen.clear();
    // The simulated failure is still on and the counted compile has cleared hardwareFailure. The
    // silence must therefore come from inCompile, and after that from the activated state.
    config->Engine().inCompile = true;
    GetDpuConfigEngine().Poll(*config);
    config->Engine().inCompile = false;
    config->Engine().stateA = EngineActivated;
    GetDpuConfigEngine().Poll(*config);
    EXPECT_TRUE(ui.seen.empty());
}

TEST_F(EnginePoll, AReadErrorOnTheFollowedEngineHandsOverToTheOther) {
    RestartWith({"-fail=pcg_read:16:1"});
    ActivateBoth();
    ProbeControl &p = Probe(0x401);
    GetDpuConfigEngine().Poll(*config);  // loc1 is lost in its read
    EXPECT_EQ(config->Engine().stateA, EngineWaiting);
    // Zero means that no change group is held. The failed read drops the group together with the
    // activated state.
    EXPECT_EQ(config->Engine().changeGroupA, 0u);
    p.values.clear();
    // The value is written after engine A was lost, so the probe can get 8 only from engine B,
    // without any write to the select id.
    EngineValue(EngineB(), 0x401, 8);
    Take();
    GetDpuConfigEngine().Poll(*config);
    EXPECT_NE(Take().find("loc2 pcg_read handle=1 capacity=2048"), std::string::npos);
    EXPECT_EQ(p.values, std::vector<std::string>{"8:8"});
}

// Servers in the engines' place, met by the poll before it uses a change group: both links log
// on afresh, every open configuration's old groups are neither read nor destroyed on the new
// server, and each engine is asked anew; one that runs the program is activated with a new
// group, a compiled one is idle (the new server holds no compile of ours).
TEST_F(EnginePoll, AServerInTheEnginesPlaceIsAskedAnewAndGetsNewGroups) {
    StartSampleClasses();
    NullConfigShell shell;
    // The current shell is remembered because the one installed next is a local object and must be
    // replaced before the test returns.
    QvConfigShell *before = GetConfigShell();
    SetConfigShell(&shell);
    QvConfig *open = NewConfiguration();
    ASSERT_NE(open, nullptr);
    const std::string name = open->GetFileName();
    // Both engines are loaded under the configuration's own file name, so that Activate finds its
    // program running there.
    EngineA().Preload(name);
    EngineB().Preload(name);
    Activate(*open);
    ProbeControl p(0x401);
    RegisterInfo info;
    info.table = open;
    p.Register(info);
    p.Show();
    GetDpuConfigEngine().Poll(*open);
    ASSERT_EQ(open->Engine().stateB, EngineActivated);

    SimOptions o;
    // Only loc1 runs the program on the new server. That is why engine A ends up activated with a
    // new group while engine B goes back to waiting.
    ParseSimArguments({"-preload=loc1:" + name}, &o);
    ReplaceServer(o);
    GetDpuConfigEngine().Poll(*open);
    const std::string calls = Take();
    // A reverse search from position 0 can match only at the very start, so this checks that the
    // log begins with these calls in this order. Further calls may follow.
    EXPECT_EQ(calls.rfind("loc1 tio_logon -> 256; loc1 pcg_destroy all; loc2 tio_logon -> 256; loc2 pcg_destroy all; "
                          "loc1 info_get what=0x2; loc1 pcg_create kind=0 -> 1; loc1 pcg_addparms handle=1 count=1; "
                          "loc2 info_get what=0x2",
                          0),
              0u)
        << calls;
    // The "handle=" part tells the destruction of a single old group from the "pcg_destroy all"
    // that is expected after each logon.
    EXPECT_EQ(Count(calls, "pcg_destroy handle="), 0u) << calls;
    EXPECT_EQ(Count(calls, "=> 129"), 0u) << calls;
    EXPECT_EQ(open->Engine().stateA, EngineActivated);
    EXPECT_NE(open->Engine().changeGroupA, 0u);
    EXPECT_EQ(open->Engine().stateB, EngineWaiting);
    EXPECT_EQ(open->Engine().changeGroupB, 0u);
    p.values.clear();
    EngineValue(EngineA(), 0x401, 21);
    GetDpuConfigEngine().Poll(*open);
    EXPECT_EQ(p.values, std::vector<std::string>{"21:21"});

    // The second server is started without a preload, so a configuration that claims to be
    // compiled finds no program and must fall back to idle.
    open->Engine().stateA = EngineCompiled;
    ReplaceServer();
    GetDpuConfigEngine().Poll(*open);
    EXPECT_EQ(open->Engine().stateA, EngineIdle);
    EXPECT_EQ(open->Engine().changeGroupA, 0u);
    EXPECT_FALSE(open->IsCompiled());

    // The control is registered with this configuration, so it is withdrawn before the
    // configuration closes. The earlier shell goes back in before the local one is destroyed.
    p.Hide();
    p.Unregister();
    CloseConfiguration(open);
    SetConfigShell(before);
    StopSampleClasses();
}

TEST_F(EnginePoll, ANestedTickDoesNothing) {
    ActivateBoth();
    Take();
    // The flag is set by hand to look like a poll in progress. The second poll, with the flag
    // cleared, shows that there was work to do, so the empty log is the guard's doing.
    config->Engine().pollBusy = true;
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(Take(), "");
    config->Engine().pollBusy = false;
    GetDpuConfigEngine().Poll(*config);
    EXPECT_NE(Take(), "");
}

// The processor's link check of a connected cinema configuration. Like its "Connection
// Broken" box, it can let a timer tick of the same configuration run while it is open.
class TickingCinema : public QvConfigCinema {
public:
    explicit TickingCinema(std::function<std::string()> take) : take_(std::move(take)) {}
    // The check is counted before the early return, so a check made by a nested tick would show up
    // in checks. inside_ stops endless recursion. The first take_ drops the calls made so far, and
    // the second collects just those of the nested tick.
    void CheckConnection(QvConfig &config) override {
        ++checks;
        if (!tickInside || inside_)
            return;
        inside_ = true;
        take_();
        QvConfig::PollTimerAction(&config);
        callsOfNestedTick = take_();
        inside_ = false;
    }
    std::string Title(const QvConfig &) override { return std::string(); }
    int checks = 0;
    bool tickInside = false;
    // The starting text differs from an empty log, so an expected "" also proves that the nested
    // tick was tried.
    std::string callsOfNestedTick = "(none)";

private:
    std::function<std::string()> take_;
    bool inside_ = false;
};

TEST_F(EnginePoll, ATickChecksTheProcessorOnceInsideThePollsGuard) {
    ActivateBoth();
    TickingCinema cinema([this] { return Take(); });
    SetConfigCinema(&cinema);
    config->cinemaWords.connected = 1;
    // Declared after cinema and therefore destroyed before it: the pointer is withdrawn while the
    // object still exists, however the test is left.
    struct Uninstall {
        QvConfig &config;
        ~Uninstall() {
            config.cinemaWords.connected = 0;
            SetConfigCinema(nullptr);
        }
    } uninstall{*config};
    EXPECT_EQ(QvConfig::PollTimerAction(config.get()), 1);
    EXPECT_EQ(cinema.checks, 1);

    cinema.checks = 0;
    cinema.tickInside = true;
    QvConfig::PollTimerAction(config.get());
    EXPECT_EQ(cinema.checks, 1) << "a tick behind the check's box is skipped whole";
    EXPECT_EQ(cinema.callsOfNestedTick, "");
}

TEST_F(EnginePoll, UpdatingShowsWhileMoreChangesWait) {
    // With a buffer this small, the changes of ten ids do not fit into one read and some stay
    // waiting. The setting must be written before ReadDpuLinkSettings, and the restart comes after
    // both.
    SetIni("Orvel", "PollBufferSize", "64");
    ReadDpuLinkSettings();
    RestartWith({});
    config->ClaimStatusPanes();
    EngineA().Preload("mix.qvw");
    Activate(*config);
    // The shift binds tighter than the or, so the ids run from 0x101 to 0xA01, all different.
    for (uint32_t n = 1; n <= 10; ++n)
        Probe(n << 8 | 1);
    GetDpuConfigEngine().Poll(*config);  // the ids join; each is reported once
    EXPECT_EQ(Pane(kUpdatingPane).text, "Updating...");
    EXPECT_EQ(Pane(kUpdatingPane).highlight, 1);
    // The limit of ten polls turns a pane that never clears into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 10 && Pane(kUpdatingPane).text != ""; ++i)
        GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(Pane(kUpdatingPane).text, "");
    EXPECT_EQ(Pane(kUpdatingPane).highlight, 1);
}

TEST_F(EnginePoll, BreakLockAsksForEachLockedEngineEngineAFirst) {
    ui.answerYes = true;
    BreakLock(*config);
    EXPECT_EQ(ui.seen, std::vector<std::string>{"note Sound Engine Not Locked | The sound engine is not currently locked."});
    ui.seen.clear();
    // After the restart both engines are locked, so the same call now asks twice and shows no
    // note.
    RestartWith({"-lock=loc1", "-lock=loc2"});
    BreakLock(*config);
    // The extra parentheses keep the macro from taking the comma between the two strings as an
    // argument separator.
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"ask Break Sound Engine Lock - loc1 ?",
                                                 "ask Break Sound Engine Lock - loc2 ?"}));
    EXPECT_FALSE(EngineA().locked());
    EXPECT_FALSE(EngineB().locked());
}
