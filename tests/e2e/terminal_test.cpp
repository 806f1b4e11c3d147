// The terminal window as an operator reads it: what is typed, the console's journal and the
// engine's own lines each on a line of their own, with no empty lines between. The terminal's
// log file, which holds what was shown, is the witness.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

std::vector<std::string> Lines(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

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
    SendMessageA(GetDlgItem(logon, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("nobody"));
    SendMessageA(GetDlgItem(logon, 100), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("wrong"));
    PostMessageA(logon, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return Has(Lines(log), "Failed log on attempt!"); })) << Joined(Lines(log));
    for (char c : std::string("help\r"))
        PostMessageA(terminal, WM_CHAR, static_cast<WPARAM>(c), 0);
    EXPECT_TRUE(WaitUntil([&] { return Has(Lines(log), "help"); })) << Joined(Lines(log));
    BoxAnswerer answer(IDOK, p.pid());
    PostMessageA(frame, WM_COMMAND, CM_COMPILE, 0);
    std::vector<std::string> lines;
    WaitUntil(
        [&] {
            lines = Lines(log);
            return std::count(lines.begin(), lines.end(), "Sound engine running") == 2;
        },
        30000);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
    lines = Lines(log);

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

}  // namespace
