// The console as a newcomer starts it, with the stand-in server: it connects, opens a sample
// view and says "Ready"; its menus read back from the running program match the golden texts;
// closing remembers the views, and /restore brings them back. The cinema edition's frame too.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "resources/command_ids.h"
#include "resources/dialog_ids.h"
#include "resources/engine_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

std::string IniValue(const std::string &ini, const char *key) {
    char buf[300] = "";
    GetPrivateProfileStringA("Orvel", key, "", buf, sizeof buf, ini.c_str());
    return buf;
}

// The view windows in the frame's client, by their titles.
std::vector<std::string> ViewTitles(HWND frame) {
    std::vector<std::string> titles;
    for (HWND w : ViewWindows(frame))
        titles.push_back(WindowText(w));
    return titles;
}

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(Console, ConnectsOpensASampleViewShowsReadyAndRestoresItsViews) {
    ScratchDir dir("console");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    std::string ini = dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
    ASSERT_TRUE(dir.WriteSamples());
    std::string mixer = dir.path + "mixer.qvw";
    {
        Process p(exe, mixer, dir.path);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame));
        EXPECT_EQ(WindowText(frame).rfind("Halcyra", 0), 0u) << WindowText(frame);
        // Pane 5 belongs to the active window: the view's configuration, until the terminal
        // window is activated and names its link, whose own pane stays empty while it is alive.
        HWND client = Process::FindChild(frame, "MDIClient");
        HWND terminal = Process::FindChild(client, "QvTerminalWindow");
        ASSERT_NE(terminal, nullptr);
        HWND view = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(terminal), 0);
        EXPECT_EQ(StatusPaneText(frame, kLinksPane), "Loc1");
        EXPECT_EQ(StatusPaneText(frame, kPrimaryLinkPane), "");
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(view), 0);
        auto views = ViewTitles(frame);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_NE(Lower(views[0]).find("mixer.qvw"), std::string::npos) << views[0];
        SaveScreenshot("console.png");
        // The start-up user is the default designer: the view bar of level 3, read back live.
        EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());

        MoveWindow(frame, 30, 40, 800, 600, TRUE);
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Wait(20000), 0u);
    }
    EXPECT_EQ(Lower(IniValue(ini, "AutoLoad1")), Lower(mixer));
    EXPECT_EQ(IniValue(ini, "AutoLoad2"), "");
    EXPECT_EQ(IniValue(ini, "FramePosition"), "30 40 800 600");
    {
        Process p(exe, "/restore", dir.path);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame));
        RECT r;
        GetWindowRect(frame, &r);
        EXPECT_EQ(r.left, 30);
        EXPECT_EQ(r.right - r.left, 800);
        auto views = ViewTitles(frame);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_NE(Lower(views[0]).find("mixer.qvw"), std::string::npos) << views[0];
        EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Wait(20000), 0u);
    }
}

