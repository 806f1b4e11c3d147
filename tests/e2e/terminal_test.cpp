// The terminal window as an operator reads it: what is typed, the console's journal and the
// engine's own lines each on a line of their own, with no empty lines between. The terminal's
// log file, which holds what was shown, is the witness.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <memory>

#include "resources/command_ids.h"
#include "resources/users_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

std::string Joined(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

bool Has(const std::vector<std::string> &lines, const std::string &line) {
    for (const std::string &l : lines)
        if (l == line)
            return true;
    return false;
}

TEST(Terminal, TypedJournalAndEngineLinesStayApart) {
    ScratchDir dir("terminal");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    const std::string log = dir.path + "Terminal.Log";
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nCompileInitialView=" + dir.path +
                 "mixer.qvw\r\nFileLogging=on\r\nLogFileName=" + log + "\r\nTimeStamp=off\r\n");
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000));
    HWND terminal = Process::FindChild(Process::FindChild(frame, "MDIClient"), "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);

    // A failed log-on's journal line, a typed line, then a recompile's engine lines.
    PostMessageA(frame, WM_COMMAND, CM_LOG_ON, 0);
    HWND logon = WaitForTopWindow(p.pid(), "#32770", "Log On", 10000);
    ASSERT_NE(logon, nullptr);
    SendMessageA(GetDlgItem(logon, IDC_LOGON_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("nobody"));
    SendMessageA(GetDlgItem(logon, IDC_LOGON_PASSWORD), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("wrong"));
    PostMessageA(logon, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return Has(FileLines(log), "Failed log on attempt!"); })) << Joined(FileLines(log));
    for (char c : std::string("help\r"))
        PostMessageA(terminal, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_TRUE(WaitUntil([&] { return Has(FileLines(log), "help"); })) << Joined(FileLines(log));
    BoxAnswerer answer(IDOK, p.pid());
    PostMessageA(frame, WM_COMMAND, CM_COMPILE, 0);
    std::vector<std::string> lines;
    WaitUntil(
        [&] {
            lines = FileLines(log);
            return std::count(lines.begin(), lines.end(), "Sound engine running") == 2;
        },
        30000);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
    lines = FileLines(log);

    for (const char *line : {"QVDPU simulated sound engine on loc1", "Failed log on attempt!", "help", "Decompiling",
                             "Sound engine running"})
        EXPECT_TRUE(Has(lines, line)) << line << "\n" << Joined(lines);
    // The server's greeting begins, as every line does, with its line break: only the log's
    // first line, before it, is empty.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string &l = lines[i];
        EXPECT_NE(l, "") << "an empty line\n" << Joined(lines);
        // Nothing runs into the typed line, and no line runs into the engine's.
        EXPECT_FALSE(l.rfind("help", 0) == 0 && l != "help") << l;
        EXPECT_FALSE(l.find("Decompiling") != std::string::npos && l != "Decompiling") << l;
    }
}

size_t CountOfLine(const std::vector<std::string> &lines, const std::string &line) {
    size_t n = 0;
    for (const std::string &l : lines)
        n += l == line;
    return n;
}

bool Contains(const std::vector<std::string> &lines, const std::string &part) {
    for (const std::string &l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// The stand-in's call log, line by line.
std::vector<std::string> CallLog(const std::string &path) { return FileLines(path); }

// The server killed or closed and another started in its place between two of the console's
// calls (the console held still meanwhile), with the mixer compiled and the terminal up: the
// console logs on to the new server, its terminal shows the new greeting and what is typed
// reaches the new server, for as long as the server lives.
TEST(Terminal, AServerReplacedBetweenTwoCallsIsLoggedOnToAndTheTerminalWorks) {
    ScratchDir dir("terminal_replaced");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    const std::string log = dir.path + "Terminal.Log";
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nCompileInitialView=" + dir.path +
                 "mixer.qvw\r\nFileLogging=on\r\nLogFileName=" + log + "\r\nTimeStamp=off\r\n");
    const std::string greeting = "QVDPU simulated sound engine on loc1";
    std::string calls = dir.path + "calls0.log";
    auto server = std::make_unique<ServerProcess>("qvdpu.exe", "-log=\"" + calls + "\"");
    ASSERT_NE(server->WaitRegistered(), nullptr);
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000));
    HWND terminal = Process::FindChild(Process::FindChild(frame, "MDIClient"), "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    WaitUntil([&] { return CountOfLine(FileLines(log), greeting) >= 1; });
    ASSERT_EQ(CountOfLine(FileLines(log), greeting), 1u) << Joined(FileLines(log));

    const struct {
        const char *how;
        bool kill;
        const char *typed;
    } ways[] = {{"killed", true, "after-kill"}, {"closed", false, "after-close"}};
    size_t greetings = 1;
    int round = 0;
    for (const auto &way : ways) {
        calls = dir.path + "calls" + std::to_string(++round) + ".log";
        {
            HeldProcess hold(p.pid());
            ASSERT_GT(hold.held(), 0u);
            HANDLE old = RegisteredServerProcess(0);
            ASSERT_NE(old, nullptr);
            if (way.kill)
                TerminateProcess(old, 9);
            else
                server->Close();
            EXPECT_EQ(WaitForSingleObject(old, 10000), WAIT_OBJECT_0) << way.how;
            CloseHandle(old);
            server = std::make_unique<ServerProcess>("qvdpu.exe", "-log=\"" + calls + "\"");
            ASSERT_NE(server->WaitRegistered(), nullptr) << way.how;
        }
        // Within a few seconds: the log-on, and the new session's greeting in the terminal.
        ++greetings;
        WaitUntil(
            [&] { return Contains(CallLog(calls), " tio_logon") && CountOfLine(FileLines(log), greeting) >= greetings; },
            5000);
        EXPECT_TRUE(Contains(CallLog(calls), " tio_logon")) << way.how << ":\n" << Joined(CallLog(calls));
        EXPECT_EQ(CountOfLine(FileLines(log), greeting), greetings) << way.how << ":\n" << Joined(FileLines(log));
        for (const char *c = way.typed; *c; ++c)
            PostMessageA(terminal, WM_CHAR, static_cast<WPARAM>(*c), 0);
        PostMessageA(terminal, WM_CHAR, '\r', 0);
        WaitUntil([&] { return Has(FileLines(log), way.typed); }, 5000);
        EXPECT_TRUE(Has(FileLines(log), way.typed)) << way.how << ":\n" << Joined(FileLines(log));
        EXPECT_FALSE(Contains(FileLines(log), "Terminal link dead")) << way.how << ":\n" << Joined(FileLines(log));
        EXPECT_FALSE(Contains(CallLog(calls), "=> 33")) << way.how << ":\n" << Joined(CallLog(calls));
        EXPECT_TRUE(Contains(CallLog(calls), " tio_putchar")) << way.how << ":\n" << Joined(CallLog(calls));
        EXPECT_EQ(StatusPaneText(frame, kPrimaryLinkPane), "") << way.how;
    }
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace
