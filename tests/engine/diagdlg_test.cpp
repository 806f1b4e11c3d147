// The diagnostics run against a simulated server, with a dialog the test plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/objctrl.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "engine/cfgdpu.h"
#include "engine/diagdlg.h"
#include "engine/dpulink.h"
#include "qv/facts.h"
#include "samples/sampleviews.h"
#include "tests/engine/enginefixture.h"
#include "tests/support/nullconfigshell.h"

namespace {

// A dialog with every named test selected unless the test says otherwise; the user presses
// Start once, and Done once the run is over.
class PlayedDialog : public DiagnosticsView {
public:
    explicit PlayedDialog(SimHarness *sim) : sim_(sim) {}

    void SetTestName(int n, const std::string &name) override { names[n] = name; }
    // Counts how often "Testing" is written, which lets a test see that the text blinks while a
    // test runs.
    void SetResult(int n, const std::string &text) override {
        results[n] = text;
        if (text == "Testing")
            ++blinks;
    }
    // The count is also kept as text because a number that starts at 0 cannot tell a column never
    // set from one set to 0.
    void SetPassCount(int n, uint32_t c) override {
        passes[n] = c;
        passText[n] = std::to_string(c);
    }
    void SetFailCount(int n, uint32_t c) override {
        fails[n] = c;
        failText[n] = std::to_string(c);
    }
    void SetDescription(int line, const std::string &text) override { description[line] = text; }
    // A row without a name is never selected, even with selectAll. chosen matters only when
    // selectAll is off.
    bool IsTestSelected(int n) override { return !names[n].empty() && (selectAll || chosen[n]); }
    bool RepeatTests() override { return repeat; }
    bool StopOnFailure() override { return stopOnFailure; }
    // A run counts as ended only on the change from running to not running, so repeated calls with
    // false add nothing.
    void SetRunning(bool r) override {
        if (running && !r)
            ++runsEnded;
        running = r;
    }
    // Each pump moves the simulated clock on by 20 ms, so waits pass without real time. The hook
    // runs after that and can press buttons at a chosen moment.
    void PumpMessages() override {
        sim_->now += 20;
        ++pumps;
        if (onPump)
            onPump(*this);
    }
    bool TakeStart() override { return Take(&start); }
    bool TakeStop() override { return Take(&stop); }
    // Presses Done by itself once the wanted number of runs has ended and none is running. With
    // startsWanted at 0 this happens on the first call.
    bool TakeDone() override {
        if (runsEnded >= startsWanted && !running)
            done = true;
        return Take(&done);
    }
    // Replies are used up in order. When none are left the reply is Cancel, so an unexpected
    // question is still recorded and answered.
    int Ask(DiagnosticBox kind, const std::string &text, const std::string &title) override {
        asked.push_back(title + ": " + text);
        return answers.empty() ? kIdCancel : Pop();
    }
    uint32_t TickCount() override { return sim_->now; }

