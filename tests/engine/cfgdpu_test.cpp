// Engine states, the engine choice and the live writes of a configuration against two
// simulated engines; the server's call log shows what reached which engine.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "qv/statusword.h"
#include "tests/engine/cfgfixture.h"

namespace {

// Sets engine states through activation or by hand, performs one operation on a configuration,
// then compares states, group handles and the exact text of the call log. Take() returns the log
// and empties it, so an expected string holds just the calls since the previous Take(), in the
// order they were sent. LiveWrites begins with both engines activated; FailingWrites restarts the
// server with a write set to fail, so that the fallback to the other engine can be followed call
// by call.
constexpr uint32_t kGain = 0x00000301;  // parameter 1 of algorithm 3

// Engine A runs the configuration, engine B another program: both usable for writing once
// the configuration was activated and their states are set by hand.
class LiveWrites : public CfgEngineTest {
protected:
    void SetUp() override {
        CfgEngineTest::SetUp();
        PreloadBoth();
        Activate(*config);
        ASSERT_EQ(config->Engine().stateA, EngineActivated);
        ASSERT_EQ(config->Engine().stateB, EngineActivated);
        Take();
    }
};

}  // namespace

TEST(EngineIds, TheEnginesSystemParametersAreTheSharedLibrarysStatusConstants) {
    EXPECT_EQ(std::vector<uint32_t>(std::begin(kEngineIdConstants), std::end(kEngineIdConstants)),
              std::vector<uint32_t>(std::begin(kStatusConstants), std::end(kStatusConstants)));
    EXPECT_EQ(EngineAllMuteId, kStatusGroup2 + 1);
    EXPECT_EQ(EngineSelectId, kStatusGroup3 + 1);
}

TEST_F(CfgEngineTest, ActivateFindsTheProgramByFileNameAndDeactivateLeavesItRunning) {
    // Shown before activation, the probe puts one entry in the id table; that entry is the count=1
    // sent to engine A's new group below.
    Probe(kGain);
    EngineA().Preload("E:\\elsewhere\\Mix.qvw");  // same name, another folder, any case
    EngineB().Preload("E:\\other.qvw");
    Activate(*config);
    EXPECT_EQ(config->Engine().stateA, EngineActivated);
    EXPECT_EQ(config->Engine().stateB, EngineWaiting);
    EXPECT_NE(config->Engine().changeGroupA, 0u);
    EXPECT_EQ(config->Engine().changeGroupB, 0u);
    EXPECT_TRUE(IsActive(*config));
    EXPECT_EQ(Take(),
              "loc1 info_get what=0x2; loc1 pcg_create kind=0 -> 1; loc1 pcg_addparms handle=1 count=1; "
              "loc2 info_get what=0x2");

    // Engine B starts running this program: the next poll activates it.
    EngineB().Preload("E:\\MIX.QVW");
    GetDpuConfigEngine().Poll(*config);
    EXPECT_EQ(config->Engine().stateB, EngineActivated);
    EXPECT_NE(config->Engine().changeGroupB, 0u);

    Take();
    Deactivate(*config);
    EXPECT_EQ(config->Engine().stateA, EngineIdle);
    EXPECT_EQ(config->Engine().stateB, EngineIdle);
    EXPECT_FALSE(config->HasChangeGroup());
    EXPECT_FALSE(IsActive(*config));
    // Each engine numbers its own groups, so both handles are 1. Deactivating sends nothing but
    // the two destroy calls.
    EXPECT_EQ(Take(), "loc1 pcg_destroy handle=1; loc2 pcg_destroy handle=1");
    EXPECT_TRUE(EngineA().running()) << "the program keeps running";
}

