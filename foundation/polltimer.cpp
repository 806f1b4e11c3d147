/*
 * Runs registered callbacks from a periodic timer and switches that timer between a fast and a
 * slow period. Each tick works through a copy of the action list: RunIfDue decides whether an
 * action is due and whether it stays, and RemoveTimerAction takes it out of both lists. The state
 * is shared without locks, so all calls belong on the thread that ticks. SlowDownPollTimer and
 * SpeedUpPollTimer do nothing until StartPollTimer has run.
 */
#include "foundation/polltimer.h"

#include <algorithm>
#include <utility>
#include <memory>
#include <vector>

#include "foundation/fndsettings.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/settings.h"
#include "qv/busy.h"

namespace {

using ActionList = std::vector<TimerAction *>;

struct TimerState {
    std::unique_ptr<ActionList> list;  // exists while an action is registered
    // The running tick's local copy, null between ticks; through it a removal reaches actions the
    // tick has yet to run.
    ActionList *runCopy = nullptr;
    bool inTick = false;
    uintptr_t id = 0;
    uint32_t fast = 100, slow = 1000;
    // Slow-downs less speed-ups; only the steps between 0 and 1 change the period.
    int32_t counter = 0;
    bool running = false;
    PollTimerBackend *backend = nullptr;
    TimerExceptionReporter reporter = nullptr;
    std::exception_ptr heldFailure;  // a failure that came while the console was busy
};

TimerState &S() {
    static TimerState s;
    return s;
}

PollTimerBackend &Backend() { return S().backend ? *S().backend : PlatformPollTimerBackend(); }

void Restart(uint32_t period) {
    auto &s = S();
    if (s.id)
        Backend().KillTimer(s.id);
    s.id = Backend().StartTimer(period);
}

bool Erase(ActionList &list, TimerAction *a) {
    auto it = std::find(list.begin(), list.end(), a);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

}  // namespace

bool TimerAction::RunIfDue() {
    if (!callback)
        return false;
    uint32_t now = Backend().TickCount();
    // Unsigned subtraction stays right across the wrap of the tick count: lastRun 0xFFFFFFF0 and
    // now 0x10 give 32 ms.
    if (now - lastRun < delay)
        return true;
    int32_t keep = callback(argument);
    // The callback may have removed its own action; the object still exists here because the tick
    // deletes it later.
    if (removedWhileRunning)
        return false;
    if (!keep)
        return false;
    // The clock is read again so the callback's own time does not count: with a period of 100, a
    // run of 30 ms makes the action due 130 ms after it began.
    lastRun = Backend().TickCount();
    delay = period;
    return true;
}

TimerAction *AddTimerAction(TimerAction::Callback callback, void *argument, uint32_t firstDelay, uint32_t period) {
    if (!callback)
        return nullptr;
    auto &s = S();
    if (!s.list)
        s.list = std::make_unique<ActionList>();
    auto *a = new TimerAction;
    a->callback = callback;
    a->argument = argument;
    a->delay = firstDelay;
    a->period = period;
    a->lastRun = Backend().TickCount();
    s.list->push_back(a);
    return a;
}

namespace {
TimerAction *g_running = nullptr;
}

void RemoveTimerAction(TimerAction *action) {
    auto &s = S();
    if (!action || !s.list)
        return;
    // An action still waiting in the copy must go from there too, or the tick would run it after
    // its deletion.
    if (s.runCopy)
        Erase(*s.runCopy, action);
    // A pointer that is not in the list is neither read nor deleted.
    if (!Erase(*s.list, action))
        return;
    if (action == g_running)
        action->removedWhileRunning = true;  // the running tick deletes it
    else
        delete action;
    // This may happen during a tick, which walks its own copy and not this list.
    if (s.list->empty())
        s.list.reset();
}

namespace {
void Report(std::exception_ptr failure) {
    // Whatever the reporter throws is swallowed, so that nothing escapes from the tick.
    try {
        (S().reporter ? S().reporter : DefaultTimerExceptionReport)(failure);
    } catch (...) {
    }
}
}  // namespace

void PollTimerTick() {
    auto &s = S();
    // The held failure is cleared before it is reported, so a tick from the reporter's own message
    // loop does not report it twice.
    if (s.heldFailure && !s.inTick && !IsBusy())
        Report(std::exchange(s.heldFailure, nullptr));
    if (!s.list || s.inTick)
        return;
    s.inTick = true;
    ActionList copy(*s.list);
    s.runCopy = &copy;
    std::exception_ptr failure;
    while (!copy.empty()) {
        TimerAction *a = copy.front();
        // Taken out before it runs, so the copy holds only the actions still to come.
        copy.erase(copy.begin());
        bool keep = false;
        g_running = a;
        try {
            keep = a->RunIfDue();
        } catch (...) {
            failure = std::current_exception();
        }
        // Cleared before the removal below, so that RemoveTimerAction deletes the action instead
        // of only marking it.
        g_running = nullptr;
        // The callback's removal has already taken the action off the list, so only the deletion
        // is left.
        if (a->removedWhileRunning)
            delete a;
        else if (!keep || failure)
            RemoveTimerAction(a);
        // The actions left in the copy stay registered and wait for the next tick.
        if (failure)
            break;
    }
    s.runCopy = nullptr;
    s.inTick = false;
    // Reported after the tick has ended, so a box's own message loop can tick again; never
    // inside an operation or over a box: a later tick reports it once that has ended.
    if (failure && IsBusy())
        s.heldFailure = failure;
    else if (failure)
        Report(failure);
}

void StartPollTimer() {
    auto &s = S();
    s.fast = static_cast<uint32_t>(Read(kFastPollTime, static_cast<int>(s.fast)));
    s.slow = static_cast<uint32_t>(Read(kSlowPollTime, static_cast<int>(s.slow)));
    Restart(s.fast);
    s.running = true;
}

void StopPollTimer() {
    auto &s = S();
    if (s.id)
        Backend().KillTimer(s.id);
    s.id = 0;
    s.running = false;
}

void SlowDownPollTimer() {
    auto &s = S();
    if (!s.running)
        return;
    // Two nested slow-downs restart the timer once, at the first; the matching speed-ups restart
    // it at the last.
    if (++s.counter == 1)
        Restart(s.slow);
}

void SpeedUpPollTimer() {
    auto &s = S();
    if (!s.running)
        return;
    if (s.counter-- == 1)
        Restart(s.fast);
}

void ResetTickStamp(uint32_t &stamp) { stamp = Backend().TickCount(); }

bool HalfSecondElapsed(uint32_t &stamp) {
    uint32_t now = Backend().TickCount();
    if (now - stamp < 500)
        return false;
    // Stamped with the present time, so a late call does not lead to several true results in a
    // row.
    stamp = now;
    return true;
}

void SetPollTimerBackend(PollTimerBackend *backend) { S().backend = backend; }

void SetTimerExceptionReporter(TimerExceptionReporter reporter) { S().reporter = reporter; }

PollTimerState GetPollTimerState() {
    auto &s = S();
    return {s.running, s.id, s.fast, s.slow, s.counter, s.list != nullptr,
            s.list ? static_cast<int>(s.list->size()) : 0, s.inTick};
}

// The installed backend and reporter stay as they are.
void ResetPollTimerForTest() {
    StopPollTimer();
    auto &s = S();
    if (s.list)
        for (TimerAction *a : *s.list)
            delete a;
    s.list.reset();
    s.heldFailure = nullptr;
    s.fast = 100;
    s.slow = 1000;
    s.counter = 0;
}