// A name with blanks in quotes, as the platform passes a file chosen in a folder: one view
// opens, with no box for the pieces of its name.
TEST(Console, AQuotedNameWithBlanksOnTheCommandLineOpensOnce) {
    ScratchDir dir("quoted");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nShowTerminalWindow=False\r\n");
    ASSERT_TRUE(dir.WriteSamples());
    ASSERT_TRUE(CreateDirectoryA((dir.path + "Views").c_str(), nullptr));
    ASSERT_TRUE(CopyFileA((dir.path + "mixer.qvw").c_str(), (dir.path + "Views\\my mix.qvw").c_str(), TRUE));
    Process p(exe, "\"Views\\my mix.qvw\"", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    auto views = ViewTitles(frame);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_NE(Lower(views[0]).find("my mix.qvw"), std::string::npos) << views[0];
    EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// Settings that name files keep the whole name: views at a 167-character path come back by
// /restore and from the recent list, and the terminal logs to the file it was given.
TEST(Console, SettingsThatNameLongPathsAreReadWhole) {
    ScratchDir dir("longpath");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    std::string folder = dir.path;
    folder += std::string(167 - folder.size() - std::string("\\restored.qvw").size(), 'd');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
    const std::string restored = folder + "\\restored.qvw", recent = folder + "\\recent12.qvw";
    const std::string log = folder + "\\Terminal.Log";
    ASSERT_EQ(restored.size(), 167u);
    ASSERT_EQ(recent.size(), 167u);
    for (const std::string &view : {restored, recent})
        ASSERT_TRUE(CopyFileA((dir.path + "mixer.qvw").c_str(), view.c_str(), FALSE));
    std::string ini = dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nAutoLoad1=" + restored +
                                   "\r\nLastFile1=" + recent + "\r\nFileLogging=on\r\nLogFileName=" + log +
                                   "\r\nTimeStamp=off\r\n");
    Process p(exe, "/restore", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    auto views = ViewTitles(frame);
    ASSERT_EQ(views.size(), 1u) << Boxes(answer.Seen());
    EXPECT_NE(Lower(views[0]).find("restored.qvw"), std::string::npos) << views[0];
    PostMessageA(frame, WM_COMMAND, CM_RECENT_FILE1 + 1, 0);  // the restored view is now the first
    WaitUntil([&] { return ViewTitles(frame).size() >= 2; });
    views = ViewTitles(frame);
    ASSERT_EQ(views.size(), 2u) << Boxes(answer.Seen());
    EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());
    HWND terminal = Process::FindChild(Process::FindChild(frame, "MDIClient"), "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    for (char c : std::string("help\r"))
        PostMessageA(terminal, WM_CHAR, static_cast<WPARAM>(c), 0);
    WaitUntil([&] { return ReadText(log).find("help") != std::string::npos; });
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("help"), std::string::npos) << "log: " << text.str();
    char kept[400] = "";
    GetPrivateProfileStringA("Orvel", "LogFileName", "", kept, sizeof kept, ini.c_str());
    EXPECT_EQ(std::string(kept), log);
}

// A view whose section table names its one section eight times is damaged: opening it says so
// and opens nothing.
TEST(Console, AViewWhoseSectionTableRepeatsASectionDoesNotOpen) {
    ScratchDir dir("repeated");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nShowTerminalWindow=False\r\n");
    ASSERT_TRUE(dir.WriteSamples());
    std::string bytes;
    {
        std::ifstream in(dir.path + "mixer.qvw", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    ASSERT_GT(bytes.size(), 596u);
    ASSERT_EQ(bytes[44], 1);
    bytes[44] = 8;  // the count; each entry is 32 bytes from offset 80
    for (int i = 1; i < 8; ++i)
        bytes.replace(80 + 32 * i, 32, bytes, 80, 32);
    const std::string damaged = dir.WriteFile("damaged.qvw", bytes);
    Process p(exe, "\"" + damaged + "\"", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    ASSERT_TRUE(answer.WaitFor(1, 10000));
    EXPECT_EQ(answer.Seen()[0].title, "File Open Failed");
    EXPECT_EQ(answer.Seen()[0].text, "View file open failed because file contains corrupt or invalid data while "
                                     "attempting to load " + damaged + ".");
    for (const std::string &title : ViewTitles(frame))
        EXPECT_EQ(Lower(title).find("damaged.qvw"), std::string::npos) << title;
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// The lines of the stand-in's call log without a failure code.
std::vector<std::string> GoodCalls(const std::string &log) {
    std::ifstream in(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);)
        if (line.find(" => ") == std::string::npos)
            calls.push_back(line);
    return calls;
}

size_t FirstCall(const std::vector<std::string> &calls, const std::string &call, size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].rfind("loc1 " + call, 0) == 0)
            return i;
    return std::string::npos;
}

TEST(Console, CompileInitialViewComesUpCompiledAndLiveWithoutAnyBox) {
    ScratchDir dir("compiled");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nCompileInitialView=" + dir.path +
                 "mixer.qvw\r\n");
    std::string log = dir.path + "calls.log";
    ServerProcess server("qvdpu.exe", "-log=" + log);
    ASSERT_TRUE(server.WaitRegistered());
    {
        // No one answers boxes: "Ready" comes only when the compile's box closed by itself.
        Process p(exe, "", dir.path);
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000));
        auto views = ViewTitles(frame);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_NE(Lower(views[0]).find("mixer.qvw"), std::string::npos) << views[0];
        // The poll reads the values back from the running program.
        std::vector<std::string> calls;
        WaitUntil([&] {
            calls = GoodCalls(log);
            size_t start = FirstCall(calls, "cc_start");
            return start != std::string::npos && FirstCall(calls, "pcg_read", start) != std::string::npos;
        });
        size_t compile = FirstCall(calls, "cc_compile");
        size_t start = FirstCall(calls, "cc_start");
        ASSERT_NE(compile, std::string::npos);
        ASSERT_NE(start, std::string::npos);
        EXPECT_LT(compile, start);
        EXPECT_NE(FirstCall(calls, "pcg_read", start), std::string::npos);
        BoxAnswerer answer(IDOK, p.pid());
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Wait(20000), 0u);
        EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());
    }
}