    // Rows count from 1 while the simulator's tests count from 0: the outcome of o.tests[0]
    // appears in results[1].
    std::string names[9], results[9], description[2];
    uint32_t passes[9] = {}, fails[9] = {};
    std::string passText[9], failText[9];  // what the columns show; empty until set
    bool chosen[9] = {};
    bool selectAll = true, repeat = false, stopOnFailure = false, running = false;
    bool start = true, stop = false, done = false;
    int runsEnded = 0, startsWanted = 1, pumps = 0, blinks = 0;
    std::vector<std::string> asked;
    std::vector<int> answers;
    std::function<void(PlayedDialog &)> onPump;

private:
    // Reads and clears in one step, so each press is delivered once.
    static bool Take(bool *flag) {
        bool v = *flag;
        *flag = false;
        return v;
    }
    int Pop() {
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    SimHarness *sim_;
};

// The three named tests cover the three outcomes: passed, failed and not applicable. The other
// five get no name, so their rows stay empty.
SimOptions ThreeTests() {
    SimOptions o;
    o.tests[0].result = 0;
    o.tests[1].result = QVE_DGS_FAILED;
    o.tests[2].result = QVE_DGS_UNABLE;
    o.times.test = 1200;  // long enough for "Testing" to blink
    for (int i = 3; i < 8; ++i)
        o.tests[i].named = false;
    return o;
}

// The text may stand anywhere in a log line, so a search for "op=8" works as well as one for the
// call's name. The order of the log is kept.
std::vector<std::string> CallsOf(SimCallLog &log, const std::string &prefix) {
    std::vector<std::string> calls;
    for (const std::string &l : log.lines())
        if (l.find(prefix) != std::string::npos)
            calls.push_back(l);
    return calls;
}

}  // namespace

class Diagnostics : public EngineTest {
protected:
    // Opens loc1 alone, which is why no second link is asked for. The server must already have
    // been set up with UseServer.
    DpuLink *Primary() {
        OpenDpuLinksFrom("/loc1");
        DpuLink *a = nullptr;
        GetDpuLinks(&a, nullptr);
        return a;
    }
};

TEST_F(Diagnostics, ThreeTestsShowTheirResultsAndCounters) {
    UseServer(ThreeTests());
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    RunDiagnostics(d, link);
    EXPECT_EQ(d.names[1], "Host Interface");
    EXPECT_EQ(d.names[3], "Cell Processors");
    EXPECT_EQ(d.names[4], "");
    EXPECT_EQ(d.results[1], "Passed");
    EXPECT_EQ(d.results[2], "Failed");
    EXPECT_EQ(d.results[3], "Not applicable");
    EXPECT_EQ(d.results[4], "") << "a test the server does not name shows nothing";
    EXPECT_EQ(d.passes[1], 1u);
    EXPECT_EQ(d.fails[2], 1u);
    // A test that is not applicable counts neither as a pass nor as a failure, though both of its
    // columns show 0.
    EXPECT_EQ(d.passes[3] + d.fails[3], 0u);
    // Every test that ran shows both counts, none as a blank; one not named shows none.
    const char *shown[][2] = {{"", ""}, {"1", "0"}, {"0", "1"}, {"0", "0"}, {"", ""}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(d.passText[n], shown[n][0]) << n;
        EXPECT_EQ(d.failText[n], shown[n][1]) << n;
    }
    EXPECT_FALSE(d.description[0].empty());
    EXPECT_GT(d.blinks, 0);
    EXPECT_TRUE(d.asked.empty()) << "no configuration: no question and no reminder";
    auto dgs = CallsOf(Log(), "dgs_runTest");
    // The five calls are the begin (op=1), one for each of the three named tests, and the end
    // (op=2).
    ASSERT_EQ(dgs.size(), 5u);
    EXPECT_NE(dgs.front().find("op=1"), std::string::npos);
    EXPECT_NE(dgs.back().find("op=2"), std::string::npos);
    EXPECT_EQ(CallsOf(Log(), "info_get what=0x100").size(), 1u);
    EXPECT_EQ(CallsOf(Log(), "info_get what=0x200").size(), 1u) << "the engine is unlocked at the end";
    EXPECT_FALSE(link->IsDead());
}

TEST_F(Diagnostics, StopEndsARunningTestAsCanceled) {
    SimOptions o = ThreeTests();
    // The first test never finishes by itself, so only Stop can end it.
    o.tests[0].hang = true;
    UseServer(o);
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    d.onPump = [](PlayedDialog &p) {
        // Comparing for equality presses Stop once, at the fortieth pump, when the pumps alone
        // have moved the clock by 800 ms.
        if (p.running && p.pumps == 40)
            p.stop = true;
    };
    RunDiagnostics(d, link);
    EXPECT_EQ(d.results[1], "Canceled");
    EXPECT_EQ(d.results[2], "Untested") << "the run stops with the canceled test";
    EXPECT_EQ(d.passes[1] + d.fails[1], 0u);
    EXPECT_EQ(CallsOf(Log(), "op=8").size(), 1u);
}

TEST_F(Diagnostics, RepeatRunsAgainUntilStoppedAndCountsAccumulate) {
    SimOptions o = ThreeTests();
    // With the second test passing too, its pass count can be used to check that whole rounds were
    // completed.
    o.tests[1].result = 0;
    UseServer(o);
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    d.repeat = true;
    d.onPump = [](PlayedDialog &p) {
        // Stop comes once the first test has passed a third time. The second test has then
        // finished at least two rounds, hence the lower limits of 3 and 2.
        if (p.passes[1] == 3)
            p.stop = true;
    };
    RunDiagnostics(d, link);
    EXPECT_GE(d.passes[1], 3u);
    EXPECT_GE(d.passes[2], 2u);
}

TEST_F(Diagnostics, StopOnFailureEndsTheRunAtTheFailedTest) {
    UseServer(ThreeTests());
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    d.stopOnFailure = true;
    RunDiagnostics(d, link);
    EXPECT_EQ(d.results[2], "Failed");
    // The second test fails, so the third is selected but never reached.
    EXPECT_EQ(d.results[3], "Untested");
}

TEST_F(Diagnostics, AConfiguredEngineAsksFirstAndNoLeavesItAlone) {
    SimOptions o = ThreeTests();
    // A program already loaded in the engine is what makes the run ask before it starts.
    o.preloads.push_back({11, "C:\\views\\show.qvw"});
    UseServer(o);
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    d.answers = {kIdNo};
    RunDiagnostics(d, link);
    ASSERT_EQ(d.asked.size(), 1u);
    EXPECT_EQ(d.asked[0].rfind("Run Hardware Diagnostics?: Hardware diagnostics must mute", 0), 0u);
    EXPECT_TRUE(CallsOf(Log(), "info_get what=0x100").empty());
    EXPECT_TRUE(CallsOf(Log(), "cc_decompile").empty());
}

TEST_F(Diagnostics, AConfiguredEngineIsDecompiledOnceAndTheUserIsToldToRecompile) {
    SimOptions o = ThreeTests();
    o.preloads.push_back({11, "C:\\views\\show.qvw"});
    UseServer(o);
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    // Yes answers the question before the run, and OK answers the reminder at the end.
    d.answers = {kIdYes, kIdOk};
    // Holds Done back until a second run has ended.
    d.startsWanted = 2;
    d.onPump = [](PlayedDialog &p) {
        // True only between the two runs: the first has ended with one pass and Start is not
        // already pressed. After the second run the pass count is 2, so Start is not pressed
        // again.
        if (!p.running && p.runsEnded == 1 && !p.start && p.passes[1] == 1)
            p.start = true;  // Start a second time
    };
    RunDiagnostics(d, link);
    EXPECT_EQ(d.passes[1], 2u);
    ASSERT_EQ(d.asked.size(), 2u) << "asked once, however often Start is pressed";
    EXPECT_EQ(d.asked[1].rfind("You Must Recompile: Hardware diagnostics decompiled", 0), 0u);
    EXPECT_EQ(CallsOf(Log(), "cc_decompile").size(), 1u);
}

// Whatever ends the run between the decompile and the first test (the begin refused, Done or
// Stop in the wait for the engine, the wait running out), a configured engine now holds no
// program and the user is told so; the tests, never begun, are not ended.
TEST_F(Diagnostics, AFailureAfterTheDecompileStillTellsTheUserToRecompile) {
    const struct {
        const char *what;
        bool refuseBegin;
        uint32_t decompileMs;
        bool done, stop;
        std::vector<std::string> asked;
    } cases[] = {
        {"the begin refused", true, 100, false, false, {"Run Hardware Diagnostics?", "Diagnostics Problem", "You Must Recompile"}},
        {"Done in the wait", false, 100000, true, false, {"Run Hardware Diagnostics?", "You Must Recompile"}},
        {"Stop in the wait", false, 100000, false, true, {"Run Hardware Diagnostics?", "You Must Recompile"}},
        {"the wait runs out", false, 100000, false, false, {"Run Hardware Diagnostics?", "Diagnostics Problem", "You Must Recompile"}},
    };
    for (const auto &c : cases) {
        SimOptions o = ThreeTests();
        o.preloads.push_back({11, "C:\\views\\show.qvw"});
        o.times.decompile = c.decompileMs;
        if (c.refuseBegin)
            o.fails.push_back({"dgs_runtest", QVE_DGS_FAILED, 1});
        UseServer(o);
        DpuLink *link = Primary();
        PlayedDialog d(&Sim());
        // The replies go to the boxes in the order they appear. Without a problem box the reminder
        // takes the Cancel, and the last reply is left over.
        d.answers = {kIdYes, kIdCancel, kIdOk};
        d.onPump = [&c](PlayedDialog &p) {
            // One question asked and Start already taken means that the user has confirmed and no
            // further box has come up.
            if (p.asked.size() == 1 && !p.start) {  // confirmed: the decompile is on its way
                p.done = p.done || c.done;
                p.stop = p.stop || c.stop;
            }
        };
        RunDiagnostics(d, link);
        std::vector<std::string> titles;
        for (const std::string &a : d.asked)
            titles.push_back(a.substr(0, a.find(':')));
        EXPECT_EQ(titles, c.asked) << c.what;
        EXPECT_EQ(CallsOf(Log(), "cc_decompile").size(), 1u) << c.what;
        EXPECT_TRUE(CallsOf(Log(), "dgs_runTest op=2").empty()) << c.what << ": tests ended that never began";
        EXPECT_TRUE(CallsOf(Log(), "dgs_runTest op=4").empty()) << c.what;
        // The links are closed so that the next case opens its own against its own server.
        CloseDpuLinks();
    }
}

// The decompile leaves no configuration claiming a compiled engine: the link pane follows.
TEST_F(Diagnostics, TheDecompiledConfigurationShowsIdle) {
    SimOptions o = ThreeTests();
    o.preloads.push_back({11, "C:\\views\\show.qvw"});
    UseServer(o);
    DpuLink *link = Primary();
    StartSampleClasses();
    NullConfigShell shell;
    SetConfigShell(&shell);
    SetConfigEngine(&GetDpuConfigEngine());
    QvConfig *config = NewConfiguration();
    ASSERT_NE(config, nullptr);
    // The link and the state are set by hand, so the configuration claims a compiled engine
    // without a compile having run.
    config->Engine().linkA = link;
    config->Engine().stateA = EngineCompiled;
    config->ClaimStatusPanes();
    EXPECT_EQ(bar.panes[kLinksPane].text, "loc1(Compiled)");

    PlayedDialog d(&Sim());
    d.answers = {kIdYes, kIdOk};
    // Already while the tests run: the program went with the decompile.
    std::string duringTests;
    d.onPump = [&](PlayedDialog &dialog) {
        // Taken at the first "Testing" and then kept, so it shows the pane during the tests and
        // not after them.
        if (duringTests.empty() && dialog.blinks > 0)
            duringTests = bar.panes[kLinksPane].text;
    };
    RunDiagnostics(d, link);
    EXPECT_EQ(duringTests, "loc1(Idle)");
    EXPECT_EQ(config->Engine().stateA, EngineIdle);
    EXPECT_EQ(bar.panes[kLinksPane].text, "loc1(Idle)");

    // The configuration closes while the engine layer and the shell are still installed; the local
    // shell is withdrawn before it goes out of scope.
    CloseConfiguration(config);
    SetConfigEngine(nullptr);
    SetConfigShell(nullptr);
    StopSampleClasses();
}

// Every control of a view, with whether its style is an indicator's.
void CollectControl(QvObject *object, void *arg) {
    if (auto *control = dynamic_cast<QvControlObject *>(object))
        static_cast<std::vector<QvControlObject *> *>(arg)->push_back(control);
}

// With the program decompiled the meters fall to rest; what the user set stays.
TEST_F(Diagnostics, TheDecompiledViewsMetersFallToRestAndItsFadersKeepTheirValues) {
    UseServer(ThreeTests());
    DpuLink *link = Primary();
    StartSampleClasses();
    NullConfigShell shell;
    SetConfigShell(&shell);
    SetConfigEngine(&GetDpuConfigEngine());
    const std::string path = (std::filesystem::temp_directory_path() / "qvtest_diag_meters.qvw").string();
    // The mixer view is saved to a file and opened again, which gives a configuration with a view
    // and real controls in it.
    ASSERT_TRUE(SaveViewFile(path, BuildMixerView().get()));
    QvConfig *config = OpenConfiguration(path.c_str());
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->GetView(), nullptr);
    config->Engine().linkA = link;
    config->Engine().stateA = EngineActivated;
    std::vector<QvControlObject *> controls;
    config->GetView()->ForEachObjectDeep(CollectControl, &controls);
    size_t meters = 0;
    for (QvControlObject *c : controls) {
        // Each control starts at 200, so both a fall to 0 and an unchanged value can be seen
        // afterwards.
        c->value = 200;
        meters += c->HasFlaggedStyle();
    }
    // Both kinds must be present, or the final loop would check only half of the rule.
    ASSERT_GT(meters, 0u);
    ASSERT_LT(meters, controls.size());

