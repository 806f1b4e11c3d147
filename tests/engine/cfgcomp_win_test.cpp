// The compile against the stand-in server in a process of its own, shown in the compile status
// box as a person sees it: the lines are read from the box, OK and Cancel are pressed on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "document/config.h"
#include "document/qvwfile.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/dpustub.h"
#include "resources/dialog_ids.h"
#include "samples/sampleviews.h"
#include "tests/document/nullviewwindow.h"
#include "tests/engine/enginefixture.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/nullconfigshell.h"
#include "tests/support/wait_win.h"

namespace {

// Carries the caption into the window enumeration and the match back out through its single
// argument; window stays null when nothing matches.
struct Found {
    const char *caption;
    HWND window = nullptr;
};

HWND FindBox(const char *caption) {
    Found f{caption};
    EnumWindows(
        [](HWND w, LPARAM arg) -> BOOL {
            Found &f = *reinterpret_cast<Found *>(arg);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char text[128] = {};
            GetWindowTextA(w, text, sizeof text);
            // A window of another process, or a hidden one, may bear the same caption, so both are
            // ruled out before the text counts. Returning FALSE ends the search at the first
            // match.
            if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::string(text) == f.caption) {
                f.window = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    return f.window;
}

std::string Line(HWND box, int n) {
    char text[256] = {};
    // Relies on the line controls having consecutive ids from IDC_STATBOX_LINE0. Text past 255
    // characters is cut.
    GetDlgItemTextA(box, IDC_STATBOX_LINE0 + n, text, sizeof text);
    return text;
}

std::vector<std::string> Lines(HWND box) {
    std::vector<std::string> lines;
    for (int n = 0; n < 16; ++n)
        lines.push_back(Line(box, n));
    return lines;
}

// A box without an OK button answers false too, since a null window is not visible.
bool OkShown(HWND box) { return IsWindowVisible(GetDlgItem(box, IDOK)) != FALSE; }

// A person at the screen: waits for the box, does what the test says while it is up, reads its
// lines once OK is offered, takes a picture and presses OK.
class Person {
public:
    // The watching runs on its own thread, because the test's thread is held by the box until it
    // closes. during is called on that thread, and the pointers are copied, not the strings, so
    // captions and file names must outlive it. If no box appears within 30000 ms, lines stays
    // empty and done false.
    Person(const char *caption, std::function<void(HWND)> during = nullptr, const char *shot = nullptr)
        : thread_([=] {
              HWND box = nullptr;
              if (!WaitUntil([&] { return (box = FindBox(caption)) != nullptr; }, 30000))
                  return;
              if (during)
                  during(box);
              WaitUntil([&] { return OkShown(box); }, 30000);
              // The lines must be stored before OK is posted: the post lets the test's thread go
              // on, and it then reads them. Posting, unlike sending, does not wait for the box to
              // act.
              lines = Lines(box);
              if (shot)
                  SaveScreenshot(shot);
              PostMessageA(box, WM_COMMAND, IDOK, 0);
              done = true;
          }) {}
    // Joining here keeps the thread from outliving whatever during refers to, and makes what it
    // wrote ready to read after the block.
    ~Person() { thread_.join(); }
    std::vector<std::string> lines;
    std::atomic<bool> done{false};

private:
    // Declared last, so lines and done exist before the thread starts to use them.
    std::thread thread_;
};

// The lines of the box that `act` raises, as a person read them before pressing OK.
std::vector<std::string> LinesOfBox(const char *caption, const char *shot, const std::function<void()> &act) {
    // The watcher starts before act raises the box. act must not return before the box is closed,
    // or the lines would be read too early.
    Person person(caption, nullptr, shot);
    act();
    return person.lines;
}

class StandInCompile : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base fixture, so that its platform and timer do not stay in force: the
        // server is a real process here and keeps real time.
        SetDpuPlatform(nullptr);
        SetPollTimerBackend(nullptr);
        StartSampleClasses();
        SetConfigShell(&shell);
        SetConfigEngine(&GetDpuConfigEngine());
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path = std::string(temp) + "qvcompile_mixer.qvw";
    }
    // The order runs from user to used: the configuration, the links it talks over, then the
    // server process.
    void TearDown() override {
        config.reset();
        CloseDpuLinks();
        server.reset();
        SetConfigEngine(nullptr);
        SetConfigShell(nullptr);
        StopSampleClasses();
        DeleteFileA(path.c_str());
        EngineTest::TearDown();
    }
    void Start(const std::string &switches) {
        server = std::make_unique<ServerProcess>("qvdpu.exe", switches);
        // The links are opened only once the server has registered, as there would be nothing to
        // connect to before. The last assertion makes sure the configuration did get link A.
        ASSERT_NE(server->WaitRegistered(), nullptr);
        OpenDpuLinksFrom("/loc1");
        ASSERT_TRUE(SaveViewFile(path, BuildMixerView().get()));
        config = std::make_unique<QvConfig>(path);
        ASSERT_TRUE(config->Open());
        ASSERT_NE(config->Engine().linkA, nullptr);
    }

    NullConfigShell shell;
    std::string path;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<QvConfig> config;
};

TEST_F(StandInCompile, ASampleViewCompilesAndTheResultsShowTheSameLines) {
    Start("-busy=compile:400");
    std::vector<std::string> shown =
        LinesOfBox("Compiling Configuration", "compile_successful.bmp", [&] { CompileConfig(*config); });
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown[0], "Compile successful");
    // The engine's lines are those of the finished program, none of a phase under way.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Code loaded"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Progress: 100%"), shown.end());
    for (const char *phase : {"Placing algorithms", "Routing connections", "Allocating memory", "Loading code"})
        EXPECT_EQ(std::find(shown.begin(), shown.end(), phase), shown.end()) << phase;
    EXPECT_TRUE(config->IsCompiled());
    EXPECT_FALSE(config->Engine().inCompile);
    ASSERT_TRUE(HasCompileResults(*config));

