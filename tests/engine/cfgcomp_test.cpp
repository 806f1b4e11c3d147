// The compile against the simulated engine over the loopback: the calls it makes in order, what
// it shows, and how every way of failing ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "document/objalg.h"
#include "document/objctrl.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/compinfo.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qvdpu/simoptions.h"
#include "samples/sampleviews.h"
#include "tests/engine/enginefixture.h"
#include "tests/support/nullconfigshell.h"

namespace {

// Sixteen lines like the status box; every cancel check moves both clocks on and answers no.
class LinesInfo : public CompileInfo {
public:
    LinesInfo(QvConfig *config, DpuLink *link, FakeDpuPlatform &p, SimHarness &sim)
        : CompileInfo(config, link), platform(p), harness(sim) {}
    // The index goes straight into the array of sixteen, so a line must lie between 0 and 15.
    void SetItemText(int line, const std::string &text) override { lines[line] = text; }
    bool GetItemText(int line, std::string &text) override {
        text = lines[line];
        return !text.empty();
    }
    void SetStepText(const std::string &text) override {
        lines[0] = text;
        steps.push_back(text);
        if (throwAt == text)
            throw std::runtime_error("not a Qverror");
    }
    void SetDetailText(const std::string &text) override { lines[1] = text; }
    void SetLastItemText(const std::string &text) override { lines[15] = text; }
    void SetNoteText(const std::string &text) override { lines[14] = text; }
    int GetEngineItemCount() override { return 14; }
    int GetItemCount() override { return 16; }
    // Both clocks get the same 100 ms so that the compile's time limits and the engine's busy time
    // stay in step. If nothing else moves them, a busy time of 5000 ms lasts about fifty checks.
    bool IsCanceled() override {
        platform.now += 100;
        harness.now += 100;
        return false;
    }

    FakeDpuPlatform &platform;
    SimHarness &harness;
    std::string lines[16];
    std::vector<std::string> steps;
    std::string throwAt;
};

// Tests that need server switches call Use before Open, because Open opens the links. Run then
// works on the config and info that Open made; a test with its own way of cancelling passes its
// own info to RunCompileSteps instead.
class Compile : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartSampleClasses();
        SetConfigShell(&shell);
        SetConfigEngine(&GetDpuConfigEngine());
    }
    // The configuration goes first, while the engine and shell it worked with are still set, and
    // the base fixture is torn down last. Clearing the message box handler keeps one test's
    // answers out of the next.
    void TearDown() override {
        config.reset();
        SetConfigEngine(nullptr);
        SetConfigShell(nullptr);
        SetMessageBoxHandler(nullptr);
        StopSampleClasses();
        EngineTest::TearDown();
    }
    void Use(std::vector<std::string> switches) {
        SimOptions options;
        ParseSimArguments(switches, &options);
        UseServer(std::move(options));
    }
    // A configuration on link A holding the view, read from a file as the console reads it.
    void Open(std::unique_ptr<QvView> (*build)()) {
        // The links come before the configuration, since info takes its link from the
        // configuration's engine state at the end. A failed assertion below returns from Open, not
        // from the calling test.
        OpenDpuLinksFrom("/loc1");
        std::string path = (std::filesystem::temp_directory_path() / "qvtest_compile.qvw").string();
        if (build) {
            ASSERT_TRUE(SaveViewFile(path, build().get()));
            config = std::make_unique<QvConfig>(path);
            ASSERT_TRUE(config->Open());
        } else {
            config = std::make_unique<QvConfig>(path);
            config->NewView();
        }
        info = std::make_unique<LinesInfo>(config.get(), config->Engine().linkA, platform, Sim());
    }
    // The calls of the compile, without the terminal's reads and their arguments.
    std::vector<std::string> Calls() {
        // Each log line is cut to its second word. Runs of one call count once, except cc_compile,
        // whose repeats are kept so that a second request shows. A skipped tio_read does not end a
        // run: info_get, tio_read, info_get gives a single info_get.
        std::vector<std::string> calls;
        for (const std::string &line : Log().lines()) {
            std::string call = line.substr(line.find(' ') + 1);
            call = call.substr(0, call.find(' '));
            if (call != "tio_read" && (calls.empty() || calls.back() != call || call == "cc_compile"))
                calls.push_back(call);
        }
        return calls;
    }
    // Emptying the log first limits Calls and the log checks to this one compile, without the
    // calls made while opening.
    bool Run() {
        Log().Clear();
        return RunCompileSteps(*config, *info);
    }

    NullConfigShell shell;
    std::unique_ptr<QvConfig> config;
    std::unique_ptr<LinesInfo> info;
};