    PlayedDialog d(&Sim());
    d.answers = {kIdYes, kIdOk};
    RunDiagnostics(d, link);
    for (QvControlObject *c : controls)
        EXPECT_EQ(c->value, c->HasFlaggedStyle() ? 0 : 200) << c->GetParameterId();

    CloseConfiguration(config);
    std::filesystem::remove(path);
    SetConfigEngine(nullptr);
    SetConfigShell(nullptr);
    StopSampleClasses();
}

TEST_F(Diagnostics, ALockHeldElsewhereIsReportedAndRetryCanBeRefused) {
    SimOptions o = ThreeTests();
    o.lockedPorts.push_back(11);
    UseServer(o);
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    // Retry leads back to the dialog, where the hook presses Start again. The second refusal is
    // answered with Cancel.
    d.answers = {kIdRetry, kIdCancel};
    d.onPump = [](PlayedDialog &p) {
        if (!p.start && p.asked.size() == 1 && !p.running)
            p.start = true;  // after the retry, Start again
    };
    RunDiagnostics(d, link);
    ASSERT_EQ(d.asked.size(), 2u);
    EXPECT_EQ(d.asked[0], "Diagnostics Problem: The following error was reported while attempting to "
                          "perform hardware diagnostics: attempt to lock SoundEngine failed.");
    EXPECT_TRUE(CallsOf(Log(), "cc_decompile").empty());
    EXPECT_TRUE(CallsOf(Log(), "info_get what=0x200").empty()) << "never locked, nothing to unlock";
}