    std::vector<std::string> again = LinesOfBox("Compile Results", nullptr, [&] { ShowCompileResults(*config); });
    // Everything but the elapsed time, which the results keep as it was last written.
    ASSERT_EQ(again.size(), 16u);
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(again[n], shown[n]) << "line " << n;
}

TEST_F(StandInCompile, AnEngineErrorMarksTheAlgorithmAndFailsTheCompile) {
    Start("-compileerror=269:768");  // 0x300: the mixer, algorithm 3
    std::vector<std::string> shown =
        LinesOfBox("Compiling Configuration", "compile_failed.bmp", [&] { CompileConfig(*config); });
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown[0], "Compile failed because:");
    EXPECT_EQ(shown[1], "    the circuit has feedback");
    EXPECT_FALSE(config->IsCompiled());
    EXPECT_TRUE(config->FindMember(IdAlgorithm, 3)->HasErrorMark());
    // Algorithm 1 shows that the mark does not spread to one the engine did not name.
    EXPECT_FALSE(config->FindMember(IdAlgorithm, 1)->HasErrorMark());
}

TEST_F(StandInCompile, CancelWhileCompilingStopsCleanly) {
    // The engine would stay busy for 60000 ms, so an end soon after the press comes from the
    // cancel and not from the compile finishing.
    Start("-busy=compile:60000");
    std::vector<std::string> shown;
    {
        // Cancel once the engine reports that it compiles.
        Person person("Compiling Configuration", [](HWND box) {
            WaitUntil([&] { return Line(box, 0).find("ompil") != std::string::npos; }, 30000);
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
        CompileConfig(*config);
        shown = person.lines;
    }
    ASSERT_EQ(shown.size(), 16u);
    EXPECT_EQ(shown[0], "Compile failed because:");
    EXPECT_EQ(shown[1], "    process canceled by user (that's you)");
    EXPECT_FALSE(config->IsCompiled());
    EXPECT_FALSE(config->Engine().inCompile);
    // The engine is free again: the next compile goes through.
    int locked = 1;
    // locked starts at 1, so the 0 below must have been written by the call; the returned 0 only
    // says that the call worked.
    EXPECT_EQ(DpuStub_info_getStatus_Locked(config->Engine().linkA, &locked), 0);
    EXPECT_EQ(locked, 0);
}

// A configuration window that is a top-level window of its own, so the owner a box gets
// tells this window from the main window.
class TopLevelConfigWindow : public NullViewWindowOf<QvConfigWindow> {
public:
    TopLevelConfigWindow() {
        hwnd = CreateWindowExA(0, "STATIC", "mixer", WS_OVERLAPPED | WS_VISIBLE, 40, 40, 240, 120, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    // A window can be destroyed only by the thread that created it, so this object must be made
    // and destroyed on the same one.
    ~TopLevelConfigWindow() override { DestroyWindow(hwnd); }
    void *GetHandle() override { return hwnd; }
    void BringForward() override {}
    void RequestClose() override {}
    HWND hwnd = nullptr;
};

class WindowedShell : public NullConfigShell {
public:
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &, QvView &) override {
        auto window = std::make_unique<TopLevelConfigWindow>();
        // The handle is noted before ownership passes to the caller. made does not keep the window
        // alive and is stale once the window is destroyed.
        made = window->hwnd;
        return window;
    }
    HWND made = nullptr;
};

class WindowedCompile : public StandInCompile {
protected:
    void SetUp() override {
        StandInCompile::SetUp();
        SetConfigShell(&windowed);
    }
    void Open(const std::string &switches) {
        Start(switches);
        // The window must exist before a box is raised, or there would be no owner to compare
        // with.
        config->ShowWindow();
        ASSERT_NE(windowed.made, nullptr);
    }
    WindowedShell windowed;
};

TEST_F(WindowedCompile, TheCompileBoxAndItsResultsBelongToTheConfigurationsWindow) {
    Open("-busy=compile:200");
    HWND compiling = nullptr, results = nullptr;
    {
        // The owner is read while the box is up, on the watcher's thread; the block's end joins
        // that thread before the value is compared.
        Person person("Compiling Configuration", [&](HWND box) { compiling = GetWindow(box, GW_OWNER); });
        CompileConfig(*config);
    }
    {
        Person person("Compile Results", [&](HWND box) { results = GetWindow(box, GW_OWNER); });
        ShowCompileResults(*config);
    }
    EXPECT_EQ(compiling, windowed.made);
    EXPECT_EQ(results, windowed.made);
}

TEST_F(WindowedCompile, TheHardwareFailureAndBreakLockBoxesBelongToTheConfigurationsWindow) {
    Open("-hwfail=50");
    {
        Person person("Compiling Configuration");
        CompileConfig(*config);
    }
    // The compile has to succeed first: the hardware failure is to be found by the polls that
    // follow.
    ASSERT_TRUE(config->IsCompiled());
    std::vector<SeenBox> seen;
    {
        BoxAnswerer cancel(IDCANCEL);
        // The engine's poll run by hand, as its timer would.
        WaitUntil(
            [&] {
                GetDpuConfigEngine().Poll(*config);
                return !cancel.Seen().empty();
            },
            4000, 20);
        // Copied before the answerer goes. Just one box is expected, so a failure reported twice
        // would be caught.
        seen = cancel.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Hardware Failure!");
    EXPECT_EQ(seen[0].owner, windowed.made);

    // The engine is free: Break Lock says so.
    {
        BoxAnswerer ok(IDOK);
        BreakLock(*config);
        seen = ok.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Sound Engine Not Locked");
    EXPECT_EQ(seen[0].owner, windowed.made);
    int locked = 0;
    // The test takes the lock itself, so that BreakLock now meets a held one and asks instead of
    // reporting a free engine. The 1 written to locked confirms the lock was taken.
    ASSERT_EQ(DpuStub_info_get_Lock(config->Engine().linkA, &locked), 0);
    ASSERT_EQ(locked, 1);
    {
        BoxAnswerer no(IDNO);
        BreakLock(*config);
        seen = no.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Break Sound Engine Lock - loc1 ?");
    EXPECT_EQ(seen[0].owner, windowed.made);
}

}  // namespace
