// The poll timer's list, tick and slow-down rules, driven by a fake timer and clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "qv/busy.h"
#include "qv/profile.h"

namespace {

// Drives the poll timer's list by hand. The fake backend supplies the clock and records each
// period asked for, and TickAfter moves that clock and calls PollTimerTick directly, so a test
// neither waits nor depends on a real timer. The actions are RunProbe with a Probe as argument:
// its fields say what the callback does during its run, and its counter and log show what ran.
// Exceptions that leave an action end up as text in g_reports. The timer's state is global, so the
// fixture resets it before and after each test.
struct FakeTimer : PollTimerBackend {
    uint32_t now = 1000;
    uintptr_t nextId = 0;
    std::vector<uint32_t> started;  // periods asked for, in order
    int kills = 0;
    uintptr_t StartTimer(uint32_t period) override {
        started.push_back(period);
        return ++nextId;
    }
    void KillTimer(uintptr_t) override { ++kills; }
    uint32_t TickCount() override { return now; }
};

// Script and record of one action. The result is what the callback returns: nonzero keeps the
// action in the list, 0 removes it. Every pointer is optional and refers to something the test
// owns, so it must outlive the ticks.
struct Probe {
    int runs = 0;
    int32_t result = 1;
    std::vector<std::string> *log = nullptr;
    std::string name;
    TimerAction *toRemove = nullptr;
    TimerAction **self = nullptr;
    bool addAnother = false;
    bool pumpNested = false;
    bool doThrow = false;
};

std::vector<Probe *> g_added;

// The run is counted and logged before the callback does anything else, so one that throws or
// removes itself still shows up. The throw comes last for the same reason: the other effects asked
// for have then already taken place.
int32_t RunProbe(void *arg) {
    auto *p = static_cast<Probe *>(arg);
    ++p->runs;
    if (p->log)
        p->log->push_back(p->name);
    if (p->toRemove)
        RemoveTimerAction(p->toRemove);
    if (p->self)
        RemoveTimerAction(*p->self);
    if (p->pumpNested)
        PollTimerTick();  // what a message pump inside a callback amounts to
    // A new action is added on each run while the flag stays set, so a test that wants just one
    // clears the flag after the first tick.
    if (p->addAnother && !g_added.empty())
        AddTimerAction(RunProbe, g_added.back(), 0, 0);
    if (p->doThrow)
        throw std::runtime_error("action failed");
    return p->result;
}

std::vector<std::string> g_reports;
// An exception_ptr can't be read directly, so it is thrown again here to get at its text. Only
// exceptions derived from std::exception are caught.
void Record(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        g_reports.push_back(x.what());
    }
}

class PollTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPollTimerForTest();
        SetPollTimerBackend(&fake);
        SetTimerExceptionReporter(Record);
        g_reports.clear();
        g_added.clear();
    }
    // The fake is a member of the fixture, so the global pointer to it has to be dropped before
    // the fixture is destroyed.
    void TearDown() override {
        ResetPollTimerForTest();
        SetPollTimerBackend(nullptr);
        SetTimerExceptionReporter(nullptr);
    }
    // The clock moves first, so the tick sees the new time. The addition is unsigned and may wrap
    // past zero, which the wrap test relies on.
    void TickAfter(uint32_t ms) {
        fake.now += ms;
        PollTimerTick();
    }
    FakeTimer fake;
};

// In the last row the ticks come at 299, 300, 399 and 400 ms after the add: the first delay of 300
// lets the second one run the action, and the period of 100 then holds until the fourth.
TEST_F(PollTimerTest, DelayAndPeriodDecideWhenActionsRun) {
    struct {
        const char *name;
        uint32_t first, period;
        std::vector<uint32_t> steps;  // ms before each tick
        std::vector<int> runsAfter;
    } cases[] = {
        {"first delay 0 runs on the next tick", 0, 100, {0, 50, 50, 100}, {1, 1, 2, 3}},
        {"period 0 runs on every tick", 0, 0, {0, 1, 0}, {1, 2, 3}},
        {"first delay waits, then the period", 300, 100, {299, 1, 99, 1}, {0, 1, 1, 2}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        Probe p;
        AddTimerAction(RunProbe, &p, c.first, c.period);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            TickAfter(c.steps[i]);
            EXPECT_EQ(p.runs, c.runsAfter[i]) << "tick " << i;
        }
        // The probe lives in the loop body, so its action must leave the list before the next row
        // begins.
        ResetPollTimerForTest();
    }
}

