// The cinema edition as an operator starts it: rt450.exe opens its system configuration and
// connects to the stand-in server's processor; a processor that does not answer ends the
// connect with its failure box, and a connection that breaks is reported once.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "foundation/helpwin_win.h"
#include "qv/zipkit.h"
#include "resources/cinema_ids.h"
#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

// The message boxes seen; the progress dialogs, which carry no box text, left out.
std::vector<SeenBox> MessageBoxes(BoxAnswerer &answer) {
    std::vector<SeenBox> out;
    for (const SeenBox &b : answer.Seen())
        if (!b.text.empty())
            out.push_back(b);
    return out;
}

bool WaitForBox(BoxAnswerer &answer, int ms) {
    return WaitUntil([&] { return !MessageBoxes(answer).empty(); }, ms);
}

// The title of the configuration's window in the frame.
std::string ViewTitle(HWND frame) {
    HWND client = Process::FindChild(frame, "MDIClient");
    HWND w = client ? GetWindow(client, GW_CHILD) : nullptr;
    return w ? WindowText(w) : std::string();
}

// The lines of the stand-in's call log.
std::vector<std::string> Calls(const std::string &log) {
    std::ifstream in(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);)
        calls.push_back(line);
    return calls;
}

// Where each call begins in the log after `from`, in the given order; npos for the first that
// does not come. A call is "<name> <arguments it begins with>".
size_t NextCall(const std::vector<std::string> &calls, const std::string &call, size_t from) {
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].find(" " + call) != std::string::npos)
            return i;
    return std::string::npos;
}

// The first of the calls that is missing from the log in that order, or "".
std::string MissingInOrder(const std::vector<std::string> &calls, const std::vector<std::string> &order,
                           size_t *end = nullptr) {
    size_t at = 0;
    for (const std::string &call : order) {
        at = NextCall(calls, call, at);
        if (at == std::string::npos)
            return call;
        ++at;
    }
    if (end)
        *end = at;
    return std::string();
}

std::string Joined(const std::vector<std::string> &calls) {
    std::string all;
    for (const std::string &c : calls)
        all += c + "\n";
    return all;
}

// The compile of the system configuration, then the processor connected and put on line.
const std::vector<std::string> kCompileThenConnect = {
    "info_get what=0x100",  // lock
    "pcg_destroy",          "cc_decompile", "cc_createAlg", "cc_compile mode=0",
    "prm_setstring",  // the control values
    "cc_start",             "prm_getvalue",  // all mute
    "info_get what=0x200",  // unlock
    "pcg_create",           "devctl device=1 op=11",  // connect
    "devctl device=3 op=3",                           // on line
};

// Drags the mixer's left fader as the run command does, once the frame says "Connected".
bool MoveAControl(const std::string &dir) {
    Process drag(BinDir() + "samplemove.exe", "", dir);
    return drag.ok() && drag.Wait(90000) == 0;
}

// After `from`, the live writes of the log and whether each was answered without an error.
std::vector<std::string> LiveWrites(const std::vector<std::string> &calls, size_t from) {
    std::vector<std::string> writes;
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].find(" prm_setvalue ") != std::string::npos || calls[i].find(" prm_setstring ") != std::string::npos)
            writes.push_back(calls[i]);
    return writes;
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
        : process(BinDir() + "qvdpu.exe", switches, dir) {
        WaitUntil([] { return FindWindowA("DPUmainWindow", nullptr) != nullptr; }, 15000);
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
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 60000))
        << StatusPaneText(frame, kProgressPane) << Boxes(answer.Seen());
    EXPECT_EQ(ViewTitle(frame), "RT450 - no name");
    SaveScreenshot("cinema_connected.png");
    EXPECT_TRUE(MessageBoxes(answer).empty()) << Boxes(answer.Seen());
    // The connect put the settings into the processor without storing them: leaving asks.
    std::vector<SeenBox> asked;
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer, &asked), 0u);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].title, "Save Settings Before Closing?");
}

