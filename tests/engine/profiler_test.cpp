// The profiler's timers on a clock the test moves: pausing, resuming, counting, and the
// results text of the process-wide profiler.
#include <gtest/gtest.h>

#include "engine/profiler.h"

namespace {

uint32_t g_now = 0;
uint32_t TestClock() { return g_now; }

class Profiler : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1000;
        SetProfileClock(TestClock);
    }
    void TearDown() override { SetProfileClock(nullptr); }
    static std::pair<uint32_t, uint32_t> Of(const QvProfiler &p, const char *name) {
        const QvprofileTimer *t = p.Find(name);
        return t ? std::make_pair(t->ticks, t->count) : std::make_pair(0xFFFFFFFFu, 0xFFFFFFFFu);
    }
};

TEST_F(Profiler, EnteringPausesTheRunningTimerAndLeavingResumesIt) {
    QvProfiler p("compile");
    ASSERT_EQ(GetProfiler(), &p);
    ProfileEnter("outer");
    g_now += 10;
    ProfileEnter("inner");  // outer paused after 10
    g_now += 30;
    ProfileLeave();  // inner stopped after 30, outer resumes
    g_now += 5;
    ProfileEnter("inner");
    g_now += 7;
    ProfileLeave();
    g_now += 3;
    ProfileLeave();  // outer: 10 + 5 + 3
    g_now += 100;    // nothing runs
    ProfileLeave();  // and nothing to leave

    EXPECT_EQ(Of(p, "outer"), std::make_pair(18u, 3u));
    EXPECT_EQ(Of(p, "inner"), std::make_pair(37u, 2u));
    EXPECT_EQ(p.Find("never"), nullptr);
    EXPECT_EQ(p.Results(), "\n\nProfile results: compile\nouter = 18 (32%)\ninner = 37 (67%)\n");
}

TEST_F(Profiler, OnlyTheFirstIsProcessWideAndATickCountThatWrapsStillMeasures) {
    {
        QvProfiler first("first");
        QvProfiler second("second");
        EXPECT_EQ(GetProfiler(), &first);
        g_now = 0xFFFFFFF0u;
        ProfileEnter("wrap");
        g_now = 0x10u;
        ProfileLeave();
        EXPECT_EQ(Of(first, "wrap"), std::make_pair(0x20u, 1u));
        EXPECT_EQ(second.Find("wrap"), nullptr);
        second.Enter("own");
        second.Leave();
        EXPECT_EQ(second.Results(), "\n\nProfile results: second\nown = 0 (0%)\n");  // nothing measured
    }
    EXPECT_EQ(GetProfiler(), nullptr);
    ProfileEnter("nobody");  // without a profiler the calls do nothing
    ProfileLeave();
    QvProfiler next("next");
    EXPECT_EQ(GetProfiler(), &next);
}

}  // namespace