// The action is due at 0xFFFFFF00 + 0x200, which wraps to 0x100. The first tick comes at 0xFF, too
// early, and the second at 0x100 exactly.
TEST_F(PollTimerTest, DelayHoldsAcrossTheTickCountWrap) {
    fake.now = 0xFFFFFF00u;
    Probe p;
    AddTimerAction(RunProbe, &p, 0x200, 0x200);
    TickAfter(0x1FF);  // wrapped past zero, 1 ms short
    EXPECT_EQ(p.runs, 0);
    TickAfter(1);
    EXPECT_EQ(p.runs, 1);
}

TEST_F(PollTimerTest, ZeroResultRemovesActionAndLastOneTakesTheList) {
    Probe once, stays;
    once.result = 0;
    // A null callback is refused: no action comes back and no list is created for it.
    EXPECT_EQ(AddTimerAction(nullptr, &once, 0, 0), nullptr);
    EXPECT_FALSE(GetPollTimerState().listExists);
    AddTimerAction(RunProbe, &once, 0, 0);
    TimerAction *s = AddTimerAction(RunProbe, &stays, 0, 0);
    TickAfter(0);
    TickAfter(0);
    EXPECT_EQ(once.runs, 1);
    EXPECT_EQ(stays.runs, 2);
    EXPECT_EQ(GetPollTimerState().actionCount, 1);
    RemoveTimerAction(s);
    EXPECT_FALSE(GetPollTimerState().listExists);
    RemoveTimerAction(s);  // no longer registered: nothing happens
    RemoveTimerAction(nullptr);
}

// Actions run in the order they were added, so a can remove b before its turn, and c adds late
// after the tick has already begun.
TEST_F(PollTimerTest, ActionsChangedDuringATick) {
    std::vector<std::string> log;
    Probe a, b, c, late;
    a.name = "a", b.name = "b", c.name = "c", late.name = "late";
    a.log = b.log = c.log = late.log = &log;
    AddTimerAction(RunProbe, &a, 0, 0);
    TimerAction *tb = AddTimerAction(RunProbe, &b, 0, 0);
    AddTimerAction(RunProbe, &c, 0, 0);
    a.toRemove = tb;      // removed later in the same tick: not run, deleted
    c.addAnother = true;  // added during the tick: first runs on the next
    g_added.push_back(&late);
    TickAfter(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    // The handle in tb went with the removed action, so a must not use it again on the second
    // tick.
    a.toRemove = nullptr;
    c.addAnother = false;
    log.clear();
    TickAfter(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "late"}));
}

TEST_F(PollTimerTest, CallbackRemovingItsOwnActionIsSafe) {
    Probe p, next;
    TimerAction *self = AddTimerAction(RunProbe, &p, 0, 0);
    AddTimerAction(RunProbe, &next, 0, 0);
    // The probe gets the address of the handle variable, and the callback reads the handle through
    // it while the action is still running. The next action must run all the same, so the walk has
    // to survive the removal.
    p.self = &self;
    TickAfter(0);  // under the sanitizers a use after free would show here
    EXPECT_EQ(p.runs, 1);
    EXPECT_EQ(next.runs, 1);
    EXPECT_EQ(GetPollTimerState().actionCount, 1);
}

// The outer action has period 0 and pumps on every run. Without the guard in the tick, each nested
// tick would run it again and the recursion would never end.
TEST_F(PollTimerTest, NestedTickRunsNothing) {
    Probe outer, other;
    outer.pumpNested = true;
    AddTimerAction(RunProbe, &outer, 0, 0);
    AddTimerAction(RunProbe, &other, 0, 0);
    TickAfter(0);
    EXPECT_EQ(outer.runs, 1);
    EXPECT_EQ(other.runs, 1);  // once, by the outer tick only
    EXPECT_FALSE(GetPollTimerState().inTick);
}

TEST_F(PollTimerTest, ThrowingActionIsRemovedAndReportedAndTheTimerGoesOn) {
    Probe before, bad, after;
    bad.doThrow = true;
    AddTimerAction(RunProbe, &before, 0, 0);
    AddTimerAction(RunProbe, &bad, 0, 0);
    AddTimerAction(RunProbe, &after, 0, 0);
    StartPollTimer();
    TickAfter(0);
    EXPECT_EQ(before.runs, 1);
    EXPECT_EQ(bad.runs, 1);
    EXPECT_EQ(after.runs, 0);  // the rest of that tick is skipped
    EXPECT_EQ(g_reports, (std::vector<std::string>{"action failed"}));
    auto st = GetPollTimerState();
    EXPECT_EQ(st.actionCount, 2);
    EXPECT_FALSE(st.inTick);
    EXPECT_TRUE(st.running);
    // The two remaining actions are still registered, so the one skipped before gets its turn now.
    TickAfter(0);
    EXPECT_EQ(bad.runs, 1);
    EXPECT_EQ(after.runs, 1);
}

