// The terminal window and the diagnostics dialog in a frame, against the stand-in server.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/diagdlg_win.h"
#include "engine/dpulink.h"
#include "engine/terminal_win.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "qv/rpc.h"
#include "tests/engine/enginefixture.h"
#include "tests/foundation/testframe_win.h"
#include "tests/qv/scratch.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/serverprocess_win.h"

namespace {

void EndAnyServer() {
    HWND w = RegisteredServer(0);
    DWORD pid = 0;
    if (!w || !GetWindowThreadProcessId(w, &pid))
        return;
    HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    PostMessageA(w, WM_CLOSE, 0, 0);
    if (h && WaitForSingleObject(h, 10000) != WAIT_OBJECT_0)
        TerminateProcess(h, 9);
    if (h)
        CloseHandle(h);
}

bool StartServer(const std::string &args) {
    std::string cmd = "\"" + BinDir() + "qvdpu.exe\" " + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (int i = 0; i < 750 && !RegisteredServer(0); ++i)
        Sleep(20);
    return RegisteredServer(0) != nullptr;
}

template <typename Cond>
bool PumpUntil(Cond cond) {
    for (int i = 0; i < 1000 && !cond(); ++i)
        PumpMessagesFor(20);
    return cond();
}

std::string FileText(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

class StandInWindows : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetDpuPlatform(nullptr);
        SetPollTimerBackend(nullptr);
        EndAnyServer();
        SetIni("Orvel", "qvdpu_open", "off");  // the test starts the server with its switches
        UseTestPrivileges(0xFFFFFFFFu);
        frame.Create();
    }
    void TearDown() override {
        StopPollTimer();
        frame.Destroy();
        CloseDpuLinks();
        EndAnyServer();
        UseTestPrivileges(0xFFFFFFFFu);
        EngineTest::TearDown();
    }

    // Logging to `log` with time stamps on, a stand-in whose kernel says two lines on each of
    // the two links, and the terminal window open in the frame with the poll running.
    void OpenTerminalOnTwoLinks(const std::string &log, QvTerminalWindow *&terminal) {
        SetIni("Orvel", "FileLogging", "on");
        SetIni("Orvel", "LogFileName", log.c_str());
        SetIni("Orvel", "TimeStamp", "on");
        ASSERT_TRUE(StartServer("\"-kernel=boot ok\\nDSP kernel ready\\n\""));
        OpenDpuLinksFrom("/loc1 /loc2");
        terminal = new QvTerminalWindow(&frame);
        ASSERT_NE(frame.CreateMdiChild(terminal), nullptr);
        ASSERT_EQ(GetTerminalWindow(), terminal);
        StartPollTimer();
    }

    TestFrame frame;
};

// What the items grey, their commands refuse: logging and time stamps stay as they are, and
// without bit 1 the buffer is not cleared either.
void ExpectGreyedCommandsRefused(QvTerminalWindow &terminal) {
    for (UINT id : {51u, 53u})
        SendMessageA(terminal.Handle(), WM_COMMAND, id, 0);
    EXPECT_TRUE(terminal.Logging());
    EXPECT_TRUE(terminal.TimeStampOn());
    std::string shown = terminal.Text().buffer.Text();
    SendMessageA(terminal.Handle(), WM_COMMAND, 56, 0);
    EXPECT_EQ(terminal.Text().buffer.Text(), shown);
}