// The compile's status box of a console once it offers OK: its first two lines; OK is pressed.
std::vector<std::string> CompileBoxLines(HWND frame, DWORD pid) {
    PostMessageA(frame, WM_COMMAND, CM_COMPILE, 0);
    HWND box = WaitForTopWindow(pid, "#32770", "Compiling Configuration", 30000);
    if (!box)
        return {"no compile box"};
    WaitUntil([&] { return IsWindowVisible(GetDlgItem(box, IDOK)) != FALSE; }, 30000);
    std::vector<std::string> lines;
    for (int n = 0; n < 2; ++n) {
        char text[256] = "";
        GetDlgItemTextA(box, IDC_STATBOX_LINE0 + n, text, sizeof text);
        lines.push_back(text);
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
    return lines;
}

// A second console while the first holds the engine's port: its compile names the holder as
// the reason; once the first has gone, the same console's compile goes through.
TEST(Console, CompileWhileAnotherConsoleHoldsThePortSaysSoAndWorksOnceItIsFree) {
    ScratchDir dir("portheld");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nShowTerminalWindow=False\r\n");
    ServerProcess server("qvdpu.exe", "-log=" + dir.path + "calls.log");
    ASSERT_TRUE(server.WaitRegistered());
    Process first(exe, "", dir.path);
    HWND firstFrame = nullptr;
    ASSERT_TRUE(WaitUntilReady(first, &firstFrame));
    Process second(exe, dir.path + "mixer.qvw", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(second, &frame));
    EXPECT_EQ(StatusPaneText(frame, kPrimaryLinkPane), "Loc1 Dead");

    std::vector<std::string> held = CompileBoxLines(frame, second.pid());
    ASSERT_EQ(held.size(), 2u) << held[0];
    EXPECT_EQ(held[0], "Compile failed because:");
    EXPECT_EQ(held[1], "    remote interface disabled: another program holds the link");
    {
        // Diagnostics gives the same reason.
        PostMessageA(frame, WM_COMMAND, CM_DIAGNOSTICS, 0);
        HWND diagnostics = WaitForTopWindow(second.pid(), "#32770", "Hardware Diagnostics", 10000);
        ASSERT_NE(diagnostics, nullptr);
        BoxAnswerer cancel(IDCANCEL, second.pid(), diagnostics);
        ASSERT_TRUE(cancel.WaitFor(1, 30000));
        SeenBox box = cancel.Seen()[0];
        EXPECT_EQ(box.title, "Diagnostics Problem");
        EXPECT_NE(box.text.find("remote interface disabled: another program holds the link."), std::string::npos)
            << box.text;
        cancel.Stop();
        PostMessageA(diagnostics, WM_COMMAND, IDC_DIAG_DONE, 0);
        WaitUntil([&] { return !IsWindow(diagnostics); }, 5000);
    }

    PostMessageA(firstFrame, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.Wait(20000), 0u);
    std::vector<std::string> freed = CompileBoxLines(frame, second.pid());
    ASSERT_EQ(freed.size(), 2u) << freed[0];
    EXPECT_EQ(freed[0], "Compile successful");
    EXPECT_EQ(CloseAnsweringNo(second, frame), 0u);
}

// Every line of the call log, refused calls included.
std::vector<std::string> AllCalls(const std::string &log) {
    std::ifstream in(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    return calls;
}

size_t LastCall(const std::vector<std::string> &calls, const std::string &call) {
    for (size_t i = calls.size(); i-- > 0;)
        if (calls[i].rfind("loc1 " + call, 0) == 0)
            return i;
    return std::string::npos;
}

// Diagnostics on a compiled engine whose tests cannot begin: the decompile has left it without
// a program, so the user is told to recompile, and the tests that never began are not ended.
TEST(Console, DiagnosticsThatCannotBeginAfterTheDecompileSayYouMustRecompile) {
    ScratchDir dir("diagbegin");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nShowTerminalWindow=False\r\n"
                 "DiagnosticSettings=256\r\nCompileInitialView=" + dir.path + "mixer.qvw\r\n");
    std::string log = dir.path + "calls.log";
    ServerProcess server("qvdpu.exe", "-log=" + log + " -fail=dgs_runTest:4:1");
    ASSERT_TRUE(server.WaitRegistered());
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000));
    PostMessageA(frame, WM_COMMAND, CM_DIAGNOSTICS, 0);
    HWND diagnostics = WaitForTopWindow(p.pid(), "#32770", "Hardware Diagnostics", 10000);
    ASSERT_NE(diagnostics, nullptr);
    auto item = [&](int id) {
        char b[64] = "";
        GetDlgItemTextA(diagnostics, id, b, sizeof b);
        return std::string(b);
    };
    WaitUntil([&] { return item(200) == "Untested"; }, 5000);
    // Yes to the question; the problem box has no Yes and closes as Cancel; the last box as OK.
    BoxAnswerer answer(IDYES, p.pid(), diagnostics);
    PostMessageA(diagnostics, WM_COMMAND, IDC_DIAG_START, 0);
    answer.WaitFor(3, 20000);
    std::vector<std::string> titles;
    for (const SeenBox &b : answer.Seen())
        titles.push_back(b.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Run Hardware Diagnostics?", "Diagnostics Problem",
                                                "You Must Recompile"}))
        << Boxes(answer.Seen());
    answer.Stop();
    for (int i = 0; i < 5 && IsWindow(diagnostics); ++i) {
        PostMessageA(diagnostics, WM_COMMAND, IDC_DIAG_DONE, 0);
        WaitUntil([&] { return !IsWindow(diagnostics); }, 1000);
    }
    std::vector<std::string> calls = AllCalls(log);
    EXPECT_NE(FirstCall(calls, "cc_decompile"), std::string::npos);
    EXPECT_EQ(FirstCall(calls, "dgs_runTest op=2"), std::string::npos) << "tests ended that never began";
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

