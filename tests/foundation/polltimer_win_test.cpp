// The poll timer on a real thread timer under Wine: the periods it ticks at, and an
// exception from an action that the timer procedure must keep to itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/fndsettings.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/settings.h"

namespace {

struct Ticks {
    std::vector<DWORD> at;
};
int32_t Stamp(void *arg) {
    static_cast<Ticks *>(arg)->at.push_back(GetTickCount());
    return 1;
}

// Pumps until `n` ticks are recorded (bounded, so a dead timer fails instead of hanging).
bool PumpUntil(const Ticks &t, size_t n) {
    DWORD end = GetTickCount() + 10000;
    MSG m;
    while (t.at.size() < n && GetTickCount() < end) {
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return t.at.size() >= n;
}

class RealPollTimer : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPollTimerForTest();
        Write(kFastPollTime, 20);
        Write(kSlowPollTime, 400);
    }
    void TearDown() override {
        ResetPollTimerForTest();
        SetTimerExceptionReporter(nullptr);
        WriteIniString("FastPollTime", "");
        WriteIniString("SlowPollTime", "");
    }
};

TEST_F(RealPollTimer, TicksAtTheFastAndTheSlowPeriod) {
    Ticks t;
    AddTimerAction(Stamp, &t, 0, 0);
    StartPollTimer();
    ASSERT_TRUE(PumpUntil(t, 6));
    DWORD fastSpan = t.at[5] - t.at[1];  // four fast periods

    SlowDownPollTimer();
    size_t from = t.at.size();
    ASSERT_TRUE(PumpUntil(t, from + 3));
    for (size_t i = from + 1; i < t.at.size(); ++i)
        EXPECT_GE(t.at[i] - t.at[i - 1], 300u) << "a slow tick came early";
    SpeedUpPollTimer();
    from = t.at.size();
    ASSERT_TRUE(PumpUntil(t, from + 5));
    EXPECT_LT(fastSpan, 4 * 400u);  // well below four slow periods
    EXPECT_LT(t.at[from + 4] - t.at[from], 4 * 400u);
}

int g_failures = 0;
int32_t Fail(void *) { throw std::runtime_error("poll failed"); }

TEST_F(RealPollTimer, ExceptionInTheTimerProcedureIsCaughtAndTheTimerGoesOn) {
    g_failures = 0;
    SetTimerExceptionReporter([](std::exception_ptr) { ++g_failures; });
    AddTimerAction(Fail, nullptr, 0, 0);
    Ticks t;
    AddTimerAction(Stamp, &t, 0, 0);
    StartPollTimer();
    ASSERT_TRUE(PumpUntil(t, 3));
    EXPECT_EQ(g_failures, 1);
    EXPECT_EQ(GetPollTimerState().actionCount, 1);
    EXPECT_FALSE(GetPollTimerState().inTick);
}

}  // namespace