TEST_F(Compile, AnEmptyConfigurationRunsAllThirteenSteps) {
    Open(nullptr);
    ASSERT_TRUE(Run());
    EXPECT_EQ(config->Engine().stateA, EngineCompiled);
    EXPECT_FALSE(config->Engine().inCompile);
    // The old change group and program go before cc_compile, and the new group is made only after
    // cc_start. Repeats of cc_compile are not folded, so its single entry proves one request; an
    // info_get entry may stand for several calls.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"info_get", "pcg_destroy", "cc_decompile", "info_get", "cc_compile",
                                                 "info_get", "devctl", "cc_start", "info_get", "prm_getvalue",
                                                 "info_get", "pcg_create"}));
    EXPECT_EQ(info->steps.front(), "Preparing to compile...");  // nothing compiled yet: no reading
    EXPECT_EQ(info->lines[0], "Compile successful");
    ASSERT_FALSE(config->Engine().compileResults.empty());
    EXPECT_EQ(config->Engine().compileResults.front().number, 0);
    EXPECT_EQ(config->Engine().compileResults.front().text, "Compile successful");
    EXPECT_TRUE(HasCompileResults(*config));
}

TEST_F(Compile, TheMixerCompilesAndASecondCompileReadsTheValuesBack) {
    Open(BuildMixerView);
    config->GetView()->SetMode(MODE_EDIT);
    ASSERT_TRUE(Run()) << info->lines[1];
    EXPECT_EQ(QvView::GetMode(), MODE_GESTURE) << "the compile leaves the controls to be worked";
    std::vector<std::string> calls = Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "cc_createAlg"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "prm_setstring"), calls.end());
    EXPECT_EQ(std::find(info->steps.begin(), info->steps.end(), "Reading values..."), info->steps.end());
    // Steps pile up over compiles, so they are cleared to make front() the first step of the
    // second one.
    info->steps.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(info->steps.front(), "Reading values...");
}

// Every sample the console ships compiles on the stand-in, read from its file as the console
// reads it.
TEST_F(Compile, EverySampleViewCompiles) {
    for (const SampleView &sample : SampleViews()) {
        SCOPED_TRACE(sample.fileName);
        config.reset();
        CloseDpuLinks();
        Open(sample.build);
        EXPECT_TRUE(Run()) << info->lines[0] << " " << info->lines[1];
        EXPECT_EQ(config->Engine().stateA, EngineCompiled);
    }
}

TEST_F(Compile, CancelWhileCompilingSendsOneAbortAndStillUnlocks) {
    Use({"-busy=compile:5000"});
    Open(nullptr);
    // Cancel is pressed while the engine compiles, after the step's own check.
    struct Late : LinesInfo {
        using LinesInfo::LinesInfo;
        int waits = 0;
        bool IsCanceled() override {
            LinesInfo::IsCanceled();
            return lines[0] == "Compiling..." && ++waits == 3;
        }
    };
    auto late = std::make_unique<Late>(config.get(), config->Engine().linkA, platform, Sim());
    EXPECT_FALSE(RunCompileSteps(*config, *late));
    EXPECT_EQ(late->lines[0], "Compile failed because:");
    EXPECT_EQ(late->lines[1], "    process canceled by user (that's you)");
    int aborts = 0;
    bool unlocked = false;
    for (const std::string &line : Log().lines()) {
        // In the log an abort is a cc_compile with mode=4, and the unlock is an info_get carrying
        // 0x200. Aborts are counted because a second one would be wrong, while for the unlock one
        // is enough.
        if (line.find("cc_compile") != std::string::npos && line.find("mode=4") != std::string::npos)
            ++aborts;
        if (line.find("info_get") != std::string::npos && line.find("0x200") != std::string::npos)
            unlocked = true;
    }
    EXPECT_EQ(aborts, 1);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(config->Engine().stateA, EngineIdle);
    EXPECT_FALSE(config->Engine().inCompile);
}