// The start's connect compiles the system configuration for real, so the controls are live:
// a fader moved afterwards reaches the stand-in and is answered without an error.
TEST(Cinema, ConnectCompilesTheConfigurationAndItsControlsAreLive) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    std::string log = inst.dir.path + "calls.log";
    // The engine's compile takes a while, so the dialog can be read meanwhile.
    StandIn server("-log=\"" + log + "\" -busy=compile:1500", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    // While the engine compiles, the connect's progress dialog shows the step "Compiling".
    std::set<std::string> stepsWhileCompiling;
    // Looked at until connected: the step shows only while the engine compiles.
    WaitUntil([&] {
        std::vector<std::string> sofar = Calls(log);
        size_t compiling = NextCall(sofar, "cc_compile mode=0", 0);
        HWND dialog = FindWindowA("#32770", "Connect To Processor");
        if (dialog && compiling != std::string::npos && NextCall(sofar, "cc_start", compiling) == std::string::npos) {
            char step[100] = "";
            GetDlgItemTextA(dialog, IDC_CINEMA_STEP_LINE, step, sizeof step);
            stepsWhileCompiling.insert(step);
        }
        return StatusPaneText(frame, kProgressPane) == "Connected";
    }, 30000);
    ASSERT_EQ(StatusPaneText(frame, kProgressPane), "Connected") << Boxes(answer.Seen());
    EXPECT_EQ(stepsWhileCompiling, std::set<std::string>{"Status: Compiling"});
    std::vector<std::string> calls = Calls(log);
    size_t connected = 0;
    EXPECT_EQ(MissingInOrder(calls, kCompileThenConnect, &connected), "") << Joined(calls);
    for (size_t i = 0; i < connected; ++i)
        EXPECT_EQ(calls[i].find(" => "), std::string::npos) << calls[i];

    ASSERT_TRUE(MoveAControl(inst.dir.path));
    std::vector<std::string> writes;
    WaitUntil([&] { return !(writes = LiveWrites(Calls(log), connected)).empty(); }, 5000);
    ASSERT_FALSE(writes.empty()) << Joined(Calls(log));
    for (const std::string &w : writes)
        EXPECT_EQ(w.find(" => "), std::string::npos) << w;
    EXPECT_TRUE(MessageBoxes(answer).empty()) << Boxes(answer.Seen());
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
}

// A compile that fails ends the connect with its box; the processor is left alone apart from
// the quiet off-line and disconnect calls.
TEST(Cinema, AFailedCompileEndsConnectWithItsBox) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    std::string log = inst.dir.path + "calls.log";
    StandIn server("-log=\"" + log + "\" -compileerror=259", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForBox(answer, 60000));
    std::vector<SeenBox> seen = MessageBoxes(answer);
    ASSERT_EQ(seen.size(), 1u) << Boxes(seen);
    EXPECT_EQ(seen[0].title, "Connect To Processor Failed");
    EXPECT_EQ(seen[0].text, "Connect To Processor failed: Could not compile the configuration.");
    EXPECT_NE(StatusPaneText(frame, kProgressPane), "Connected");
    std::vector<std::string> calls = Calls(log);
    size_t compiled = 0;
    ASSERT_EQ(MissingInOrder(calls, {"cc_compile mode=0", "info_get what=0x200"}, &compiled), "") << Joined(calls);
    std::vector<std::string> processor;
    for (size_t i = compiled; i < calls.size(); ++i)
        if (calls[i].find(" devctl device=1 ") != std::string::npos || calls[i].find(" devctl device=3 ") != std::string::npos)
            processor.push_back(calls[i].substr(calls[i].find("devctl"), 22));
    EXPECT_EQ(processor, (std::vector<std::string>{"devctl device=3 op=4 i", "devctl device=1 op=12 "}))
        << Joined(calls);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

