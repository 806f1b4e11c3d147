// The terminal window and the diagnostics dialog in a frame, against the stand-in server.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/diagdlg_win.h"
#include "engine/dpulink.h"
#include "engine/profiler.h"
#include "engine/terminal_win.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/rpc.h"
#include "resources/engine_ids.h"
#include "tests/engine/enginefixture.h"
#include "tests/foundation/testframe_win.h"
#include "tests/qv/scratch.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

// The rules the console's frame gives the terminal (its command table's rows, in the shell
// above the engine), scripted from the test privileges: the terminal's own items need the
// settings bit, Clear Buffer bit 1.
bool ScriptedRowAllows(int id) {
    return CurrentUserHasPrivilege(id == CM_CLEAR_BUFFER ? PrivilegeControlMode : PrivilegeTerminalSettings);
}
const TerminalCommandRules kScriptedRules = {ScriptedRowAllows, ScriptedRowAllows};

}  // namespace

class StandInWindows : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetDpuPlatform(nullptr);
        SetPollTimerBackend(nullptr);
        EndRegisteredServer();
        SetIni("Orvel", "qvdpu_open", "off");  // the test starts the server with its switches
        UseTestPrivileges(0xFFFFFFFFu);
        SetTerminalMenuBarSelector([](MenuBar) {});  // the test frame has a single menu bar
        frame.Create();
    }
    void TearDown() override {
        StopPollTimer();
        frame.Destroy();
        SetTerminalMenuBarSelector(nullptr);
        CloseDpuLinks();
        EndRegisteredServer();
        UseTestPrivileges(0xFFFFFFFFu);
        EngineTest::TearDown();
    }

    // Logging to `log` with time stamps on, a stand-in whose kernel says two lines on each of
    // the two links, and the terminal window open in the frame with the poll running.
    void OpenTerminalOnTwoLinks(const std::string &log, QvTerminalWindow *&terminal) {
        SetIni("Orvel", "FileLogging", "on");
        SetIni("Orvel", "LogFileName", log.c_str());
        SetIni("Orvel", "TimeStamp", "on");
        ASSERT_TRUE(StartUnownedServer("\"-kernel=boot ok\\nDSP kernel ready\\n\""));
        OpenDpuLinksFrom("/loc1 /loc2");
        terminal = new QvTerminalWindow(&frame, kScriptedRules);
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
    // Each server's greeting starts a line of its own, under its link's prefix.
    EXPECT_NE(t.find("] (loc1)QVDPU simulated sound engine on loc1"), std::string::npos) << t;
    EXPECT_NE(t.find("] (loc2)QVDPU simulated sound engine on loc2"), std::string::npos) << t;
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
    std::string logged = ReadText(log);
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
    UseTestPrivileges(PrivilegeTerminal);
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
    logged = ReadText(log);
    EXPECT_EQ(logged.substr(logged.size() - 34), " Terminal file logging disabled.\r\n");
    terminal->AppendText("after\n");
    EXPECT_EQ(ReadText(log), logged);

    // Time stamps off: new lines carry only the prefix; the command saves the choice.
    SendMessageA(terminal->Handle(), WM_COMMAND, 53, 0);
    EXPECT_FALSE(terminal->TimeStampOn());
    SendMessageA(terminal->Handle(), WM_COMMAND, 56, 0);
    EXPECT_EQ(text(), "");
    frame.Destroy();
    EXPECT_EQ(GetTerminalWindow(), nullptr);
    delete terminal;
}