// A machine that answers the cancel check at once: time passes only in the pauses between
// the questions to the engine, which move both clocks on.
struct Quick : LinesInfo {
    using LinesInfo::LinesInfo;
    bool pressAtNextCheck = false;
    bool IsCanceled() override {
        ++platform.now;
        ++harness.now;
        // Reads the press and clears it in one go, so a press is answered once.
        return std::exchange(pressAtNextCheck, false);
    }
};

int EngineQuestions(SimCallLog &log) {
    int n = 0;
    for (const std::string &line : log.lines())
        n += line.find("info_get") != std::string::npos;
    return n;
}

TEST_F(Compile, TheWaitAsksTheEngineAtThePollsPace) {
    Use({"-busy=compile:2000"});
    Open(nullptr);
    auto quick = std::make_unique<Quick>(config.get(), config->Engine().linkA, platform, Sim());
    // Moving both clocks by the length of the pause makes the engine's 2000 ms run out as real
    // waiting would.
    platform.onNap = [this](uint32_t ms) {
        platform.now += ms;
        Sim().now += ms;
    };
    Log().Clear();
    EXPECT_TRUE(RunCompileSteps(*config, *quick)) << quick->lines[1];
    const int questions = EngineQuestions(Log());
    // About one question per kEngineAskMs is right. If that were 50, 2000 / 50 = 40 would allow 38
    // to 48 questions: more would mean asking without pausing, fewer a wait that sleeps too long.
    // The wider room above is for info_get calls in other steps.
    EXPECT_LE(questions, 2000 / static_cast<int>(kEngineAskMs) + 8);
    EXPECT_GE(questions, 2000 / static_cast<int>(kEngineAskMs) - 2);
    ASSERT_FALSE(platform.naps.empty());
    for (uint32_t ms : platform.naps)
        EXPECT_LE(ms, kEngineAskMs);

    // Cancel pressed during a pause is acted on: one abort, and the compile fails as cancelled.
    auto pressed = std::make_unique<Quick>(config.get(), config->Engine().linkA, platform, Sim());
    platform.naps.clear();
    int compilingNaps = 0;
    // The third pause of the compiling step sets the press, and the next check reports it.
    // steps.back() needs a step text on record, so no pause may come before the first step.
    platform.onNap = [&](uint32_t ms) {
        platform.now += ms;
        Sim().now += ms;
        if (pressed->steps.back() == "Compiling..." && ++compilingNaps == 3)
            pressed->pressAtNextCheck = true;
    };
    Log().Clear();
    EXPECT_FALSE(RunCompileSteps(*config, *pressed));
    EXPECT_EQ(pressed->lines[1], "    process canceled by user (that's you)");
    int aborts = 0;
    for (const std::string &line : Log().lines())
        aborts += line.find("cc_compile") != std::string::npos && line.find("mode=4") != std::string::npos;
    EXPECT_EQ(aborts, 1);
    // The hook refers to locals of this test and the platform outlives them, so it is removed
    // here.
    platform.onNap = nullptr;
}

TEST_F(Compile, AnEngineThatStaysBusyAfterCancelIsWaitedForABoundedTime) {
    Use({"-busy=compile:100000000", "-busy=abort:100000000"});
    Open(nullptr);
    struct Late : LinesInfo {
        using LinesInfo::LinesInfo;
        bool pressed = false;
        bool IsCanceled() override {
            LinesInfo::IsCanceled();
            if (lines[0] != "Compiling..." || pressed)
                return false;
            // The assignment is also the answer: the first check of the compiling step says yes,
            // and pressed keeps the later ones at no.
            return pressed = true;
        }
    };
    // The step's own check sees the press: cancelled before the engine is asked to compile.
    auto early = std::make_unique<Late>(config.get(), config->Engine().linkA, platform, Sim());
    EXPECT_FALSE(RunCompileSteps(*config, *early));
    EXPECT_EQ(early->lines[1], "    process canceled by user (that's you)");

    struct InWait : LinesInfo {
        using LinesInfo::LinesInfo;
        int seen = 0;
        bool IsCanceled() override {
            LinesInfo::IsCanceled();
            // The first check is the step's own, so the second is the first one inside the wait,
            // when the engine is already compiling.
            return lines[0] == "Compiling..." && ++seen == 2;
        }
    };
    auto waiting = std::make_unique<InWait>(config.get(), config->Engine().linkA, platform, Sim());
    uint32_t before = platform.now;
    EXPECT_FALSE(RunCompileSteps(*config, *waiting));
    EXPECT_EQ(waiting->lines[1], "    process canceled by user (that's you)");
    // The grace period must have passed on the fake clock, which shows that the compile waited for
    // the aborted engine and did not give up at once.
    EXPECT_GE(platform.now - before, kCancelGraceMs);
    EXPECT_FALSE(config->Engine().inCompile);
}

