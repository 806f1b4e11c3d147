// A server that stops answering while the console calls it, as a stopped process does (every
// thread of the stand-in held still): the call ends at the link's time-out as a lost link, the
// console keeps taking menus and keys, and the link's retry logs on again once the server goes
// on. The stand-in's call log and the terminal's log file are the witnesses.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

size_t Count(const std::vector<std::string> &lines, const std::string &start, size_t from = 0) {
    size_t n = 0;
    for (size_t i = from; i < lines.size(); ++i)
        n += lines[i].rfind(start, 0) == 0;
    return n;
}

bool Has(const std::vector<std::string> &lines, const std::string &part) {
    for (const std::string &l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

void Type(HWND window, const std::string &text) {
    for (char c : text)
        PostMessageA(window, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

// The console with the mixer compiled, the terminal up and logging, on a stand-in of the test's
// own; the link's time-out and retry short, so that a case takes seconds.
struct Console {
    explicit Console(const char *tag, const std::string &serverArgs = "", const char *timeoutMs = "1500")
        : dir(tag), calls(dir.path + "calls.log"), terminalLog(dir.path + "Terminal.Log") {
        exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        samples = dir.WriteSamples();
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nLinkPollTime=500\r\nCompileInitialView=" +
                     dir.path + "mixer.qvw\r\nFileLogging=on\r\nLogFileName=" + terminalLog +
                     "\r\nTimeStamp=off\r\n[communications]\r\ntimeout=" + timeoutMs + "\r\n");
        server = std::make_unique<ServerProcess>("qvdpu.exe", "-log=\"" + calls + "\" " + serverArgs);
    }
    testing::AssertionResult Start() {
        if (!samples)
            return testing::AssertionFailure() << "no samples";
        if (!server->WaitRegistered())
            return testing::AssertionFailure() << "the stand-in did not register";
        p = std::make_unique<Process>(exe, "", dir.path);
        testing::AssertionResult ready = WaitUntilReady(*p, &frame, nullptr, 60000);
        if (!ready)
            return ready;
        terminal = Process::FindChild(Process::FindChild(frame, "MDIClient"), "QvTerminalWindow");
        if (!terminal)
            return testing::AssertionFailure() << "no terminal window";
        return testing::AssertionSuccess();
    }
    DWORD ServerPid() {
        HANDLE h = RegisteredServerProcess(0);
        DWORD pid = h ? GetProcessId(h) : 0;
        if (h)
            CloseHandle(h);
        return pid;
    }

    ScratchDir dir;
    std::string exe, calls, terminalLog;
    bool samples = false;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<Process> p;
    HWND frame = nullptr, terminal = nullptr;
};

// The server held still from the poll, inside a compile's wait and under the terminal's typing;
// let go, it is met again.
TEST(StoppedServer, ACallLeftUnansweredLosesTheLinkTheConsoleStaysUsableAndTheRetryLogsOnAgain) {
    const struct {
        const char *what;
        const char *serverArgs;
    } cases[] = {{"poll", ""}, {"compile", "-busy=compile:4000"}, {"typing", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Console con(c.what, c.serverArgs);
        ASSERT_TRUE(con.Start());
        BoxAnswerer answer(IDOK, con.p->pid());
        DWORD serverPid = con.ServerPid();
        ASSERT_NE(serverPid, 0u);
        size_t logons = Count(FileLines(con.calls), "loc1 tio_logon");
        size_t compiles = Count(FileLines(con.calls), "loc1 cc_compile");
        std::unique_ptr<HeldProcess> held;
        if (std::string(c.what) == "compile") {
            PostMessageA(con.frame, WM_COMMAND, CM_COMPILE, 0);
            ASSERT_TRUE(WaitUntil([&] { return Count(FileLines(con.calls), "loc1 cc_compile") > compiles; }, 30000));
            held = std::make_unique<HeldProcess>(serverPid);
        } else if (std::string(c.what) == "typing") {
            // The keys reach the terminal before any timer of the console's: the call they make
            // is the first the held server meets.
            HeldProcess console(con.p->pid());
            held = std::make_unique<HeldProcess>(serverPid);
            Type(con.terminal, "x");
        } else {
            held = std::make_unique<HeldProcess>(serverPid);
        }
        ASSERT_GT(held->held(), 0u);

        // Lost within the time-out (and a box's answer, for the compile).
        EXPECT_TRUE(WaitForStatus(con.frame, kPrimaryLinkPane, "Loc1 Dead", 15000))
            << StatusPaneText(con.frame, kPrimaryLinkPane);
        // Menus and keys are taken while the server stays held.
        auto aboutSeen = [&] {
            for (const SeenBox &b : answer.Seen())
                if (b.title == "About")
                    return true;
            return false;
        };
        PostMessageA(con.frame, WM_COMMAND, CM_ABOUT, 0);
        EXPECT_TRUE(PumpUntil(aboutSeen, 10000)) << Boxes(answer.Seen());
        Type(con.terminal, "y");
        EXPECT_TRUE(WaitUntil([&] { return Has(FileLines(con.terminalLog), "Terminal link dead - Loc1"); }, 10000))
            << ReadText(con.terminalLog);
        DWORD_PTR r = 0;
        EXPECT_TRUE(SendMessageTimeoutA(con.frame, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &r));
        // The compile ends, saying so, rather than waiting on.
        if (std::string(c.what) == "compile")
            EXPECT_GE(answer.Seen().size(), 2u) << Boxes(answer.Seen());
        held.reset();

        // Let go: a retry logs on again and the terminal's keys reach the server.
        EXPECT_TRUE(WaitForStatus(con.frame, kPrimaryLinkPane, "", 15000))
            << StatusPaneText(con.frame, kPrimaryLinkPane);
        EXPECT_TRUE(WaitUntil([&] { return Count(FileLines(con.calls), "loc1 tio_logon") > logons; }, 10000))
            << ReadText(con.calls);
        size_t from = FileLines(con.calls).size();
        Type(con.terminal, "back\r");
        EXPECT_TRUE(WaitUntil([&] { return Count(FileLines(con.calls), "loc1 tio_putchar", from) >= 5; }, 10000))
            << ReadText(con.calls);
        EXPECT_FALSE(Has(FileLines(con.calls), "unknown call")) << ReadText(con.calls);
        answer.Stop();
        EXPECT_EQ(CloseAnsweringNo(*con.p, con.frame), 0u);
    }
}

// A server that answers later than the time-out: the call is lost, the port's block is left to
// the late answer, and the retry's log-on is sent only once the server is through with it, so
// the server never reads a block that its own late answer overwrote. A server slow within the
// time-out is waited for, as any server is.
TEST(StoppedServer, ALateAnswerIsLeftAloneAndAServerSlowWithinTheTimeOutIsWaitedFor) {
    const struct {
        const char *what;
        const char *timeoutMs;
        bool lost;
    } cases[] = {{"late", "1000", true}, {"within", "6000", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Console con(c.what, "-slow=tio_putchar:3000", c.timeoutMs);
        ASSERT_TRUE(con.Start());
        BoxAnswerer answer(IDOK, con.p->pid());
        size_t logons = Count(FileLines(con.calls), "loc1 tio_logon");
        Type(con.terminal, "z");
        if (c.lost) {
            EXPECT_TRUE(WaitForStatus(con.frame, kPrimaryLinkPane, "Loc1 Dead", 10000))
                << StatusPaneText(con.frame, kPrimaryLinkPane);
            EXPECT_TRUE(WaitForStatus(con.frame, kPrimaryLinkPane, "", 15000))
                << StatusPaneText(con.frame, kPrimaryLinkPane);
            EXPECT_TRUE(WaitUntil([&] { return Count(FileLines(con.calls), "loc1 tio_logon") > logons; }, 10000));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return Count(FileLines(con.calls), "loc1 tio_putchar") >= 1; }, 10000));
            // The polls go on after the answer, on the same session: the link never went.
            size_t answered = FileLines(con.calls).size();
            EXPECT_TRUE(WaitUntil([&] { return Count(FileLines(con.calls), "loc1 pcg_read", answered) >= 3; }, 10000));
            EXPECT_EQ(StatusPaneText(con.frame, kPrimaryLinkPane), "");
            EXPECT_EQ(Count(FileLines(con.calls), "loc1 tio_logon"), logons);
            EXPECT_FALSE(Has(FileLines(con.terminalLog), "Terminal link dead")) << ReadText(con.terminalLog);
        }
        EXPECT_FALSE(Has(FileLines(con.calls), "unknown call")) << ReadText(con.calls);
        answer.Stop();
        EXPECT_EQ(CloseAnsweringNo(*con.p, con.frame), 0u);
    }
}

}  // namespace