TEST_F(StandInWindows, EchoedControlKeysShowNothingOnTheScreen) {
    SetIni("Orvel", "TimeStamp", "off");
    ASSERT_TRUE(StartUnownedServer());
    OpenDpuLinksFrom("/loc1");
    auto *terminal = new QvTerminalWindow(&frame, kScriptedRules);
    ASSERT_NE(frame.CreateMdiChild(terminal), nullptr);
    StartPollTimer();
    auto text = [&] { return terminal->Text().buffer.Text(); };
    ASSERT_TRUE(PumpUntil([&] { return text().find("engine on loc1") != std::string::npos; })) << text();
    SendMessageA(terminal->Handle(), WM_COMMAND, 56, 0);  // Clear Buffer
    // "ab", then the same letters with Ctrl+Z, Ctrl+D and Escape between them, then a line for
    // the caret; the server echoes every key but Enter, each typed line on a line of its own.
    for (char k : std::string("ab\ra\x1A\x04\x1B" "b\rc"))
        SendMessageA(terminal->Handle(), WM_CHAR, static_cast<unsigned char>(k), 0);
    ASSERT_TRUE(PumpUntil([&] { return text() == "\nab\na\x1A\x04\x1B" "b\nc"; })) << text();
    RECT client;
    GetClientRect(terminal->Handle(), &client);
    MapWindowPoints(terminal->Handle(), nullptr, reinterpret_cast<POINT *>(&client), 2);
    RedrawWindow(frame.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ScreenPixels shot;
    ASSERT_TRUE(SaveScreenshot("terminal_control_keys.bmp", &shot));
    // The inked rows of the client area, grouped into lines by the blank rows between them.
    std::vector<std::pair<int, int>> lines;  // first row, one past the last
    for (int y = client.top; y < client.bottom; ++y) {
        bool ink = false;
        for (int x = client.left; x < client.right && !ink; ++x)
            ink = shot.At(x, y) != 0x00FFFFFFu;
        if (ink && (lines.empty() || lines.back().second != y))
            lines.push_back({y, y + 1});
        else if (ink)
            lines.back().second = y + 1;
    }
    ASSERT_GE(lines.size(), 2u);
    int height = lines[0].second - lines[0].first;
    ASSERT_EQ(lines[1].second - lines[1].first, height);
    int differing = 0;
    for (int dy = 0; dy < height; ++dy)
        for (int x = client.left; x < client.right; ++x)
            differing += shot.At(x, lines[0].first + dy) != shot.At(x, lines[1].first + dy);
    EXPECT_EQ(differing, 0) << "the keys between the letters drew something";
    frame.Destroy();
    delete terminal;
}

TEST_F(StandInWindows, DiagnosticsRunThreeTestsAndCancelStopsTheFourth) {
    SetIni("Orvel", "DiagnosticSettings", "256");  // all tests
    ASSERT_TRUE(StartUnownedServer("-test=1:pass -test=2:fail -test=3:na -test=4:hang -test=5:none "
                            "-test=6:none -test=7:none -test=8:none -busy=test:200"));
    OpenDpuLinksFrom("/loc1");

    struct Seen {
        std::string results[4], pass1, fail2, name5;
        bool startWasEnabled = false;
    } seen;
    std::atomic<bool> over{false};
    std::thread user([&] {
        HWND dlg = nullptr;
        if (!WaitUntil([&] { return (dlg = FindWindowA(nullptr, "Hardware Diagnostics")) != nullptr; }))
            return;
        auto item = [&](int id) {
            char b[64] = "";
            GetDlgItemTextA(dlg, id, b, sizeof b);
            return std::string(b);
        };
        WaitUntil([&] { return item(IDC_DIAG_RESULT0) == "Untested"; });
        seen.startWasEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_DIAG_START)) != FALSE;
        seen.name5 = item(IDC_DIAG_TEST0 + 4);
        PostMessageA(dlg, WM_COMMAND, IDC_DIAG_START, 0);
        WaitUntil([&] { return item(202) == "Not applicable" && item(203) == "Testing"; }, 20000);
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);  // Escape while a test runs: Stop
        WaitUntil([&] { return item(203) == "Canceled"; }, 20000);
        for (int i = 0; i < 4; ++i)
            seen.results[i] = item(IDC_DIAG_RESULT0 + i);
        seen.pass1 = item(IDC_DIAG_PASS0);
        seen.fail2 = item(IDC_DIAG_FAIL0 + 1);
        WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dlg, IDC_DIAG_DONE)) != FALSE; });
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

