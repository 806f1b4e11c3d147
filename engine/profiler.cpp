/*
 * Measures the time each named timer spends on top of a stack, so nested work is not charged to
 * the timer around it. Enter and Leave must be paired, since Leave stops whatever is on top.
 * Example: A entered at 0, B at 10, B left at 25 and A at 30 gives 15 ticks each, with a count of
 * 2 for A and 1 for B.
 */
#include "engine/profiler.h"

#include <chrono>

namespace {

QvProfiler *g_profiler = nullptr;
ProfileClock g_clock = nullptr;

uint32_t Now() {
    if (g_clock)
        return g_clock();
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Pause(QvprofileTimer &t, uint32_t now) {
    t.ticks += now - t.start;  // unsigned, so a wrapped tick count still gives the interval
    ++t.count;
}

}  // namespace

QvProfiler::QvProfiler(std::string name) : name_(std::move(name)) {
    timers_.reserve(64);
    stack_.reserve(64);
    if (!g_profiler)
        g_profiler = this;
}

QvProfiler::~QvProfiler() {
    if (g_profiler != this)
        return;
    // Cleared before the results are written, so profiling calls made during the output do
    // nothing.
    g_profiler = nullptr;
    WriteProfileResults(Results());
}

void QvProfiler::Enter(const std::string &timer) {
    const uint32_t now = Now();
    if (top_ >= 0)
        Pause(*stack_[static_cast<size_t>(top_)], now);
    auto [it, added] = timers_.try_emplace(timer);
    if (added)
        order_.push_back(timer);
    it->second.start = now;
    // The stack keeps pointers into the map; they stay valid because an unordered_map never moves
    // its elements when it grows.
    stack_.push_back(&it->second);
    ++top_;
}

void QvProfiler::Leave() {
    if (top_ < 0)
        return;
    const uint32_t now = Now();
    Pause(*stack_[static_cast<size_t>(top_)], now);
    stack_.pop_back();
    if (--top_ >= 0)
        stack_[static_cast<size_t>(top_)]->start = now;
}

const QvprofileTimer *QvProfiler::Find(const std::string &timer) const {
    auto it = timers_.find(timer);
    return it == timers_.end() ? nullptr : &it->second;
}

std::string QvProfiler::Results() const {
    uint64_t sum = 0;
    for (const auto &entry : timers_)
        sum += entry.second.ticks;
    std::string text = "\n\nProfile results: " + name_ + "\n";
    for (const std::string &name : order_) {
        // The product is taken in 64 bits, as 32 would overflow above 42,949,672 ticks.
        // Percentages round down and may add up to less than 100.
        const uint32_t ticks = timers_.at(name).ticks;
        // Nothing measured at all is 0% rather than a division by zero.
        const uint64_t percent = sum ? uint64_t{ticks} * 100 / sum : 0;
        text += name + " = " + std::to_string(ticks) + " (" + std::to_string(percent) + "%)\n";
    }
    return text;
}

QvProfiler *GetProfiler() { return g_profiler; }

void ProfileEnter(const char *timer) {
    if (g_profiler && timer)
        g_profiler->Enter(timer);
}

void ProfileLeave() {
    if (g_profiler)
        g_profiler->Leave();
}

void SetProfileClock(ProfileClock clock) { g_clock = clock; }