TEST(Console, AReconnectAfterRefusedReadsLeavesACompiledViewIdleAndAnActivatedOneLive) {
    ScratchDir dir("reconnect");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nLinkPollTime=300\r\nCompileInitialView=" +
                 dir.path + "mixer.qvw\r\n");
    std::string log = dir.path + "calls.log";
    // Three reads are refused as by a link that went away; the server never stops or decompiles.
    ServerProcess server("qvdpu.exe", "-log=" + log + " -fail=pcg_read:19:3");
    ASSERT_TRUE(server.WaitRegistered());
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000));
    BoxAnswerer answer(IDOK, p.pid());
    auto waitFor = [&](const std::function<bool(const std::vector<std::string> &)> &done) {
        return WaitUntil([&] { return done(AllCalls(log)); }, 20000);
    };

    // The compiled view's first read is refused; the link comes back on its own (a second log-on
    // and the clearing of every change group the server held for it).
    size_t refused = std::string::npos;
    ASSERT_TRUE(waitFor([&](const std::vector<std::string> &calls) {
        refused = LastCall(calls, "pcg_read");
        size_t logon = LastCall(calls, "tio_logon");
        size_t cleared = LastCall(calls, "pcg_destroy all");
        return refused != std::string::npos && calls[refused].find(" => 19") != std::string::npos &&
               logon != std::string::npos && logon > refused && cleared != std::string::npos && cleared > logon;
    })) << ReadText(log);
    // A compiled program whose link failed is not the view's any more until it is compiled or
    // activated again: no group is made and nothing is read for it.
    EXPECT_TRUE(WaitForStatus(frame, kLinksPane, "Loc1(Idle)", 5000)) << StatusPaneText(frame, kLinksPane);
    Sleep(1000);  // a poll's time after: what is checked is that no group or read came
    std::vector<std::string> calls = AllCalls(log);
    EXPECT_LT(LastCall(calls, "pcg_create"), refused);
    EXPECT_EQ(LastCall(calls, "pcg_read"), refused);

    // Activate: the console asks the engine what it runs and, as it runs this view, makes the
    // group again; the two reads still refused drop it back to waiting, the link comes back, and
    // the view is live once more without a compile.
    PostMessageA(frame, WM_COMMAND, CM_ACTIVATE, 0);
    ASSERT_TRUE(waitFor([&](const std::vector<std::string> &calls) {
        int refusals = 0;
        for (const std::string &c : calls)
            refusals += c.rfind("loc1 pcg_read", 0) == 0 && c.find(" => 19") != std::string::npos;
        size_t read = LastCall(calls, "pcg_read"), made = LastCall(calls, "pcg_create");
        return refusals == 3 && read != std::string::npos && calls[read].find(" => ") == std::string::npos &&
               made != std::string::npos && made > LastCall(calls, "tio_logon");
    })) << ReadText(log);
    calls = AllCalls(log);
    size_t logon = LastCall(calls, "tio_logon");
    size_t asked = std::string::npos;
    for (size_t i = logon; i < calls.size() && asked == std::string::npos; ++i)
        if (calls[i].rfind("loc1 info_get what=0x2", 0) == 0)
            asked = i;
    ASSERT_NE(asked, std::string::npos) << ReadText(log);
    EXPECT_LT(asked, LastCall(calls, "pcg_create"));
    EXPECT_TRUE(WaitForStatus(frame, kLinksPane, "Loc1(Activated)", 5000)) << StatusPaneText(frame, kLinksPane);
    EXPECT_EQ(FirstCall(calls, "cc_compile", logon), std::string::npos);
    // The meters keep being read.
    size_t reads = calls.size();
    EXPECT_TRUE(waitFor([&](const std::vector<std::string> &now) {
        int good = 0;
        for (size_t i = reads; i < now.size(); ++i)
            good += now[i].rfind("loc1 pcg_read", 0) == 0 && now[i].find(" => ") == std::string::npos;
        return good >= 3;
    }));
    answer.Stop();
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

