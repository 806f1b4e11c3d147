// What the shared library does before main and after it: the debug flag is read at start-up,
// and the INI location cache is released at exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "qv/profile.h"
#include "qv/profile_native.h"
#include "qv/qverror.h"

namespace {

// Made before the library's start-up work, so it ends after the library's exit procedures.
// A child that arms it learns from it whether the location cache was released: a released
// cache searches again and finds the INI file where it lies now.
struct ExitWatch {
    ExitWatch() { native_profile::Reset(); }  // the profile store now outlives this watch
    ~ExitWatch() {
        if (armed)
            _exit(LocateIniFile() == "D:\\moved\\rt450.ini" ? 0 : 1);
    }
    bool armed = false;
};
__attribute__((init_priority(101))) ExitWatch g_exitWatch;

}  // namespace

TEST(StartUp, TheLocationCacheIsReleasedAtExit) {
    EXPECT_EXIT(
        {
            native_profile::Reset();
            FreeIniLocations();
            native_profile::CreateFile("C:\\orvel\\rt450.ini");
            if (LocateIniFile() != "C:\\orvel\\rt450.ini")
                _exit(2);
            native_profile::SetModuleDirectory("D:\\moved\\");
            native_profile::CreateFile("D:\\moved\\rt450.ini");
            g_exitWatch.armed = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StartUp, TheDebugFlagIsReadBeforeMain) {
    // A fresh process, so the flag is the one its start-up read (from no file: on).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WriteSharedIniString("QVDPU", "debug", "FALSE");
            _exit(QvDebugFlag() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