// Open Settings of a file that carries the system configuration and factory settings besides
// a preset: refused with its box, and the system folder stays as it was.
TEST(Cinema, OpenSettingsNeverReplacesTheSystemFiles) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    StandIn server("", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
    const std::string system = inst.dir.path + "System\\";
    std::string junk = inst.dir.WriteFile("junk.txt", "not what the system needs");
    std::string hostile = inst.dir.path + "hostile.scn";
    ASSERT_EQ(CreateZipArchive(hostile, {{junk, "RT450.00p"}, {junk, "RT450.cfg"}, {junk, "RT450.def"}}),
              ZipStatus::Ok);
    std::vector<std::pair<std::string, std::string>> before;
    for (const char *name : {"RT450.cfg", "RT450.def", "RT450.00p", "RT450.00s"})
        before.push_back({name, ReadText(system + name)});

    // Open Settings, chosen from the frame's menu: the frame hands it to the configuration's
    // window.
    HWND view = ActiveView(frame);
    ASSERT_NE(view, nullptr);
    PostMessageA(frame, WM_COMMAND, CM_CINEMA_OPEN, 0);
    ASSERT_TRUE(AnswerFileDialog("Open Settings", hostile));
    BoxAnswerer answer(IDOK, p.pid());
    ASSERT_TRUE(WaitForBox(answer, 30000));
    std::vector<SeenBox> seen = MessageBoxes(answer);
    ASSERT_EQ(seen.size(), 1u) << Boxes(seen);
    EXPECT_EQ(seen[0].title, "Open Settings Failed");
    EXPECT_EQ(seen[0].text,
              "Open Settings failed: The file contains RT450.cfg, which is not a settings file of the RT450 program.");
    for (const auto &f : before)
        EXPECT_EQ(ReadText(system + f.first), f.second) << f.first;
    EXPECT_EQ(ViewTitle(frame), "RT450 - no name");
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
}

// Save As from the menu, a plain name typed: the settings land in the settings folder, which
// the console makes when the installation has none, with no box on the way.
TEST(Cinema, SaveAsOfAPlainNameWritesIntoUserFilesTheFirstTime) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    const std::string folder = inst.dir.path + "User Files\\", saved = folder + "mine.scn";
    ASSERT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    StandIn server("", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
    PostMessageA(frame, WM_COMMAND, CM_SAVE_TO_FILE_AS, 0);
    ASSERT_TRUE(AnswerFileDialog("Save Settings To File", "mine"));
    BoxAnswerer answer(IDOK, p.pid());
    // Written to its end; a box of the save would follow at once.
    EXPECT_TRUE(WaitFileSteady(saved, 30000, 500));
    EXPECT_TRUE(MessageBoxes(answer).empty()) << Boxes(answer.Seen());
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
    DeleteFileA(saved.c_str());
    RemoveDirectoryA(folder.c_str());
}

// Save Settings To File onto a write-protected archive, chosen in the file dialog: refused with
// the reason, and the archive keeps its bytes and stays write-protected.
TEST(Cinema, SaveSettingsOntoAWriteProtectedArchiveIsRefusedAndKeepsIt) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    const std::string archive = inst.dir.WriteFile("arch.scn", "the operator's archive, kept read-only");
    ASSERT_TRUE(SetFileAttributesA(archive.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadText(archive);
    StandIn server("", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
    PostMessageA(frame, WM_COMMAND, CM_SAVE_TO_FILE_AS, 0);
    HWND chooser = WaitForTopWindow(p.pid(), "#32770", "Save Settings To File", 20000);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(AnswerFileDialog("Save Settings To File", archive));
    // Yes to the dialog's question whether to replace it; the refusal's box is closed. The file
    // dialog under the question is left alone, as a person cannot reach it.
    BoxAnswerer answer(IDYES, p.pid(), chooser);
    ASSERT_TRUE(WaitForBox(answer, 30000));
    WaitUntil([&] {
        for (const SeenBox &b : MessageBoxes(answer))
            if (b.text.find("write protected") != std::string::npos)
                return true;
        return false;
    });
    std::string refusal;
    for (const SeenBox &b : MessageBoxes(answer))
        if (b.text.find("write protected") != std::string::npos)
            refusal = b.text;
    EXPECT_NE(refusal.find("The file " + archive + " is write protected"), std::string::npos) << Boxes(answer.Seen());
    EXPECT_EQ(ReadText(archive), before);
    EXPECT_NE(GetFileAttributesA(archive.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
    SetFileAttributesA(archive.c_str(), FILE_ATTRIBUTE_NORMAL);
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
    EXPECT_NE(StatusPaneText(frame, kProgressPane), "Connected");
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

TEST(Cinema, ABrokenConnectionIsReportedOnce) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    const std::string log = inst.dir.path + "calls.log";
    StandIn server("-rt450=drop:3 -log=\"" + log + "\"", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForBox(answer, 60000));
    // The polls that follow find the configuration off line and ask nothing more: what is
    // checked is that no box came in a few of them (one a poll raised is up before the next
    // poll reads the status).
    const size_t atBox = Calls(log).size();
    auto polls = [&] {
        std::vector<std::string> calls = Calls(log);
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(atBox, calls.size())));
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string &c) { return c.find(" info_getStatus") != std::string::npos; });
    };
    EXPECT_TRUE(WaitUntil([&] { return polls() >= 4; }, 20000, 50)) << Joined(Calls(log));
    std::vector<SeenBox> seen = MessageBoxes(answer);
    ASSERT_EQ(seen.size(), 1u) << Boxes(seen);
    EXPECT_EQ(seen[0].title, "Connection Broken");
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Not connected", 5000)) << StatusPaneText(frame, kProgressPane);
    // the settings the connect sent were never stored
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
}