TEST_F(CfgEngineTest, EngineFailedMovesEachStateAsTheTableSays) {
    DpuLink *a = config->Engine().linkA;
    struct {
        int32_t before;
        int32_t after;
    } cases[] = {
        {EngineIdle, EngineIdle},
        {EngineCompiled, EngineIdle},
        {EngineActivated, EngineWaiting},
        {EngineWaiting, EngineWaiting},
    };
    for (auto &k : cases) {
        config->Engine().stateA = k.before;
        // Engine B is activated and selected afresh for each row, so the checks show that a
        // failure of A resets the selector even when it named B.
        config->Engine().stateB = EngineActivated;
        config->Engine().engineSelector = ChoiceEngineB;
        // A real group gives the failure a handle to clear; with the field already 0 the check on
        // changeGroupA would prove nothing.
        EXPECT_EQ(DpuStub_pcg_create(a, &config->Engine().changeGroupA, 0), 0);
        EngineFailed(*config, a);
        EXPECT_EQ(config->Engine().stateA, k.after) << k.before;
        EXPECT_EQ(config->Engine().changeGroupA, 0u);
        EXPECT_EQ(config->Engine().engineSelector, ChoiceAutomatic);
        EXPECT_EQ(config->Engine().stateB, EngineActivated) << "the other engine is left alone";
    }
    // A link of neither engine changes nothing.
    config->Engine().stateA = EngineActivated;
    config->Engine().engineSelector = ChoiceEngineA;
    // The address of the local table is no engine's link. Nothing behind it is a DpuLink, so it
    // may be compared but not followed.
    EngineFailed(*config, reinterpret_cast<DpuLink *>(&cases));
    EngineFailed(*config, nullptr);
    EXPECT_EQ(config->Engine().stateA, EngineActivated);
    EXPECT_EQ(config->Engine().engineSelector, ChoiceEngineA);
}

TEST_F(CfgEngineTest, TheChoiceFollowsTheSelectorAndFallsBackToAUsableEngine) {
    DpuLink *a = config->Engine().linkA, *b = config->Engine().linkB;
    // The rows fix these rules. A compiled engine is as usable as an activated one. On automatic,
    // A is preferred and B is taken when only B is usable. A selector naming an engine holds even
    // if that engine is waiting: B selected but waiting gives b with false, while A is the usable
    // other. The unlisted selector 7 gives the same result as automatic. The link is filled in
    // even when the call returns false.
    struct {
        int32_t stateA, stateB, selector;
        DpuLink *chosen;
        bool usable;
        DpuLink *other;
        bool otherUsable;
    } cases[] = {
        {EngineActivated, EngineActivated, ChoiceAutomatic, a, true, b, true},
        {EngineWaiting, EngineActivated, ChoiceAutomatic, b, true, a, false},
        {EngineCompiled, EngineIdle, ChoiceAutomatic, a, true, b, false},
        {EngineWaiting, EngineWaiting, ChoiceAutomatic, a, false, b, false},
        {EngineActivated, EngineActivated, ChoiceEngineB, b, true, a, true},
        {EngineActivated, EngineWaiting, ChoiceEngineB, b, false, a, true},
        {EngineActivated, EngineActivated, ChoiceEngineA, a, true, b, true},
        {EngineActivated, EngineActivated, 7, a, true, b, true},
    };
    for (auto &k : cases) {
        ConfigEngineState &engines = config->Engine();
        engines.stateA = k.stateA, engines.stateB = k.stateB, engines.engineSelector = k.selector;
        DpuLink *link = nullptr;
        uint32_t handle = 0;
        int32_t state = 0;
        EXPECT_EQ(GetDpuConfigEngine().ChooseEngine(*config, &link, &handle, &state), k.usable);
        EXPECT_EQ(link, k.chosen);
        EXPECT_EQ(GetDpuConfigEngine().ChooseOtherEngine(*config, &link, &handle, &state), k.otherUsable);
        EXPECT_EQ(link, k.other);
    }
    config->Engine().stateA = config->Engine().stateB = EngineIdle;
    config->Engine().engineSelector = ChoiceAutomatic;
}

