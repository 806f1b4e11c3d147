// The processor calls against qvdpu.exe in a process of its own, over the real shared-memory
// transport.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "qv/rif.h"
#include "qv/rpcdpu.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

// Starts the server with switches that make it busy for a time and make its processor drop out,
// then runs one session from compile to disconnect. The order counts: the server must have
// registered before a client is made, and the configuration must be compiled before the processor
// is set up. The client lives in an inner block, so it is gone before the server process object is
// destroyed.
std::string TempPath(const char *name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // GetTempPathA ends its result with a backslash, so the name can follow directly.
    return std::string(dir) + name;
}

// Takes a plain function pointer, so the lambdas passed in may capture nothing; the link reaches
// them as an argument.
std::string Outcome(void (*f)(CinemaLink *), CinemaLink *l) {
    try {
        f(l);
        return "ok";
    } catch (const Qverror &e) {
        return "code " + std::to_string(e.code);
    } catch (const CinemaFailureText &e) {
        return e.text;
    }
}

TEST(ProcessorOverSharedMemory, SessionWithBusyWaitAndAProcessorThatDropsOffLine) {
    std::string config = TempPath("RT450procwin.cfg");
    std::string preset = TempPath("RT450procwin.00p");
    // A preset left over from an earlier run would satisfy the existence check after the save.
    DeleteFileA(preset.c_str());
    ServerProcess server("qvdpu.exe", "-busy=preset:300 -busy=compile:50 -rt450=drop:2");
    // Ends the test here when the server did not register.
    ASSERT_NE(server.WaitRegistered(), nullptr);
    {
        QvdpuRIFCS client(0, 11);
        ClientCinemaLink link(&client);
        QV_ERROR e = 0;
        client.cc_compile(0, config.c_str(), &e);
        // The compile goes on after cc_compile has returned, so the status is polled until the
        // server reports itself configured.
        WaitUntil([&] { return client.info_getStatus(&e).IsConfigured(); }, 2000);
        ASSERT_EQ(e, 0u);

        EXPECT_EQ(Outcome([](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, &link), "ok");
        // These calls throw when they fail, which ends the test, so they need no check of their
        // own.
        ProcessorInstallCode(&link);
        ProcessorInstallPresets(&link);
        ProcessorEngage(&link);
        ProcessorOnline(&link);
        ProcessorSavePreset(&link, 0, true);  // returns once the server is no longer busy
        EXPECT_TRUE(GetFileAttributesA(preset.c_str()) != INVALID_FILE_ATTRIBUTES);
        QvdpuInfoHead head;
        EXPECT_EQ(link.GetState(&head), 0);
        // Bit 0 of this status byte is the busy flag; the save must not return while it is set.
        EXPECT_EQ(head.status[2] & 1, 0);

        EXPECT_TRUE(ProcessorIsOnline(&link));
        EXPECT_FALSE(ProcessorIsOnline(&link));  // the second look finds it gone
        // With the processor gone, the throwing form gives code 594 and the quiet form false.
        // Disconnect still succeeds, because the port itself is still held.
        EXPECT_EQ(Outcome([](CinemaLink *l) { ProcessorOnline(l); }, &link), "code 594");
        EXPECT_FALSE(ProcessorOffline(&link, true));
        EXPECT_TRUE(ProcessorDisconnect(&link, true));
    }
    DeleteFileA(preset.c_str());
}

}  // namespace