// Connected, disconnected (the settings not saved), then the server replaced between two of the
// console's calls by one that dies in its compile, and Connect To Processor at once: the engine
// holds no compile of ours, so the connect compiles for real and fails with its box.
TEST(Cinema, AConnectToAServerReplacedSinceTheCompileCompilesAgain) {
    for (bool kill : {true, false}) {
        const char *how = kill ? "killed" : "closed";
        Installation inst;
        ASSERT_TRUE(inst.ok);
        auto server = std::make_unique<ServerProcess>("qvdpu.exe", "");
        ASSERT_NE(server->WaitRegistered(), nullptr);
        Process p(inst.exe, "", inst.dir.path);
        ASSERT_TRUE(p.ok());
        HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
        ASSERT_NE(frame, nullptr);
        {
            BoxAnswerer answer(IDOK, p.pid());
            ASSERT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 60000))
                << StatusPaneText(frame, kProgressPane) << Boxes(answer.Seen());
        }
        {
            BoxAnswerer no(IDNO, p.pid());
            PostMessageA(frame, WM_COMMAND, CM_DISCONNECT_FROM_PROCESSOR, 0);
            ASSERT_TRUE(WaitForStatus(frame, kProgressPane, "Not connected", 20000))
                << StatusPaneText(frame, kProgressPane) << Boxes(no.Seen());
        }
        const std::string log = inst.dir.path + "calls.log";
        {
            HeldProcess hold(p.pid());
            ASSERT_GT(hold.held(), 0u);
            HANDLE old = RegisteredServerProcess(0);
            ASSERT_NE(old, nullptr);
            if (kill)
                TerminateProcess(old, 9);
            else
                server->Close();
            EXPECT_EQ(WaitForSingleObject(old, 10000), WAIT_OBJECT_0) << how;
            CloseHandle(old);
            server = std::make_unique<ServerProcess>("qvdpu.exe", "-die=cc_compile -log=\"" + log + "\"");
            ASSERT_NE(server->WaitRegistered(), nullptr) << how;
            PostMessageA(frame, WM_COMMAND, CM_CONNECT_TO_PROCESSOR, 0);
        }
        BoxAnswerer answer(IDOK, p.pid());
        ASSERT_TRUE(WaitForBox(answer, 60000))
            << how << ": " << StatusPaneText(frame, kProgressPane) << "\n" << Joined(Calls(log));
        std::vector<SeenBox> seen = MessageBoxes(answer);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].title, "Connect To Processor Failed") << how << ": " << Boxes(seen);
        EXPECT_NE(StatusPaneText(frame, kProgressPane), "Connected") << how;
        const std::vector<std::string> calls = Calls(log);
        EXPECT_EQ(MissingInOrder(calls, {"tio_logon", "cc_compile mode=0"}), "") << how << ":\n" << Joined(calls);
        EXPECT_NE(Joined(calls).find("=> died"), std::string::npos) << how << ":\n" << Joined(calls);
        EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u) << how;
    }
}

