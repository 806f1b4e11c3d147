/*
 * Supplies a timer for builds without a message loop: it counts real milliseconds but never fires,
 * so ticks come only from direct calls to PollTimerTick. Failures of callbacks go to stderr.
 */
#include <chrono>
#include <cstdio>

#include "foundation/polltimer.h"
#include "qv/qverror.h"

namespace {

// No message loop natively: the timer only hands out ids; tests tick by hand.
class IdleTimer : public PollTimerBackend {
public:
    // Ids start at 1, because 0 stands for no timer.
    uintptr_t StartTimer(uint32_t) override { return ++next_; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override {
        using namespace std::chrono;
        // Cut to 32 bits, so it wraps as the interface describes.
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }

private:
    uintptr_t next_ = 0;
};

}  // namespace

PollTimerBackend &PlatformPollTimerBackend() {
    static IdleTimer timer;
    return timer;
}

void DefaultTimerExceptionReport(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        std::fprintf(stderr, "poll timer: %s\n", x.what());
    } catch (...) {
        std::fprintf(stderr, "poll timer: %s\n", DescribeUnknownException().c_str());
    }
}