namespace {

// A person at the common dialogs of this process, on its own thread: every box with a No
// button is a question, answered with `answer` when it is the terminal's own and with Yes
// otherwise; the first file dialog gets `file` and OK, a later one Cancel; the font dialog
// goes to `atFont`.
class CommonDialogPerson {
public:
    CommonDialogPerson(std::string file, int answer, std::function<void(HWND)> atFont = nullptr)
        : file_(std::move(file)), answer_(answer), atFont_(std::move(atFont)), thread_([this] { Run(); }) {}
    ~CommonDialogPerson() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> questions;  // "title | text", read once the person is done
    std::atomic<int> fileDialogs{0}, fontDialogs{0};

private:
    static BOOL CALLBACK Each(HWND h, LPARAM lp) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        char cls[32] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (pid == GetCurrentProcessId() && IsWindowVisible(h) && std::string(cls) == "#32770") {
            *reinterpret_cast<HWND *>(lp) = h;  // the topmost: a question over its dialog
            return FALSE;
        }
        return TRUE;
    }
    static std::string Text(HWND h, int id) {
        char text[512] = {};
        if (id < 0)
            GetWindowTextA(h, text, sizeof text);
        else
            GetDlgItemTextA(h, id, text, sizeof text);
        return text;
    }
    void Run() {
        HWND seen = nullptr;
        while (!stop_) {
            HWND h = nullptr;
            EnumWindows(Each, reinterpret_cast<LPARAM>(&h));
            if (!h || h == seen) {
                Sleep(50);  // the watcher's look for a new box
                continue;
            }
            seen = h;
            WaitPainted(h);  // the dialog fills its controls after it shows
            const std::string title = Text(h, -1);
            if (GetDlgItem(h, IDNO)) {
                questions.push_back(title + " | " + Text(h, 0xFFFF));
                int button = title == "Overwrite Log File?" ? answer_ : IDYES;
                PostMessageA(h, WM_COMMAND, static_cast<WPARAM>(button), 0);
            } else if (GetDlgItem(h, 0x472)) {  // the size box of the font dialog
                ++fontDialogs;
                if (atFont_)
                    atFont_(h);
                PostMessageA(h, WM_COMMAND, IDOK, 0);
            } else if (++fileDialogs == 1) {
                for (int id : {0x47c, 0x480})
                    SetDlgItemTextA(h, id, file_.c_str());
                PostMessageA(h, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
            }
        }
    }
    std::string file_;
    int answer_;
    std::function<void(HWND)> atFont_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace

TEST_F(StandInWindows, LogToFileOnAnExistingFileAsksOnlyTheTerminalsQuestion) {
    ScratchFolder dir("terminal_log");
    const std::string log = dir.Path("Kept.Log");
    {
        std::ofstream earlier(log, std::ios::binary);
        earlier << "earlier\r\n";
    }
    auto *terminal = new QvTerminalWindow(&frame, kScriptedRules);
    ASSERT_NE(frame.CreateMdiChild(terminal), nullptr);
    EXPECT_EQ(terminal->PutOutString("nobody hears\n"), QVE_INTERFACE_DISABLED);  // no link
    std::vector<std::string> questions;
    {
        CommonDialogPerson person(log, IDNO);
        SendMessageA(terminal->Handle(), WM_COMMAND, 51, 0);  // its dialogs come and go inside
        EXPECT_EQ(person.fileDialogs.load(), 1);
        questions = person.questions;
    }
    EXPECT_EQ(questions, std::vector<std::string>{"Overwrite Log File? | The file " + log +
                                                  " already exists. Choose Yes to Overwrite the file, No to "
                                                  "Append to the file, or Cancel to choose a new file."});
    EXPECT_TRUE(terminal->Logging());
    EXPECT_TRUE(ReadIniBool("FileLogging", false));
    // No appends: what was there stays, the new text follows.
    const std::string logged = ReadText(log);
    EXPECT_EQ(logged.rfind("earlier\r\n", 0), 0u) << logged;
    EXPECT_NE(logged.find("Terminal file logging enabled."), std::string::npos) << logged;
    SendMessageA(terminal->Handle(), WM_COMMAND, 51, 0);
    frame.Destroy();
    delete terminal;
}

TEST_F(StandInWindows, TextFontKeepsTheHeightAndTheStyleChosen) {
    SetIni("Orvel", "TerminalFont", "Courier");
    SetIni("Orvel", "TerminalFontStyle", "");
    SetIni("Orvel", "TerminalFontHeight", "17");
    SetIni("Orvel", "TerminalFontWeight", "400");
    auto *terminal = new QvTerminalWindow(&frame, kScriptedRules);
    ASSERT_NE(frame.CreateMdiChild(terminal), nullptr);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);

    std::vector<std::string> shown;  // style and size as each dialog opened
    auto choose = [&shown](bool change) {
        return [&shown, change](HWND d) {
            char style[64] = {}, size[16] = {};
            GetDlgItemTextA(d, 0x471, style, sizeof style);
            GetDlgItemTextA(d, 0x472, size, sizeof size);
            shown.push_back(std::string(style) + " " + size);
            if (!change)
                return;
            HWND styles = GetDlgItem(d, 0x471);
            LRESULT bold = SendMessageA(styles, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>("Bold"));
            SendMessageA(styles, CB_SETCURSEL, static_cast<WPARAM>(bold), 0);
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(0x471, CBN_SELCHANGE), reinterpret_cast<LPARAM>(styles));
            HWND sizes = GetDlgItem(d, 0x472);
            SetWindowTextA(sizes, "15");
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(0x472, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(sizes));
            WaitPainted(d);  // its sample shows the choice
        };
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        {
            CommonDialogPerson person("", IDCANCEL, choose(round == 0));
            SendMessageA(terminal->Handle(), WM_COMMAND, 55, 0);  // its dialog comes and goes inside
            EXPECT_EQ(person.fontDialogs.load(), 1);
        }
        EXPECT_EQ(ReadIniInt("TerminalFontHeight", 0), MulDiv(15, dpi, 72));  // 15 points
        EXPECT_EQ(ReadIniText("TerminalFontStyle", ""), "Bold");
        EXPECT_EQ(ReadIniInt("TerminalFontWeight", 0), 700);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Regular 13", "Bold 15", "Bold 15"}));
    frame.Destroy();
    delete terminal;
}

TEST_F(StandInWindows, TheProcessWideProfilersResultsGoToTheTerminal) {
    SetIni("Orvel", "TimeStamp", "off");
    auto *terminal = new QvTerminalWindow(&frame, kScriptedRules);
    ASSERT_NE(frame.CreateMdiChild(terminal), nullptr);
    terminal->Clear();
    {
        QvProfiler profiler("start-up");
        ProfileEnter("load");
        ProfileLeave();
    }
    const std::string text = terminal->Text().buffer.Text();
    EXPECT_NE(text.find("\n\nProfile results: start-up\nload = "), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    frame.Destroy();
    delete terminal;
}

TEST_F(StandInWindows, SavedSelectedTestsOpenWithTheNamedBoxesEnabled) {
    SetIni("Orvel", "DiagnosticSettings", "515");  // selected tests: 1 and 2 ticked
    ASSERT_TRUE(StartUnownedServer("-test=4:none -test=5:none -test=6:none -test=7:none -test=8:none"));
    OpenDpuLinksFrom("/loc1");

    std::string enabled, ticked;
    std::thread user([&] {
        HWND dlg = nullptr;
        if (!WaitUntil([&] { return (dlg = FindWindowA(nullptr, "Hardware Diagnostics")) != nullptr; }))
            return;
        // The description comes after the names and the idle state that follows them.
        char b[64] = "";
        WaitUntil([&] { return GetDlgItemTextA(dlg, IDC_DIAG_LINE0, b, sizeof b) > 0; });
        for (int id = IDC_DIAG_TEST0; id < IDC_DIAG_TEST0 + 8; ++id) {
            enabled += IsWindowEnabled(GetDlgItem(dlg, id)) ? '1' : '0';
            ticked += IsDlgButtonChecked(dlg, id) == BST_CHECKED ? '1' : '0';
        }
        PostMessageA(dlg, WM_COMMAND, IDC_DIAG_DONE, 0);  // Done
    });
    CmDiagnostics(frame.Handle());
    user.join();
    EXPECT_EQ(enabled, "11100000") << "the three tests the server names";
    EXPECT_EQ(ticked, "11000000");
}