TEST_F(Diagnostics, DoneAtOnceDoesNothingToTheEngine) {
    UseServer(ThreeTests());
    DpuLink *link = Primary();
    PlayedDialog d(&Sim());
    d.start = false;
    d.startsWanted = 0;
    // Opening the link has already made calls; clearing the log leaves just those of the run.
    Log().Clear();
    RunDiagnostics(d, link);
    EXPECT_TRUE(CallsOf(Log(), "dgs_runTest").empty());
    EXPECT_TRUE(CallsOf(Log(), "0x100").empty());
}

TEST_F(Diagnostics, NoLinkIsReported) {
    PlayedDialog d(&Sim());
    // With no link the problem is shown in a single box, and the empty reply list answers it with
    // Cancel.
    RunDiagnostics(d, nullptr);
    ASSERT_EQ(d.asked.size(), 1u);
    EXPECT_NE(d.asked[0].find("remote interface disabled"), std::string::npos);
}

TEST(DiagnosticChoices, BitsRoundTrip) {
    // 0x905 has bits 0, 2, 8 and 11 set. Bits 0 and 2 select the first and third tests; the other
    // two account for all and stopOnFailure. Encoding the result must give the same number back.
    DiagnosticChoices c = DecodeDiagnosticChoices(0x905);
    EXPECT_TRUE(c.tests[0]);
    EXPECT_FALSE(c.tests[1]);
    EXPECT_TRUE(c.tests[2]);
    EXPECT_TRUE(c.all);
    EXPECT_FALSE(c.selected);
    EXPECT_FALSE(c.repeat);
    EXPECT_TRUE(c.stopOnFailure);
    EXPECT_EQ(EncodeDiagnosticChoices(c), 0x905);
}
