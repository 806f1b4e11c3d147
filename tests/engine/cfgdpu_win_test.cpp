// A configuration operated live against the stand-in server in a process of its own, on its
// real poll timer: activation of a preloaded engine, writes on both engines, values the
// engine changes coming back into a control, and a hardware failure reported once.
#include <windows.h>

#include <gtest/gtest.h>

#include "document/objctrl.h"
#include "engine/cfgdpu.h"
#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "foundation/polltimer.h"
#include "tests/engine/enginefixture.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"

namespace {

// The real control; its repaints are counted.
class CountingControl : public QvControlObject {
public:
    // Neither override calls the base class, so nothing is drawn and the count is the only effect.
    void Invalidate() override { ++repaints; }
    void Redraw() override { ++repaints; }
    int repaints = 0;
};

int32_t CountTick(void *counter) {
    ++*static_cast<int *>(counter);
    return 1;
}

class StandInConfig : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetDpuPlatform(nullptr);
        SetPollTimerBackend(nullptr);
        EndRegisteredServer();
        SetIni("Directories", "exepath", BinDir().c_str());
        SetIni("Orvel", "ConfigPollTime", "20");
        SetConfigEngine(&GetDpuConfigEngine());
        SetEngineUi(nullptr);
    }
    void TearDown() override {
        // The timer goes first so that no poll runs on a configuration being destroyed. The
        // control leaves its table while the configuration still exists, the configuration goes
        // before the links it uses, and the links before the server process they talk to.
        StopPollTimer();
        if (control.IsRegistered())
            control.Unregister();
        config.reset();
        CloseDpuLinks();
        server.reset();
        SetConfigEngine(nullptr);
        EngineTest::TearDown();
    }
    void Start(const std::string &args) {
        server = std::make_unique<ServerProcess>("qvdpu.exe", args);
        ASSERT_TRUE(server->ok());
        // The links are opened after the server has registered, and the configuration after the
        // links, because its engines' links are expected as soon as it is built. A failed ASSERT
        // returns from Start alone, hence the ASSERT_NO_FATAL_FAILURE around the calls to it.
        ASSERT_NE(server->WaitRegistered(), nullptr);
        OpenDpuLinksFrom("/loc1 /loc2");
        config = std::make_unique<QvConfig>("C:\\views\\mix.qvw");
        ASSERT_NE(config->Engine().linkA, nullptr);
        ASSERT_NE(config->Engine().linkB, nullptr);
        ASSERT_FALSE(config->Engine().linkA->IsDead());
    }
    void ShowControl(uint32_t algId, uint32_t number) {
        control.algId = algId;
        control.controlNumber = number;
        RegisterInfo info;
        info.table = config.get();
        control.Register(info);
        control.Show();
    }
    bool EngineBusy(DpuLink *link) {
        QvdpuStatus s;
        // A failed status call counts as busy, so that PumpUntil goes on waiting instead of taking
        // an unanswered engine for a finished one.
        return DpuStub_info_getStatus(link, &s) != 0 || (s.bytes[1] & 0x10) != 0;
    }
    // What the compile does to engine A, in short: one algorithm, compiled under the
    // configuration's name and started.
    void RunProgramOnA(const char *algorithm) {
        DpuLink *a = config->Engine().linkA;
        ASSERT_EQ(DpuStub_cc_decompile(a, 0), 0);
        // A command may go on working after its call returns, so the next is sent only once the
        // engine is idle again.
        ASSERT_TRUE(PumpUntil([&] { return !EngineBusy(a); }));
        ASSERT_EQ(DpuStub_cc_createAlg(a, 0, 0x100, algorithm, nullptr, 0), 0);
        // Compiled under the configuration's own file name, which is what activation later looks
        // for in the running program.
        ASSERT_EQ(DpuStub_cc_compile(a, 0, config->GetFileName().c_str()), 0);
        ASSERT_TRUE(PumpUntil([&] { return !EngineBusy(a); }));
        ASSERT_EQ(DpuStub_cc_start(a, 0), 0);
        ASSERT_TRUE(PumpUntil([&] { return !EngineBusy(a); }));
    }

    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<QvConfig> config;
    CountingControl control;
};

}  // namespace

TEST_F(StandInConfig, ActivatedAgainstPreloadedEnginesAWriteReachesBoth) {
    ASSERT_NO_FATAL_FAILURE(Start("-preload=loc1:C:\\programs\\MIX.QVW -preload=loc2:D:\\mix.qvw"));
    ShowControl(3, 1);
    Activate(*config);
    EXPECT_EQ(config->Engine().stateA, EngineActivated);
    EXPECT_EQ(config->Engine().stateB, EngineActivated);
    EXPECT_NE(config->Engine().changeGroupA, 0u);
    EXPECT_NE(config->Engine().changeGroupB, 0u);

    config->SetValue(0x301, 55);
    // Reading the value back from each engine shows that the mirror was carried out on B, not just
    // sent.
    for (DpuLink *link : {config->Engine().linkA, config->Engine().linkB}) {
        int16_t value = 0;
        std::string text;
        EXPECT_EQ(DpuStub_prm_getvalue(link, 0x301, &value, &text), 0);
        EXPECT_EQ(value, 55) << link->Name();
    }
    EXPECT_EQ(control.value, 55) << "the chosen engine's reply";
}

TEST_F(StandInConfig, AValueTheEngineChangesRepaintsTheControl) {
    ASSERT_NO_FATAL_FAILURE(Start("-busy=decompile:0 -busy=compile:0 -busy=start:0"));
    RunProgramOnA("LEVEL METER");
    ShowControl(1, 1);  // parameter 0x101 of the meter, which sweeps
    Activate(*config);
    ASSERT_EQ(config->Engine().stateA, EngineActivated);
    StartPollTimer();
    control.repaints = 0;
    int16_t first = control.value;
    // Both conditions must hold at once. A sweeping value can pass its starting point again, and
    // then the pump simply goes on until a later poll brings another one.
    EXPECT_TRUE(PumpUntil([&] { return control.repaints >= 2 && control.value != first; }))
        << control.repaints << " repaints, value " << control.value;
}

TEST_F(StandInConfig, AHardwareFailureIsReportedOnce) {
    ASSERT_NO_FATAL_FAILURE(Start("-busy=decompile:0 -busy=compile:0 -busy=start:0 -hwfail=100"));
    RunProgramOnA("GAIN");
    config->Engine().stateA = EngineCompiled;  // as the compile leaves it
    int ticks = 0;
    TimerAction *counter = AddTimerAction(CountTick, &ticks, 0, 20);
    StartPollTimer();
    {
        BoxAnswerer answer(IDCANCEL);
        ASSERT_TRUE(answer.WaitFor(1, 20000));
        // Ten more ticks after the box give a second report time to appear. If the box was seen at
        // tick 12, the wait ends at tick 22, and there must still be one box.
        int seenAt = ticks;
        ASSERT_TRUE(PumpUntil([&] { return ticks >= seenAt + 10; }));
        std::vector<SeenBox> seen = answer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, "Hardware Failure!");
        EXPECT_EQ(seen[0].text.substr(0, 49), "Halcyra has detected a hardware failure and has s");
    }
    EXPECT_EQ(config->Engine().hardwareFailure, 1);
    // The action holds the address of the local tick count, so it has to go before the test
    // returns; the timer itself runs on until TearDown.
    RemoveTimerAction(counter);
}