// A failure that comes while a box or an operation is up (the console busy) is not reported over
// it: the first tick after it has ended reports it, once, even with no action left.
TEST_F(PollTimerTest, AFailureWhileBusyIsReportedOnceTheBusyEnds) {
    Probe bad;
    bad.doThrow = true;
    AddTimerAction(RunProbe, &bad, 0, 0);
    StartPollTimer();
    {
        // The console counts as busy until the closing brace, so both ticks inside fall in that
        // time: the first removes the failing action, and neither reports it.
        BusyScope box;
        TickAfter(0);
        EXPECT_EQ(bad.runs, 1);
        EXPECT_TRUE(g_reports.empty());
        TickAfter(100);
        EXPECT_TRUE(g_reports.empty());
    }
    EXPECT_FALSE(GetPollTimerState().listExists);
    TickAfter(100);
    EXPECT_EQ(g_reports, (std::vector<std::string>{"action failed"}));
    TickAfter(100);
    EXPECT_EQ(g_reports.size(), 1u);
}

// Empty settings give the default periods, 100 and 1000 ms. The counter goes 0, 1, 2, 1, 0, and a
// new timer is started only on the steps 0 to 1 and 1 to 0, hence the three starts 100, 1000, 100.
TEST_F(PollTimerTest, SlowDownsNestAndSwitchOnlyAtTheEdges) {
    ASSERT_TRUE(WriteSharedIniString("Orvel", "FastPollTime", ""));
    ASSERT_TRUE(WriteSharedIniString("Orvel", "SlowPollTime", ""));
    SlowDownPollTimer();  // stopped: ignored, counter unchanged
    SpeedUpPollTimer();
    EXPECT_EQ(GetPollTimerState().slowDownCount, 0);
    EXPECT_TRUE(fake.started.empty());

    StartPollTimer();
    EXPECT_EQ(fake.started, (std::vector<uint32_t>{100}));
    SlowDownPollTimer();
    SlowDownPollTimer();
    EXPECT_EQ(fake.started, (std::vector<uint32_t>{100, 1000}));
    SpeedUpPollTimer();
    EXPECT_EQ(fake.started.size(), 2u);
    SpeedUpPollTimer();
    EXPECT_EQ(fake.started, (std::vector<uint32_t>{100, 1000, 100}));

    // Below zero: the next slow-down leaves the timer fast.
    SpeedUpPollTimer();
    EXPECT_EQ(GetPollTimerState().slowDownCount, -1);
    {
        // The retarder brings the counter from -1 to 0, which is not the step that slows the
        // timer, so no fourth start is recorded.
        TimerRetarder slow;
        EXPECT_EQ(fake.started.size(), 3u);
    }
    StopPollTimer();
    EXPECT_FALSE(GetPollTimerState().running);
    EXPECT_EQ(GetPollTimerState().timerId, 0u);
}

TEST_F(PollTimerTest, PeriodsComeFromTheIniFile) {
    ASSERT_TRUE(WriteSharedIniString("Orvel", "FastPollTime", "40"));
    ASSERT_TRUE(WriteSharedIniString("Orvel", "SlowPollTime", "700"));
    StartPollTimer();
    SlowDownPollTimer();
    EXPECT_EQ(fake.started, (std::vector<uint32_t>{40, 700}));
    // An empty value brings the default period back, so later readers of these keys don't get 40
    // and 700.
    WriteSharedIniString("Orvel", "FastPollTime", "");
    WriteSharedIniString("Orvel", "SlowPollTime", "");
}

// The stamp moves only when the answer is yes. At 499 ms it stays put, so one more millisecond
// makes 500; the yes then sets it to the present time, and asking again at once gives no.
TEST_F(PollTimerTest, HalfSecondStamp) {
    uint32_t stamp = 0;
    ResetTickStamp(stamp);
    EXPECT_EQ(stamp, fake.now);
    fake.now += 499;
    EXPECT_FALSE(HalfSecondElapsed(stamp));
    fake.now += 1;
    EXPECT_TRUE(HalfSecondElapsed(stamp));
    EXPECT_EQ(stamp, fake.now);
    EXPECT_FALSE(HalfSecondElapsed(stamp));
}

}  // namespace
