// Waiting for what a test needs rather than for a time: a loaded machine stretches any fixed
// sleep, so a test names the thing it waits for and gives it a deadline instead.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Polls the condition every `everyMs` (a condition that asks another process much can ask
// less often); false when `ms` passed without it.
bool WaitUntil(const std::function<bool()> &condition, int ms = 10000, int everyMs = 10);
// WaitUntil while this thread's messages are pumped, so its windows and timers keep running.
bool PumpUntil(const std::function<bool()> &condition, int ms = 20000);
// Dispatches the messages this thread has waiting, paints among them, and those they post in
// turn, until none is left; waits for nothing. A message posted or sent to this thread's
// windows before it has been handled when it returns.
void PumpPending();
// Waits until the file is there with the same nonzero size for `steadyMs`: a writer in
// another process has finished with it. False when it did not settle within `ms`.
bool WaitFileSteady(const std::string &path, int ms = 10000, int steadyMs = 300);
// Waits until a window of another thread and its shown children have no paint pending and
// its thread has answered. A window just shown or changed paints only once the messages
// posted to its thread before are done: a dialog painted has filled its controls.
bool WaitPainted(HWND w, int ms = 5000);

// Notes the timers that come to this thread's windows while it lives, so that a test can wait
// for the timer of a window made after the watch began (it may come before the test looks).
class TimerWatch {
public:
    TimerWatch();
    ~TimerWatch();
    TimerWatch(const TimerWatch &) = delete;
    TimerWatch &operator=(const TimerWatch &) = delete;
    // Pumps this thread's messages until a timer of `w` has come and been handled; false when
    // none came within `ms`.
    bool PumpUntilCame(HWND w, int ms = 5000);

private:
    HHOOK hook_;
};

// Waits until the thread of `w`, in another process, takes a message sent to it: it is in a
// message loop again, so what it was doing without pumping (a command's run of steps) is over.
// False when it did not within `ms`.
bool WaitAnswered(HWND w, int ms = 20000);

// WaitPainted for a window of this thread, which paints only while its messages are pumped.
bool PumpPainted(HWND w, int ms = 5000);
// Pumps this thread's messages until those posted to it before the call have been dispatched
// (a marker posted behind them has come through): what they do, a box they raise among it, is
// over. Timers and paints, which come only to an empty queue, are not waited for.
bool PumpPosted(int ms = 5000);
