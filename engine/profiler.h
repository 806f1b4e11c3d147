// A profiler of named timers. Entering a timer pauses the one running and starts the named
// one; leaving stops it and resumes the one below. The first profiler constructed is the
// process-wide one that ProfileEnter and ProfileLeave address; when it ends, its results go
// to the terminal window.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct QvprofileTimer {
    uint32_t ticks = 0;  // accumulated while running
    uint32_t count = 0;  // times it was stopped or paused
    uint32_t start = 0;  // the tick it last started or resumed at
};

class QvProfiler {
public:
    explicit QvProfiler(std::string name);
    ~QvProfiler();
    QvProfiler(const QvProfiler &) = delete;
    QvProfiler &operator=(const QvProfiler &) = delete;

    void Enter(const std::string &timer);
    // Without a running timer, nothing happens.
    void Leave();

    // Null when the timer was never entered.
    const QvprofileTimer *Find(const std::string &timer) const;
    // The heading and one line per timer, in the order of first use.
    std::string Results() const;

private:
    std::string name_;
    std::unordered_map<std::string, QvprofileTimer> timers_;
    std::vector<std::string> order_;
    std::vector<QvprofileTimer *> stack_;
    int top_ = -1;
};

// The process-wide profiler, or null.
QvProfiler *GetProfiler();
void ProfileEnter(const char *timer);
void ProfileLeave();

// Milliseconds of the platform's tick count; a test puts in its own clock (null puts it back).
using ProfileClock = uint32_t (*)();
void SetProfileClock(ProfileClock clock);

// Where the process-wide profiler's results go: the terminal window when one exists.
void WriteProfileResults(const std::string &text);
