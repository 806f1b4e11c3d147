// The links against the stand-in server in a process of its own: started from exepath, killed
// and restarted by the test, and asked to close at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "qv/rpc.h"
#include "tests/engine/enginefixture.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"

namespace {

// A wait of 0 ms merely asks whether the process has ended. A timeout and a failed wait both read
// as not exited.
bool Exited(HANDLE process, DWORD ms) { return WaitForSingleObject(process, ms) == WAIT_OBJECT_0; }

}  // namespace

// Here the links run without the simulated platform and timer that the other tests use, against a
// real server process. Any server still registered is ended before and after each test, so one
// test's process can't serve the next.
class StandInLinks : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These calls follow the base set-up so that its choice of platform and timer does not
        // replace theirs.
        SetDpuPlatform(nullptr);
        SetPollTimerBackend(nullptr);
        EndRegisteredServer();
        SetIni("Directories", "exepath", BinDir().c_str());
        SetIni("Orvel", "LinkPollTime", "300");
    }
    void TearDown() override {
        // Links are closed first, while the timer and the server still exist, and the base
        // tear-down comes last.
        CloseDpuLinks();
        StopPollTimer();
        EndRegisteredServer();
        EngineTest::TearDown();
    }
};

TEST_F(StandInLinks, LinksLogOnDieWithTheServerComeBackAndCloseItAtTheEnd) {
    std::string line = GetCommandLineA();
    if (line.find("/loc1 /loc2") != std::string::npos)
        OpenDpuLinks();
    else
        OpenDpuLinksFrom("/loc1 /loc2");  // run by hand without the switches
    DpuLink *a = nullptr, *b = nullptr;
    GetDpuLinks(&a, &b);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), "loc1");
    EXPECT_EQ(b->Name(), "loc2");
    ASSERT_FALSE(a->IsDead()) << "the first log-on waits for the server it started";
    ASSERT_FALSE(b->IsDead());
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "");
    EXPECT_EQ(Pane(kSecondaryLinkPane).text, "");
    QvdpuStatus status;
    EXPECT_EQ(DpuStub_info_getStatus(a, &status), 0);

    // The handle is taken while the server lives, since it is needed afterwards to wait for the
    // process to end; the test closes it itself.
    HANDLE first = RegisteredServerProcess();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(TerminateProcess(first, 9));
    // TerminateProcess returns before the process is gone, so without this wait the next call
    // might still reach the old server.
    ASSERT_TRUE(Exited(first, 10000));
    CloseHandle(first);
    EXPECT_EQ(DpuStub_info_getStatus(a, &status), QVE_NOT_RESPONDING);
    EXPECT_TRUE(a->IsDead());
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "loc1 Dead");
    EXPECT_EQ(Pane(kPrimaryLinkPane).highlight, 1);

    ASSERT_TRUE(StartUnownedServer());
    // The poll timer starts only after the new server is up, so the link is still dead until
    // messages are pumped below.
    StartPollTimer();
    EXPECT_TRUE(PumpUntil([&] { return !a->IsDead(); })) << "the retry finds the new server";
    EXPECT_EQ(Pane(kPrimaryLinkPane).text, "");
    EXPECT_EQ(Pane(kPrimaryLinkPane).highlight, 0);
    EXPECT_EQ(DpuStub_info_getStatus(a, &status), 0);
    // Link b made no call while the server was away, so it must find its way to the new server as
    // well.
    EXPECT_EQ(DpuStub_info_getStatus(b, &status), 0);
    StopPollTimer();

    HANDLE second = RegisteredServerProcess();
    ASSERT_NE(second, nullptr);
    CloseDpuLinks();
    EXPECT_TRUE(Exited(second, 10000)) << "AutoClose asks the server to close";
    CloseHandle(second);
}

TEST_F(StandInLinks, AnotherClientProgramKeepsTheServerRunning) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvRPCmainWindow";
    RegisterClassA(&wc);
    // The window is never shown; its class name is what makes it count as another client program.
    HWND other = CreateWindowA("QvRPCmainWindow", "other client", WS_OVERLAPPED, 0, 0, 50, 50,
                               nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(other, nullptr);

    OpenDpuLinksFrom("/loc1");
    HANDLE server = RegisteredServerProcess();
    ASSERT_NE(server, nullptr);
    CloseDpuLinks();
    PumpMessagesFor(300);  // the server's time to close, which it must not while another client is up
    EXPECT_FALSE(Exited(server, 0));

    // The server shows a modal dialog: it is left open, with a word to the user.
    DestroyWindow(other);
    HWND w = RegisteredServer(0);
    // A modal dialog disables its owner window, so disabling the main window by hand gives the
    // same state.
    EnableWindow(w, FALSE);
    {
        // The warning box blocks AutoCloseDpuServer until it is answered, so the answerer must be
        // in place before the call.
        BoxAnswerer answer(IDOK);
        AutoCloseDpuServer(nullptr, "loc1");
        auto seen = answer.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, "Cannot close QVDPU application. Main window disabled");
    }
    EXPECT_FALSE(Exited(server, 0));
    EnableWindow(w, TRUE);
    // The same call now closes the server, which shows that the disabled window was all that held
    // it back.
    AutoCloseDpuServer(nullptr, "loc1");
    EXPECT_TRUE(Exited(server, 10000));
    CloseHandle(server);
}
