// The cinema edition as an operator starts it: rt450.exe opens its system configuration and
// connects to the stand-in server's processor; a processor that does not answer ends the
// connect with its failure box, and a connection that breaks is reported once.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

std::string Text(HWND w) {
    char buf[300] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

std::string Boxes(const std::vector<SeenBox> &seen) {
    std::string all;
    for (const SeenBox &b : seen)
        all += "[" + b.title + ": " + b.text + "] ";
    return all;
}

// The message boxes seen; the progress dialogs, which carry no box text, left out.
std::vector<SeenBox> MessageBoxes(BoxAnswerer &answer) {
    std::vector<SeenBox> out;
    for (const SeenBox &b : answer.Seen())
        if (!b.text.empty())
            out.push_back(b);
    return out;
}

bool WaitForBox(BoxAnswerer &answer, int ms) {
    for (int waited = 0; waited < ms && MessageBoxes(answer).empty(); waited += 50)
        Sleep(50);
    return !MessageBoxes(answer).empty();
}

// The title of the configuration's window in the frame.
std::string ViewTitle(HWND frame) {
    HWND client = Process::FindChild(frame, "MDIClient");
    HWND w = client ? GetWindow(client, GW_CHILD) : nullptr;
    return w ? Text(w) : std::string();
}

// A scratch installation of the cinema edition: the system configuration, its factory
// settings and the processor's port.
struct Installation {
    Installation() : dir("cinema_e2e") {
        exe = dir.CopyProgram("orvel.exe", "rt450.exe");
        ini = dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
        ok = dir.WriteSystemConfiguration("RT450");
    }
    ScratchDir dir;
    std::string exe, ini;
    bool ok = false;
};

// The stand-in server started ahead of the console, with switches for its processor.
struct StandIn {
    explicit StandIn(const std::string &switches, const std::string &dir)
        : process(BinDirectory() + "qvdpu.exe", switches, dir) {
        for (int i = 0; i < 300 && !FindWindowA("DPUmainWindow", nullptr); ++i)
            Sleep(50);
    }
    ~StandIn() {
        if (HWND w = FindWindowA("DPUmainWindow", nullptr))
            PostMessageA(w, WM_CLOSE, 0, 0);
        process.Wait(10000);
    }
    Process process;
};

TEST(Cinema, StartsOpensItsSystemConfigurationAndConnects) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    StandIn server("", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(WaitForStatus(frame, 1, "Connected", 60000)) << StatusPaneText(frame, 1) << Boxes(answer.Seen());
    EXPECT_EQ(ViewTitle(frame), "RT450 - no name");
    SaveScreenshot("cinema_connected.png");
    EXPECT_TRUE(MessageBoxes(answer).empty()) << Boxes(answer.Seen());
    // The connect put the settings into the processor without storing them: leaving asks.
    BoxAnswerer leave(IDNO, p.pid());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
    ASSERT_FALSE(leave.Seen().empty());
    EXPECT_EQ(leave.Seen()[0].title, "Save Settings Before Closing?");
}

TEST(Cinema, AProcessorThatStopsAnsweringEndsConnectWithItsBox) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    // The processor answers the port check's probe (three calls), then falls silent.
    StandIn server("-rt450=silent:3", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForBox(answer, 60000));
    std::vector<SeenBox> seen = MessageBoxes(answer);
    ASSERT_EQ(seen.size(), 1u) << Boxes(seen);
    EXPECT_EQ(seen[0].title, "Connect To Processor Failed");
    EXPECT_EQ(seen[0].text, "Connect To Processor failed: Port timeout.");
    EXPECT_NE(StatusPaneText(frame, 1), "Connected");
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

TEST(Cinema, ABrokenConnectionIsReportedOnce) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    StandIn server("-rt450=drop:3", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForBox(answer, 60000));
    // The polls that follow find the configuration off line and ask nothing more.
    Sleep(2000);
    std::vector<SeenBox> seen = MessageBoxes(answer);
    ASSERT_EQ(seen.size(), 1u) << Boxes(seen);
    EXPECT_EQ(seen[0].title, "Connection Broken");
    EXPECT_TRUE(WaitForStatus(frame, 1, "Not connected", 5000)) << StatusPaneText(frame, 1);
    BoxAnswerer leave(IDNO, p.pid());  // the settings the connect sent were never stored
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace
