// Test entry point with a watchdog: a test program that hangs ends itself instead of holding up CI.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int seconds = 240;
    if (const char *s = std::getenv("QV_TEST_TIMEOUT"))
        seconds = std::atoi(s) > 0 ? std::atoi(s) : seconds;
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));  // the whole program's deadline
        std::fprintf(stderr, "test program timed out after %d s\n", seconds);
        std::fflush(stderr);
        std::_Exit(124);
    }).detach();
    return RUN_ALL_TESTS();
}