const char kSavedToProcessorText[] = "The settings have been successfully saved to the processor.";

// The configuration's window as it shows on the screen: the pixels of its client area.
std::vector<uint32_t> ViewPixels(HWND view) {
    RECT r{};
    GetClientRect(view, &r);
    POINT at{0, 0};
    ClientToScreen(view, &at);
    ScreenPixels shot;
    SaveScreenshot("", &shot);
    std::vector<uint32_t> pixels;
    for (int y = at.y; y < at.y + r.bottom; ++y)
        for (int x = at.x; x < at.x + r.right; ++x)
            pixels.push_back(shot.At(x, y));
    return pixels;
}

size_t CountCalls(const std::string &log, const std::string &call) {
    std::vector<std::string> calls = Calls(log);
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string &c) {
        return c.find(" " + call) != std::string::npos;
    }));
}

// Disconnect From Processor from the frame's menu, the offer to store the settings declined.
bool DisconnectDeclining(Process &p, HWND frame) {
    BoxAnswerer no(IDNO, p.pid());
    PostMessageA(frame, WM_COMMAND, CM_DISCONNECT_FROM_PROCESSOR, 0);
    return WaitForStatus(frame, kProgressPane, "Not connected", 20000);
}

// The meters and LEDs show the processor's signals: they move while it is connected and come to
// rest once it is disconnected, while the console still reads the engine at every poll.
TEST(Cinema, TheMetersAndLedsRestOnceDisconnected) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    const std::string log = inst.dir.path + "calls.log";
    StandIn server("-log=\"" + log + "\"", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view, 60000, "Connected"));
    // What the window shows after the console has read the engine `polls` more times.
    auto afterPolls = [&](size_t polls) {
        const size_t from = CountCalls(log, "pcg_read");
        EXPECT_TRUE(WaitUntil([&] { return CountCalls(log, "pcg_read") >= from + polls; }, 20000, 50));
        WaitDrawn(view);
        return ViewPixels(view);
    };
    std::vector<uint32_t> first = afterPolls(2);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(afterPolls(10) != first) << "connected, the meters and LEDs move";
    ASSERT_TRUE(DisconnectDeclining(p, frame)) << StatusPaneText(frame, kProgressPane);
    std::vector<uint32_t> resting = afterPolls(5);
    EXPECT_TRUE(afterPolls(12) == resting) << "not connected, the meters and LEDs keep still";
    SaveScreenshot("cinema_disconnected.png");
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

// Save To Processor is there while disconnected, as Ctrl+S: it saves the settings to a file
// first (the Save As dialog for one that has none), then connects and stores them.
TEST(Cinema, CtrlSWhileDisconnectedSavesToAFileThenConnectsAndStores) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    const std::string log = inst.dir.path + "calls.log", saved = inst.dir.path + "User Files\\mine.scn";
    StandIn server("-log=\"" + log + "\"", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view, 60000, "Connected"));
    ASSERT_TRUE(DisconnectDeclining(p, frame)) << StatusPaneText(frame, kProgressPane);
    const size_t disconnected = Calls(log).size();
    SetForegroundWindow(frame);
    SetFocus(view);
    Send(Chord({VK_CONTROL}, 'S'), 0);
    ASSERT_TRUE(AnswerFileDialog("Save Settings To File", "mine"));
    BoxAnswerer answer(IDOK, p.pid());
    ASSERT_TRUE(WaitUntil([&] { return !MessageBoxes(answer).empty(); }, 30000)) << Joined(Calls(log));
    std::vector<SeenBox> seen = MessageBoxes(answer);
    ASSERT_EQ(seen.size(), 1u) << Boxes(seen);
    EXPECT_EQ(seen[0].title, "Save To Processor Succeeded");
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 5000)) << StatusPaneText(frame, kProgressPane);
    EXPECT_NE(GetFileAttributesA(saved.c_str()), INVALID_FILE_ATTRIBUTES);
    std::vector<std::string> calls = Calls(log);
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(disconnected));
    EXPECT_EQ(MissingInOrder(calls, {"devctl device=2 op=1",  // the preset saved, packed into the file
                                     "devctl device=1 op=11", "devctl device=3 op=3",  // connected, on line
                                     "devctl device=1 op=9", "devctl device=3 op=6"}),  // stored, bootable
              "")
        << Joined(calls);
    EXPECT_EQ(ViewTitle(frame), "RT450 - mine.scn");
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
    DeleteFileA(saved.c_str());
    RemoveDirectoryA((inst.dir.path + "User Files").c_str());
}