TEST_F(LiveWrites, AGoodWriteIsMirroredAndTheReplyShownOnce) {
    ProbeControl &p = Probe(kGain);
    Take();
    config->SetValue(kGain, 42);
    EXPECT_EQ(Take(), "loc1 prm_setvalue id=0x00000301 value=42; loc2 prm_setvalue id=0x00000301 value=42");
    EXPECT_EQ(p.values, std::vector<std::string>{"42:42"}) << "only the chosen engine's reply is shown";
    EXPECT_EQ(config->cinemaWords.settingsChanged, 1) << "the settings changed";

    // Engine B chosen by the poll: written first, A mirrors.
    config->Engine().engineSelector = ChoiceEngineB;
    config->SetString(kGain, "7 dB");
    EXPECT_EQ(Take(), "loc2 prm_setstring id=0x00000301 text=\"7 dB\"; loc1 prm_setstring id=0x00000301 text=\"7 dB\"");
}

class FailingWrites : public CfgEngineTest {
protected:
    void Start(const std::string &fail) {
        // Start("145") passes -fail=prm_setvalue:145:1, and the logs below show the first write
        // failing and the next one going through. An empty string passes no switch at all.
        RestartWith(fail.empty() ? std::vector<std::string>{} : std::vector<std::string>{"-fail=prm_setvalue:" + fail + ":1"});
        PreloadBoth();
        Activate(*config);
        ASSERT_EQ(config->Engine().stateA, EngineActivated);
        ASSERT_EQ(config->Engine().stateB, EngineActivated);
        Take();
    }
};

TEST_F(FailingWrites, AnUnknownParameterCountsAsWrittenAndIsMirrored) {
    Start("145");
    config->SetValue(kGain, 3);
    // Error 145 is no engine failure: A stays activated, the write isn't retried, and B gets the
    // same value as a mirror.
    EXPECT_EQ(Take(), "loc1 prm_setvalue id=0x00000301 value=3 => 145; loc2 prm_setvalue id=0x00000301 value=3");
    EXPECT_EQ(config->Engine().stateA, EngineActivated);
}

TEST_F(FailingWrites, AFailedWriteIsTriedOnceOnTheOtherEngineWithoutAMirror) {
    struct {
        const char *code;
        const char *calls;
    } cases[] = {
        // The lost link makes no further calls.
        {"16", "loc1 prm_setvalue id=0x00000301 value=9 => 16; loc2 prm_setvalue id=0x00000301 value=9"},
        {"146", "loc1 prm_setvalue id=0x00000301 value=9 => 146; loc1 pcg_destroy handle=1; "
                "loc2 prm_setvalue id=0x00000301 value=9"},
    };
    for (auto &k : cases) {
        // Each round needs a new server and configuration, since the failure leaves A waiting
        // without a group. The probe follows the restart because RestartWith destroys earlier
        // probes.
        Start(k.code);
        ProbeControl &p = Probe(kGain);
        Take();
        config->SetValue(kGain, 9);
        // Code 16 loses the link, so no destroy call follows; 146 leaves the link working, and A's
        // group is given back before the retry.
        EXPECT_EQ(Take(), k.calls);
        EXPECT_EQ(config->Engine().stateA, EngineWaiting);
        EXPECT_EQ(config->Engine().changeGroupA, 0u);
        EXPECT_EQ(p.values, std::vector<std::string>{"9:9"}) << "the retry shows its reply";
        EXPECT_EQ(config->cinemaWords.settingsChanged, 1);
    }
}

TEST_F(FailingWrites, AfterACompileNothingIsMirrored) {
    Start("");
    config->Engine().linkB = nullptr;  // the compile detaches link B
    // Engine B's state is still activated from Start, yet the write ends at engine A, which takes
    // it in the compiled state too.
    config->Engine().stateA = EngineCompiled;
    config->SetValue(kGain, 1);
    EXPECT_EQ(Take(), "loc1 prm_setvalue id=0x00000301 value=1");
}