TEST_F(Compile, AnEngineErrorMarksTheAlgorithmItNames) {
    Use({"-compileerror=269:768"});  // 0x300: alg 3, the mixer
    Open(BuildMixerView);
    EXPECT_FALSE(Run());
    EXPECT_EQ(info->lines[0], "Compile failed because:");
    EXPECT_EQ(info->lines[1], "    the circuit has feedback");
    EXPECT_TRUE(config->FindMember(IdAlgorithm, 3)->HasErrorMark());
    EXPECT_FALSE(config->FindMember(IdAlgorithm, 2)->HasErrorMark());
    // The next compile clears the mark before it starts again.
    CloseDpuLinks();
    UseServer(SimOptions());
    OpenDpuLinksFrom("/loc1");
    // The links were closed and opened again, so the configuration is given the new link A, and
    // info is rebuilt because it was made with the old one.
    GetDpuLinks(&config->Engine().linkA, nullptr);
    info = std::make_unique<LinesInfo>(config.get(), config->Engine().linkA, platform, Sim());
    EXPECT_TRUE(Run()) << info->lines[1];
    EXPECT_FALSE(config->FindMember(IdAlgorithm, 3)->HasErrorMark());
}

TEST_F(Compile, AFailedValueWriteFailsTheCompileWithItsReason) {
    Use({"-fail=prm_setstring:146"});
    Open(BuildMixerView);
    EXPECT_FALSE(Run());
    EXPECT_EQ(info->lines[0], "Compile failed because:");
    EXPECT_EQ(info->lines[1], "    parameter set failed");
    EXPECT_EQ(config->Engine().stateA, EngineIdle);
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(calls.back(), "info_get");  // the unlock; no change group was built
}

TEST_F(Compile, AnyExceptionEndsTheCompileAndAnotherCanRun) {
    Open(nullptr);
    info->throwAt = "Starting sound engine...";
    EXPECT_FALSE(Run());
    EXPECT_FALSE(config->Engine().inCompile);
    EXPECT_EQ(info->lines[1], "    unknown exception raised");
    // With throwAt empty the same configuration and info run again, which proves that the failed
    // compile left nothing set that blocks the next.
    info->throwAt.clear();
    EXPECT_TRUE(Run());
}

TEST_F(Compile, ARefusedLockFailsWithoutAnUnlock) {
    Use({"-lock=loc1"});
    Open(nullptr);
    EXPECT_FALSE(Run());
    EXPECT_EQ(info->lines[1], "    attempt to lock SoundEngine failed");
    // 0x200 marks the unlock in the log. A lock that was not obtained must not be released, since
    // another holder has it.
    for (const std::string &line : Log().lines())
        EXPECT_EQ(line.find("0x200"), std::string::npos) << line;
}

TEST_F(Compile, PresetLoadFailureAnswers) {
    struct Case {
        // answer is the button pressed in the box and setValues the setting; the other two are
        // what must follow. The first row sends values with the setting off, the last sends none
        // with it on, so in both the answer outweighs the setting.
        int answer;
        bool setValues;
        bool compiled;
        bool valuesSent;
    } cases[] = {
        {kIdYes, false, true, true},      // the current settings instead
        {kIdNo, false, true, false},      // as configured
        {kIdNo, true, true, true},
        {kIdCancel, true, false, false},  // the error fails the compile
    };
    // Static so that the handler can read it without a capture, which keeps the lambda convertible
    // to a plain function pointer.
    static int answer = 0;
    SetMessageBoxHandler([](void *, const char *, const char *title, unsigned) {
        return std::string(title) == "Preset Load Failure" ? answer : kIdOk;
    });
    for (const Case &c : cases) {
        SetIni("Orvel", "LoadPresetAfterCompile", "True");
        SetIni("Orvel", "SetValuesAfterCompile", c.setValues ? "True" : "False");
        answer = c.answer;
        config.reset();
        CloseDpuLinks();
        UseServer(SimOptions());
        Open(BuildMixerView);
        EXPECT_EQ(Run(), c.compiled) << c.answer << " " << info->lines[1];
        std::vector<std::string> calls = Calls();
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "prm_setstring") != calls.end(), c.valuesSent)
            << c.answer << " " << c.setValues;
    }
}

