// The poll timer: one process-wide timer on the user-interface thread that runs every due
// TimerAction on each tick. The tick is FastPollTime normally and SlowPollTime while a
// long operation runs or the application is inactive; slow-downs nest by a counter.
//
// A tick runs a copy of the action list, so actions may add or remove actions: a removed
// one is taken out of the copy too, an added one first runs on the next tick. A tick that
// starts while one is running (a callback pumping messages) does nothing.
//
// The timer itself sits behind PollTimerBackend: a thread timer without a window in the
// Windows build; tests install their own to drive ticks and read the periods asked for.
#pragma once
#include <cstdint>
#include <exception>

struct TimerAction {
    // A zero result asks for the action to be removed.
    using Callback = int32_t (*)(void *argument);

    Callback callback = nullptr;
    void *argument = nullptr;
    uint32_t delay = 0;    // ms that must pass since lastRun
    uint32_t period = 0;   // delay after each run that keeps the action
    uint32_t lastRun = 0;  // tick count at registration, then after each run

    // False when the action asks to go; true when it ran and stays or was not due yet.
    bool RunIfDue();

    bool removedWhileRunning = false;
};

// Null when the callback is null.
TimerAction *AddTimerAction(TimerAction::Callback callback, void *argument, uint32_t firstDelay, uint32_t period);
// Ignores null and actions that are not registered. A callback may remove its own action:
// it is deleted once the callback has returned.
void RemoveTimerAction(TimerAction *action);

// One tick; the timer procedure calls it. Never throws: an exception from a callback
// removes that action, ends the tick and is passed to the exception reporter.
void PollTimerTick();

void StartPollTimer();
void StopPollTimer();
void SlowDownPollTimer();
void SpeedUpPollTimer();

class TimerRetarder {
public:
    TimerRetarder() { SlowDownPollTimer(); }
    ~TimerRetarder() { SpeedUpPollTimer(); }
    TimerRetarder(const TimerRetarder &) = delete;
    TimerRetarder &operator=(const TimerRetarder &) = delete;
};

void ResetTickStamp(uint32_t &stamp);
// False before 500 ms have passed since the stamp; otherwise re-stamps and returns true.
bool HalfSecondElapsed(uint32_t &stamp);

class PollTimerBackend {
public:
    virtual ~PollTimerBackend() = default;
    // Starts a periodic timer that calls PollTimerTick; returns its id (0: none).
    virtual uintptr_t StartTimer(uint32_t periodMs) = 0;
    virtual void KillTimer(uintptr_t id) = 0;
    // Milliseconds since the system started (wraps after 49 days).
    virtual uint32_t TickCount() = 0;
};
// The build's own timer; SetPollTimerBackend(nullptr) goes back to it.
PollTimerBackend &PlatformPollTimerBackend();
void SetPollTimerBackend(PollTimerBackend *backend);

using TimerExceptionReporter = void (*)(std::exception_ptr e);
// Null restores the build's default (a message box, or stderr natively).
void SetTimerExceptionReporter(TimerExceptionReporter reporter);
void DefaultTimerExceptionReport(std::exception_ptr e);

struct PollTimerState {
    bool running;
    uintptr_t timerId;
    uint32_t fastPeriod, slowPeriod;
    int32_t slowDownCount;
    bool listExists;
    int actionCount;
    bool inTick;
};
PollTimerState GetPollTimerState();