// The Continue/Cancel/Exit question of a connect, not its progress dialog of the same title.
HWND ConnectQuestion(DWORD pid) {
    for (HWND w : TopWindowsOf(pid, "#32770", "Connect To Processor"))
        if (GetDlgItem(w, IDC_CINEMA_EXIT))
            return w;
    return nullptr;
}

// The processor gives settings back only once Save To Processor stored some: a connect after a
// plain disconnect finds none and asks whether to set it up from the defaults (Cancel stays off
// line); after a Save To Processor the connect reads them back without a question.
TEST(Cinema, AConnectAfterADisconnectReadsBackOnlyWhatWasStored) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored first" : "never stored");
        Installation inst;
        ASSERT_TRUE(inst.ok);
        const std::string saved = inst.dir.path + "User Files\\kept.scn";
        StandIn server("", inst.dir.path);
        Process p(inst.exe, "", inst.dir.path);
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
        if (stored) {
            PostMessageA(frame, WM_COMMAND, CM_SAVE_TO_PROCESSOR, 0);
            ASSERT_TRUE(AnswerFileDialog("Save Settings To File", "kept"));
            BoxAnswerer ok(IDOK, p.pid());
            EXPECT_TRUE(WaitUntil([&] {
                for (const SeenBox &b : MessageBoxes(ok))
                    if (b.title == "Save To Processor Succeeded" && b.text == kSavedToProcessorText)
                        return true;
                return false;
            }, 30000)) << Boxes(ok.Seen());
        }
        ASSERT_TRUE(DisconnectDeclining(p, frame)) << StatusPaneText(frame, kProgressPane);
        BoxAnswerer answer(IDOK, p.pid());
        PostMessageA(frame, WM_COMMAND, CM_CONNECT_TO_PROCESSOR, 0);
        HWND question = nullptr;
        WaitUntil([&] { return (question = ConnectQuestion(p.pid())) || StatusPaneText(frame, kProgressPane) == "Connected"; }, 30000);
        if (stored) {
            EXPECT_EQ(question, nullptr);
            EXPECT_EQ(StatusPaneText(frame, kProgressPane), "Connected");
        } else {
            ASSERT_NE(question, nullptr) << StatusPaneText(frame, kProgressPane);
            char text[1024] = "";
            GetDlgItemTextA(question, IDC_CINEMA_MESSAGE, text, sizeof text);
            EXPECT_NE(std::string(text).find("The processor does not have a settings file to upload"), std::string::npos)
                << text;
            PostMessageA(question, WM_COMMAND, IDC_CINEMA_CANCEL, 0);  // work off line
            EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Not connected", 20000))
                << StatusPaneText(frame, kProgressPane);
        }
        EXPECT_TRUE(MessageBoxes(answer).empty()) << Boxes(answer.Seen());
        EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
        DeleteFileA(saved.c_str());
        RemoveDirectoryA((inst.dir.path + "User Files").c_str());
    }
}