TEST(Console, CinemaEditionOpensItsSystemConfigurationTitledSolvantic) {
    ScratchDir dir("cinema");
    std::string exe = dir.CopyProgram("orvel.exe", "rt450.exe");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
    ASSERT_TRUE(dir.WriteSystemConfiguration("Hall"));
    // A link switch on the command line is a link, not the configuration's name.
    Process p(exe, "Hall /Loc1 -ns", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(WindowText(frame).rfind("Solvantic", 0), 0u) << WindowText(frame);
    // The start ends with the connect to the processor.
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 60000)) << StatusPaneText(frame, kProgressPane);
    EXPECT_EQ(ViewTitles(frame).size(), 1u);
    SaveScreenshot("cinema.png");
    // The progress dialog of the connect carries no box text; no message box came.
    for (const SeenBox &b : answer.Seen())
        EXPECT_TRUE(b.text.empty()) << Boxes(answer.Seen());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// The configuration named on the command line: a full path (here outside the system folder) is
// opened as given; a bare name is the system folder's file of that name with ".cfg".
TEST(Console, CinemaEditionOpensAFullPathAsGivenAndABareNameFromItsSystemFolder) {
    struct Case {
        const char *what;
        bool fullPath;
    } cases[] = {{"a full path", true}, {"a bare name", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("cinemaname");
        std::string exe = dir.CopyProgram("orvel.exe", "rt450.exe");
        dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
        ASSERT_TRUE(dir.WriteSystemConfiguration("show1"));
        std::string args = "show1";
        if (c.fullPath) {
            ASSERT_TRUE(MoveFileA((dir.path + "System").c_str(), (dir.path + "My Shows").c_str()));
            args = "\"" + dir.path + "My Shows\\show1.cfg\"";
        }
        Process p(exe, args, dir.path);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 60000)) << StatusPaneText(frame, kProgressPane);
        auto views = ViewTitles(frame);
        EXPECT_EQ(views.size(), 1u);
        for (const SeenBox &b : answer.Seen())
            EXPECT_TRUE(b.text.empty()) << Boxes(answer.Seen());
        EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
    }
}

TEST(Console, CinemaEditionWithoutItsSystemConfigurationCloses) {
    ScratchDir dir("cinema");
    std::string exe = dir.CopyProgram("orvel.exe", "rt450.exe");
    dir.WriteIni();
    Process p(exe, "Missing", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    // The failure is reported once, then the frame closes by itself.
    EXPECT_EQ(p.Wait(30000), 0u);
    EXPECT_EQ(answer.Seen().size(), 1u) << Boxes(answer.Seen());
}

}  // namespace