// The mixer with two of its controls naming an algorithm it does not hold.
std::unique_ptr<QvView> MixerWithTwoOrphans() {
    std::unique_ptr<QvView> view = BuildMixerView();
    int changed = 0;
    // Only the first two controls found on algorithm 6 are moved to 99; the count in the test's
    // note rests on that limit.
    for (const auto &o : view->Objects())
        if (auto *c = dynamic_cast<QvControlObject *>(o.get()))
            if (changed < 2 && c->algId == 6) {
                c->algId = 99;
                ++changed;
            }
    return view;
}

TEST_F(Compile, TwoOrphanControlsAreNotedAndTheCompileGoesOn) {
    Open(MixerWithTwoOrphans);
    EXPECT_TRUE(Run()) << info->lines[1];
    EXPECT_EQ(info->lines[14], "2 orphan controls detected.");
}

// Every control of a view.
void CollectControl(QvObject *object, void *arg) {
    // arg must point to a vector of control pointers, as the cast back from void * is unchecked.
    // Objects that are not controls are passed over.
    if (auto *control = dynamic_cast<QvControlObject *>(object))
        static_cast<std::vector<QvControlObject *> *>(arg)->push_back(control);
}

// A compile clears the engine for every configuration on it: the one compiled there before
// shows it idle with its meters at rest, and no later poll names the change group the engine
// dropped with it. Compiling the first again does the same to the second.
TEST_F(Compile, ACompileLeavesTheConfigurationItReplacedIdleWithNoCallOnItsDroppedGroup) {
    OpenDpuLinksFrom("/loc1");
    QvConfig *views[2] = {};
    const SampleView *samples[2] = {&SampleViews()[0], &SampleViews()[1]};
    for (int i = 0; i < 2; ++i) {
        std::string path =
            (std::filesystem::temp_directory_path() / (std::string("qvtest_turn_") + samples[i]->fileName)).string();
        ASSERT_TRUE(SaveViewFile(path, samples[i]->build().get()));
        views[i] = OpenConfiguration(path.c_str());
        ASSERT_NE(views[i], nullptr);
    }
    DpuLink *link = views[0]->Engine().linkA;
    ASSERT_NE(link, nullptr);
    for (int turn = 0; turn < 3; ++turn) {
        // The two change places each turn: 0 and 1, then 1 and 0, then 0 and 1. In turn 0 the
        // other one has not been compiled yet; from turn 1 on it has.
        QvConfig &now = *views[turn % 2], &before = *views[(turn + 1) % 2];
        SCOPED_TRACE(now.GetFileName());
        std::vector<QvControlObject *> controls;
        before.GetView()->ForEachObjectDeep(CollectControl, &controls);
        for (QvControlObject *c : controls)
            c->value = 200;
        LinesInfo lines(&now, link, platform, Sim());
        Log().Clear();
        ASSERT_TRUE(RunCompileSteps(now, lines)) << lines.lines[1];
        for (int poll = 0; poll < 3; ++poll) {
            GetDpuConfigEngine().Poll(now);
            GetDpuConfigEngine().Poll(before);
        }
        EXPECT_EQ(now.Engine().stateA, EngineCompiled);
        EXPECT_NE(now.Engine().changeGroupA, 0u);
        EXPECT_EQ(before.Engine().stateA, EngineIdle);
        EXPECT_EQ(before.Engine().changeGroupA, 0u);
        for (const std::string &line : Log().lines())
            EXPECT_EQ(line.find(" => "), std::string::npos) << line;
        // In turn 0 the other configuration had no compile to lose, so its controls all keep 200.
        // Later its flagged controls must fall to 0, while the rest still keep 200.
        for (QvControlObject *c : controls)
            EXPECT_EQ(c->value, turn > 0 && c->HasFlaggedStyle() ? 0 : 200) << c->GetParameterId();
    }
    for (QvConfig *view : views) {
        // The name is copied before the configuration is closed, as it cannot be asked for
        // afterwards.
        std::string path = view->GetFileName();
        CloseConfiguration(view);
        std::filesystem::remove(path);
    }
}

}  // namespace