// Help, Contents of the cinema edition opens its own topic, not the console's Welcome.
TEST(Cinema, HelpContentsOpensTheCinemaTopic) {
    Installation inst;
    ASSERT_TRUE(inst.ok);
    inst.dir.CopyProgram("rt450.hlp", "rt450.hlp");
    StandIn server("", inst.dir.path);
    Process p(inst.exe, "", inst.dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
    PostMessageA(frame, WM_COMMAND, CM_HELP_CONTENTS, 0);
    HWND help = WaitForTopWindow(p.pid(), "QvHelpWindow", nullptr, 10000);
    ASSERT_NE(help, nullptr);
    auto title = [help] {
        char buf[200] = "";
        SendMessageA(GetDlgItem(help, kHelpTopicTitle), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
        return std::string(buf);
    };
    EXPECT_TRUE(WaitUntil([&] { return title() == "The Cinema Edition"; }, 5000)) << title();
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

// The close prompt's answers have access keys: a key pressed in the prompt answers it as its
// button does. The start's connect left settings that were never stored, so closing asks.
TEST(Cinema, TheClosePromptsAnswersHaveAccessKeys) {
    struct Case {
        char key;
        bool savesFile, storesInProcessor;
    } cases[] = {
        {'N', false, false},  // No: leaves without saving
        {'F', true, false},   // Yes, Save To File
        {'P', true, true},    // Yes, Save To Processor: the file, then the processor
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.key));
        Installation inst;
        ASSERT_TRUE(inst.ok);
        const std::string log = inst.dir.path + "calls.log", saved = inst.dir.path + "User Files\\closing.scn";
        StandIn server("-log=\"" + log + "\"", inst.dir.path);
        Process p(inst.exe, "", inst.dir.path);
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame, nullptr, 60000, "Connected"));
        const size_t connected = Calls(log).size();
        PostMessageA(frame, WM_CLOSE, 0, 0);
        HWND prompt = WaitForTopWindow(p.pid(), "#32770", "Save Settings Before Closing?", 10000);
        ASSERT_NE(prompt, nullptr);
        WaitDrawn(prompt);
        SetForegroundWindow(prompt);
        Send({Key(static_cast<WORD>(c.key), false), Key(static_cast<WORD>(c.key), true)}, 0);
        if (c.savesFile)
            ASSERT_TRUE(AnswerFileDialog("Save Settings To File", "closing"));
        BoxAnswerer answer(IDOK, p.pid());
        EXPECT_EQ(p.Wait(30000), 0u) << Boxes(answer.Seen());
        EXPECT_EQ(GetFileAttributesA(saved.c_str()) != INVALID_FILE_ATTRIBUTES, c.savesFile);
        std::vector<std::string> calls = Calls(log);
        calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(std::min(connected, calls.size())));
        EXPECT_EQ(NextCall(calls, "devctl device=1 op=9", 0) != std::string::npos, c.storesInProcessor) << Joined(calls);
        DeleteFileA(saved.c_str());
        RemoveDirectoryA((inst.dir.path + "User Files").c_str());
    }
}

}  // namespace

namespace {

// The run command's cinema installation: tests/e2e/runfolder_test.sh has the script make a
// clean run folder and names it in QV_RUN_FOLDER. Its start connects without any dialog, and a
// fader moved as the run command moves it reaches the stand-in without an error.
TEST(RunFolder, TheCinemaEditionConnectsWithoutADialogAndItsControlsAreLive) {
    const char *folder = std::getenv("QV_RUN_FOLDER");
    if (!folder || !*folder)
        GTEST_SKIP() << "run by tests/e2e/runfolder_test.sh";
    std::string dir = folder;
    if (dir.back() != '\\')
        dir += '\\';
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string log = std::string(temp) + "qv-runfolder-" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(log.c_str());
    {
        StandIn server("-log=\"" + log + "\"", dir);
        Process p(dir + "rt450.exe", "", dir);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 60000))
            << StatusPaneText(frame, kProgressPane) << Boxes(answer.Seen());
        // No box and no dialog but the connect's own progress dialog.
        for (const SeenBox &b : answer.Seen())
            EXPECT_EQ(b.title, "Connect To Processor") << Boxes(answer.Seen());
        std::vector<std::string> calls = Calls(log);
        size_t connected = 0;
        EXPECT_EQ(MissingInOrder(calls, kCompileThenConnect, &connected), "") << Joined(calls);
        ASSERT_TRUE(MoveAControl(dir));
        std::vector<std::string> writes;
        WaitUntil([&] { return !(writes = LiveWrites(Calls(log), connected)).empty(); }, 5000);
        ASSERT_FALSE(writes.empty()) << Joined(Calls(log));
        for (const std::string &w : writes)
            EXPECT_EQ(w.find(" => "), std::string::npos) << w;
        EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
    }
    DeleteFileA(log.c_str());
}

}  // namespace