TEST_F(StandInWindows, KernelTextShowsWithStampsAndPrefixesAndGoesToTheLog) {
    ScratchFolder dir("terminal");
    std::string log = dir.Path("Terminal.Log");
    QvTerminalWindow *terminal = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenTerminalOnTwoLinks(log, terminal));

    auto text = [&] { return terminal->Text().buffer.Text(); };
    ASSERT_TRUE(PumpUntil([&] { return CountOf(text(), "DSP kernel ready") == 2; })) << text();
    std::string t = text();
    EXPECT_NE(t.find("QVDPU simulated sound engine on loc1"), std::string::npos);
    EXPECT_NE(t.find("(loc1)boot ok"), std::string::npos) << t;
    EXPECT_NE(t.find("(loc2)boot ok"), std::string::npos) << t;
    // Every line after the first begins with a stamp "[mm/dd/yy hh:mm] " and the prefix.
    size_t line = t.find("\n[");
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(t[line + 4], '/');
    EXPECT_EQ(t.substr(line + 16, 3), "] (");

    RedrawWindow(frame.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot("terminal_window.bmp");

    // Typed keys go to the kernel, which echoes them.
    SendMessageA(terminal->Handle(), WM_CHAR, 'Q', 0);
    EXPECT_TRUE(PumpUntil([&] { return text().find('Q') != std::string::npos; }));

    // Activity lines go out to the primary link's server, which hands them to its sessions.
    LogActivity("admin logged on\n");
    EXPECT_TRUE(PumpUntil([&] { return text().find("(loc1)Qadmin logged on\n") != std::string::npos; })) << text();

    // The log holds what was shown, with CR LF line ends.
    StopPollTimer();
    std::string logged = FileText(log);
    EXPECT_NE(logged.find("(loc1)boot ok\r\n"), std::string::npos) << logged;
    EXPECT_EQ(CountOf(logged, "\n"), CountOf(logged, "\r\n"));

    // The user cannot close it.
    SendMessageA(terminal->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(terminal->Handle()));

    // The Terminal menu's enabling.
    HMENU popup = CreatePopupMenu();
    for (UINT id : {51u, 52u, 53u, 54u, 55u, 56u})
        AppendMenuA(popup, MF_STRING, id, "item");
    SendMessageA(terminal->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    auto state = [&](UINT id) { return GetMenuState(popup, id, MF_BYCOMMAND); };
    EXPECT_TRUE(state(51) & MF_CHECKED);
    EXPECT_FALSE(state(52) & MF_CHECKED);
    EXPECT_TRUE(state(53) & MF_CHECKED);
    EXPECT_FALSE(state(54) & MF_CHECKED);
    EXPECT_FALSE(state(55) & MF_GRAYED);
    UseTestPrivileges(0x10);
    SendMessageA(terminal->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    for (UINT id : {51u, 52u, 53u, 54u, 55u})
        EXPECT_TRUE(state(id) & MF_GRAYED) << id;
    DestroyMenu(popup);
    ExpectGreyedCommandsRefused(*terminal);
    UseTestPrivileges(0xFFFFFFFFu);

    // Command 51 while logging: the last words go into the log, then logging stops.
    SendMessageA(terminal->Handle(), WM_COMMAND, 51, 0);
    EXPECT_FALSE(terminal->Logging());
    EXPECT_FALSE(ReadIniBool("FileLogging", true));
    logged = FileText(log);
    EXPECT_EQ(logged.substr(logged.size() - 34), " Terminal file logging disabled.\r\n");
    terminal->AppendText("after\n");
    EXPECT_EQ(FileText(log), logged);

    // Time stamps off: new lines carry only the prefix; the command saves the choice.
    SendMessageA(terminal->Handle(), WM_COMMAND, 53, 0);
    EXPECT_FALSE(terminal->TimeStampOn());
    SendMessageA(terminal->Handle(), WM_COMMAND, 56, 0);
    EXPECT_EQ(text(), "");
    frame.Destroy();
    EXPECT_EQ(GetTerminalWindow(), nullptr);
    delete terminal;
}

TEST_F(StandInWindows, DiagnosticsRunThreeTestsAndCancelStopsTheFourth) {
    SetIni("Orvel", "DiagnosticSettings", "256");  // all tests
    ASSERT_TRUE(StartServer("-test=1:pass -test=2:fail -test=3:na -test=4:hang -test=5:none "
                            "-test=6:none -test=7:none -test=8:none -busy=test:200"));
    OpenDpuLinksFrom("/loc1");

    struct Seen {
        std::string results[4], pass1, fail2, name5;
        bool startWasEnabled = false;
    } seen;
    std::atomic<bool> over{false};
    std::thread user([&] {
        HWND dlg = nullptr;
        for (int i = 0; i < 500 && !dlg; ++i, Sleep(20))
            dlg = FindWindowA(nullptr, "Hardware Diagnostics");
        if (!dlg)
            return;
        auto item = [&](int id) {
            char b[64] = "";
            GetDlgItemTextA(dlg, id, b, sizeof b);
            return std::string(b);
        };
        for (int i = 0; i < 500 && item(200) != "Untested"; ++i)
            Sleep(20);
        seen.startWasEnabled = IsWindowEnabled(GetDlgItem(dlg, 95)) != FALSE;
        seen.name5 = item(104);
        PostMessageA(dlg, WM_COMMAND, 95, 0);
        for (int i = 0; i < 1000 && item(202) != "Not applicable"; ++i)
            Sleep(20);
        Sleep(100);
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);  // Escape while a test runs: Stop
        for (int i = 0; i < 1000 && item(203) != "Canceled"; ++i)
            Sleep(20);
        for (int i = 0; i < 4; ++i)
            seen.results[i] = item(200 + i);
        seen.pass1 = item(300);
        seen.fail2 = item(401);
        for (int i = 0; i < 500 && !IsWindowEnabled(GetDlgItem(dlg, 97)); ++i)
            Sleep(20);
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);  // Escape while idle: Done
        over = true;
    });
    CmDiagnostics(frame.Handle());
    user.join();
    EXPECT_TRUE(over);
    EXPECT_TRUE(seen.startWasEnabled);
    EXPECT_EQ(seen.name5, "") << "the server has no test 5";
    EXPECT_EQ(seen.results[0], "Passed");
    EXPECT_EQ(seen.results[1], "Failed");
    EXPECT_EQ(seen.results[2], "Not applicable");
    EXPECT_EQ(seen.results[3], "Canceled");
    EXPECT_EQ(seen.pass1, "1");
    EXPECT_EQ(seen.fail2, "1");
}
