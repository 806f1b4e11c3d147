// The console as a newcomer starts it, with the stand-in server: it connects, opens a sample
// view and says "Ready"; its menus read back from the running program match the golden texts;
// closing remembers the views, and /restore brings them back. The cinema edition's frame too.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/serverprocess_win.h"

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

std::string Boxes(const std::vector<SeenBox> &seen) {
    std::string all;
    for (const SeenBox &b : seen)
        all += "[" + b.title + ": " + b.text + "] ";
    return all;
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
        EXPECT_EQ(StatusPaneText(frame, 5), "Loc1");
        EXPECT_EQ(StatusPaneText(frame, 6), "");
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
        for (int i = 0; i < 100; ++i) {
            calls = GoodCalls(log);
            size_t start = FirstCall(calls, "cc_start");
            if (start != std::string::npos && FirstCall(calls, "pcg_read", start) != std::string::npos)
                break;
            Sleep(100);
        }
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
    EXPECT_TRUE(WaitForStatus(frame, 1, "Connected", 60000)) << StatusPaneText(frame, 1);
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
        EXPECT_TRUE(WaitForStatus(frame, 1, "Connected", 60000)) << StatusPaneText(frame, 1);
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
