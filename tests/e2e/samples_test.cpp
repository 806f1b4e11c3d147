// The README's sample views as a newcomer tries them, with clicks and drags posted to the view
// windows and the stand-in's call log as the witness: the mixer's mutes, the channel strip inside
// the virtual set, the locked block, and the values a compile sets.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "resources/command_ids.h"
#include "resources/users_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

std::vector<std::string> LogLines(const std::string &log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first line from `from` on that holds every one of the parts; npos when none does.
size_t FindLine(const std::vector<std::string> &lines, const std::vector<std::string> &parts, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
        bool all = true;
        for (const std::string &part : parts)
            all = all && lines[i].find(part) != std::string::npos;
        if (all)
            return i;
    }
    return std::string::npos;
}

size_t WaitForLine(const std::string &log, const std::vector<std::string> &parts, size_t from = 0,
                   int ms = 10000) {
    size_t at = std::string::npos;
    WaitUntil([&] { return (at = FindLine(LogLines(log), parts, from)) != std::string::npos; }, ms);
    return at;
}

// Waits for `count` more reads of the poll after the log's end now: the engine has answered
// every call before them, and a refusal of the poll would be among them.
bool PollsGoOn(const std::string &log, size_t count = 4, int ms = 20000) {
    size_t at = LogLines(log).size();
    for (size_t i = 0; i < count; ++i, ++at)
        if ((at = WaitForLine(log, {"pcg_read"}, at, ms)) == std::string::npos)
            return false;
    return true;
}

std::string Refusals(const std::vector<std::string> &lines, const std::string &call) {
    std::string all;
    for (const std::string &line : lines)
        if (line.find(call) != std::string::npos && line.find(" => ") != std::string::npos)
            all += line + "\n";
    return all;
}

// Every window of the process, top-level or not.
std::vector<HWND> WindowsOf(DWORD pid) {
    struct Walk {
        DWORD pid;
        std::vector<HWND> all;
    } walk{pid, {}};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto *walk = reinterpret_cast<Walk *>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != walk->pid)
                return TRUE;
            walk->all.push_back(h);
            EnumChildWindows(
                h,
                [](HWND c, LPARAM lp) -> BOOL {
                    reinterpret_cast<Walk *>(lp)->all.push_back(c);
                    return TRUE;
                },
                lp);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.all;
}

// A visible view window of the frame's process whose title holds `title`, waited for; nested
// views have windows of their own outside the frame's client.
HWND WaitForView(HWND frame, const std::string &title, int ms = 10000) {
    DWORD pid = 0;
    GetWindowThreadProcessId(frame, &pid);
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : WindowsOf(pid)) {
                char cls[64] = "";
                GetClassNameA(w, cls, sizeof cls);
                if (lstrcmpiA(cls, "QvWindow") == 0 && IsWindowVisible(w) &&
                    WindowText(w).find(title) != std::string::npos)
                    return (found = w) != nullptr;
            }
            return false;
        },
        ms);
    return found;
}

void Mouse(HWND w, UINT message, WPARAM keys, int x, int y) {
    PostMessageA(w, message, keys, MAKELPARAM(x, y));
    Sleep(150);  // a hand's pace: the view's drags and presses are timed as a person makes them
}

void DoubleClick(HWND w, int x, int y) {
    Mouse(w, WM_MOUSEMOVE, 0, x, y);
    Mouse(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Mouse(w, WM_LBUTTONUP, 0, x, y);
    Mouse(w, WM_LBUTTONDBLCLK, MK_LBUTTON, x, y);
    Mouse(w, WM_LBUTTONUP, 0, x, y);
}

void DragUp(HWND w, int x, int y, int distance) {
    Mouse(w, WM_MOUSEMOVE, 0, x, y);
    Mouse(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    for (int d = 10; d <= distance; d += 10)
        Mouse(w, WM_MOUSEMOVE, MK_LBUTTON, x, y - d);
    Mouse(w, WM_LBUTTONUP, 0, x, y - distance);
}

// The ini written and the program copied before the console starts.
std::string Install(ScratchDir &dir, const std::string &iniLines) {
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 800\r\n" + iniLines);
    return dir.CopyProgram("orvel.exe", "orvel.exe");
}

// The console on the samples, with the stand-in started first so that it logs every call.
struct Console {
    Console(ScratchDir &dir, const std::string &iniLines, const std::string &args = "")
        : log(dir.path + "calls.log"), exe(Install(dir, iniLines)), server("qvdpu.exe", "-log=" + log),
          registered(server.WaitRegistered() != nullptr), p(exe, args, dir.path) {
        frame = p.WaitForWindow("QvFrameWindow", 20000);
    }
    ~Console() {
        if (frame)
            PostMessageA(frame, WM_CLOSE, 0, 0);
        p.Wait(20000);
    }
    std::string log, exe;
    ServerProcess server;
    bool registered;
    Process p;
    HWND frame = nullptr;
};

struct Prepared {
    explicit Prepared(const char *tag) : dir(tag) { ok = dir.WriteSamples(); }
    ScratchDir dir;
    bool ok;
};

TEST(Samples, TheMixerCompilesWithItsShownValuesAndItsMutesWriteOnAndOff) {
    Prepared prep("mutes");
    ASSERT_TRUE(prep.ok);
    Console c(prep.dir, "CompileInitialView=" + prep.dir.path + "mixer.qvw\r\n");
    ASSERT_TRUE(c.registered);
    ASSERT_NE(c.frame, nullptr);
    ASSERT_TRUE(WaitForStatus(c.frame, kProgressPane, "Ready", 60000)) << StatusPaneText(c.frame, kProgressPane);
    BoxAnswerer answer(IDOK, c.p.pid());
    size_t start = WaitForLine(c.log, {"cc_start"});
    ASSERT_NE(start, std::string::npos);

    // After the compile the engine is given what the view shows, never an empty text.
    std::vector<std::string> lines = LogLines(c.log);
    for (const char *sent : {"id=0x00000301 text=\"0.0dB\"", "id=0x00000201 text=\"0.0dB\"",
                             "id=0x00000303 text=\"off\"", "id=0x00000304 text=\"off\""})
        EXPECT_NE(FindLine(lines, {"prm_setstring", sent}), std::string::npos) << sent;
    EXPECT_EQ(FindLine(lines, {"prm_setstring", "text=\"\""}), std::string::npos);

    HWND view = WaitForView(c.frame, "mixer.qvw");
    ASSERT_NE(view, nullptr);
    // The mutes lie at (88, 392) and (288, 392), 40 x 24.
    const struct {
        int x;
        const char *id;
    } mutes[] = {{108, "id=0x00000303"}, {308, "id=0x00000304"}};
    for (const auto &mute : mutes) {
        SCOPED_TRACE(mute.id);
        size_t before = LogLines(c.log).size();
        Mouse(view, WM_MOUSEMOVE, 0, mute.x, 404);
        Mouse(view, WM_LBUTTONDOWN, MK_LBUTTON, mute.x, 404);
        size_t on = WaitForLine(c.log, {"prm_setstring", mute.id, "text=\"on\""}, before);
        ASSERT_NE(on, std::string::npos);
        Mouse(view, WM_LBUTTONUP, 0, mute.x, 404);
        EXPECT_NE(WaitForLine(c.log, {"prm_setstring", mute.id, "text=\"off\""}, on + 1), std::string::npos);
    }
    lines = LogLines(c.log);
    EXPECT_EQ(Refusals(lines, "prm_set"), "");
    EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());

    // A recompile sets the values the view shows now, and the poll goes on with the new change
    // group only: no call names a handle the engine dropped with its program.
    const size_t again = lines.size();
    PostMessageA(c.frame, WM_COMMAND, CM_COMPILE, 0);
    size_t restart = WaitForLine(c.log, {"cc_start"}, again, 30000);
    ASSERT_NE(restart, std::string::npos);
    EXPECT_NE(WaitForLine(c.log, {"pcg_read"}, restart), std::string::npos);
    EXPECT_NE(WaitForLine(c.log, {"prm_setstring", "id=0x00000303 text=\"off\""}, again), std::string::npos);
    EXPECT_TRUE(PollsGoOn(c.log));
    lines = LogLines(c.log);
    EXPECT_NE(FindLine(lines, {"prm_setstring", "id=0x00000303 text=\"off\""}, again), std::string::npos);
    EXPECT_EQ(Refusals(lines, "pcg_"), "");
}

// Two screenshots' pixels inside a window's client rectangle differ.
bool Moves(HWND w, RECT r) {
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ClientToScreen(w, &tl);
    ClientToScreen(w, &br);
    const RECT screen{tl.x, tl.y, br.x, br.y};
    ScreenPixels first;
    if (!SaveScreenshot("strip_meter_a.png", &first))
        return false;
    for (int i = 0; i < 10; ++i) {
        Sleep(300);  // the meter's poll: each look a poll or more after the last
        ScreenPixels next;
        if (!SaveScreenshot("strip_meter_b.png", &next))
            return false;
        for (int y = screen.top; y < screen.bottom; ++y)
            for (int x = screen.left; x < screen.right; ++x)
                if (first.At(x, y) != next.At(x, y))
                    return true;
    }
    return false;
}

TEST(Samples, TheChannelStripInsideTheSetWritesAndItsMeterMoves) {
    Prepared prep("strip");
    ASSERT_TRUE(prep.ok);
    Console c(prep.dir, "CompileInitialView=" + prep.dir.path + "channels.qvw\r\n");
    ASSERT_TRUE(c.registered);
    ASSERT_NE(c.frame, nullptr);
    ASSERT_TRUE(WaitForStatus(c.frame, kProgressPane, "Ready", 60000)) << StatusPaneText(c.frame, kProgressPane);
    BoxAnswerer answer(IDOK, c.p.pid());
    ASSERT_NE(WaitForLine(c.log, {"cc_start"}), std::string::npos);
    HWND view = WaitForView(c.frame, "channels.qvw");
    ASSERT_NE(view, nullptr);
    DoubleClick(view, 216, 76);  // the set
    HWND strip = WaitForView(c.frame, "4 x Strip");
    ASSERT_NE(strip, nullptr);

    size_t before = LogLines(c.log).size();
    DragUp(strip, 164, 220, 60);  // the fader, (152, 112) 24 x 128
    EXPECT_NE(WaitForLine(c.log, {"prm_setvalue", "id=0x40000302"}, before), std::string::npos);
    DragUp(strip, 116, 132, 30);  // the knob, (96, 112) 40 x 40
    EXPECT_NE(WaitForLine(c.log, {"prm_setvalue", "id=0x40000301"}, before), std::string::npos);
    EXPECT_TRUE(PollsGoOn(c.log, 1));
    EXPECT_EQ(Refusals(LogLines(c.log), "prm_set"), "");
    EXPECT_EQ(Refusals(LogLines(c.log), "pcg_addparms"), "");
    EXPECT_TRUE(Moves(strip, RECT{192, 112, 204, 292})) << "the strip's meter";
    EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());
}

// A visible top-level window of the process with the caption, or null.
HWND WaitForProcessWindow(DWORD pid, const char *caption, int ms = 10000) {
    struct Find {
        DWORD pid;
        const char *caption;
        HWND found;
    };
    Find f{pid, caption, nullptr};
    WaitUntil([&] {
        EnumWindows(
            [](HWND h, LPARAM lp) -> BOOL {
                auto *f = reinterpret_cast<Find *>(lp);
                DWORD owner = 0;
                GetWindowThreadProcessId(h, &owner);
                if (owner == f->pid && IsWindowVisible(h) && WindowText(h) == f->caption) {
                    f->found = h;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&f));
        return f.found != nullptr;
    }, ms);
    return f.found;
}

bool WaitForFrameTitle(HWND frame, const std::string &part, int ms = 10000) {
    return WaitUntil([&] { return WindowText(frame).find(part) != std::string::npos; }, ms);
}

// Two views compiled in turn into the one engine, each opened and compiled from the File menu:
// the view whose program a compile replaced shows its engine idle, and no call names the change
// group the engine dropped with it, neither after the second view's compile nor after the first
// is brought back and compiled again.
TEST(Samples, ViewsCompiledInTurnNeverCallTheChangeGroupTheEngineDropped) {
    Prepared prep("turns");
    ASSERT_TRUE(prep.ok);
    const std::string mixer = prep.dir.path + "mixer.qvw", channels = prep.dir.path + "channels.qvw";
    Console c(prep.dir, "CompileInitialView=" + mixer + "\r\n");
    ASSERT_TRUE(c.registered);
    ASSERT_NE(c.frame, nullptr);
    ASSERT_TRUE(WaitForStatus(c.frame, kProgressPane, "Ready", 60000)) << StatusPaneText(c.frame, kProgressPane);
    ASSERT_NE(WaitForLine(c.log, {"pcg_create kind=0"}), std::string::npos);

    const struct {
        const std::string &path;
        const char *name;
    } turns[] = {{channels, "channels.qvw"}, {mixer, "mixer.qvw"}};
    for (const auto &turn : turns) {
        SCOPED_TRACE(turn.name);
        // File, Open; a view already open comes to the front.
        PostMessageA(c.frame, WM_COMMAND, CM_OPEN, 0);
        ASSERT_TRUE(AnswerFileDialog("Open View", turn.path));
        ASSERT_TRUE(WaitForFrameTitle(c.frame, turn.name)) << WindowText(c.frame);
        EXPECT_TRUE(WaitForStatus(c.frame, kLinksPane, "Loc1(Idle)", 5000)) << StatusPaneText(c.frame, kLinksPane);
        const size_t from = LogLines(c.log).size();
        BoxAnswerer answer(IDOK, c.p.pid());
        PostMessageA(c.frame, WM_COMMAND, CM_COMPILE, 0);
        size_t compiled = WaitForLine(c.log, {"cc_compile mode=0", turn.name}, from, 30000);
        ASSERT_NE(compiled, std::string::npos);
        size_t created = WaitForLine(c.log, {"pcg_create kind=0"}, compiled, 30000);
        ASSERT_NE(created, std::string::npos);
        // The polls of both views go on a while after the compile.
        EXPECT_NE(WaitForLine(c.log, {"pcg_read"}, created + 1), std::string::npos);
        EXPECT_TRUE(WaitForStatus(c.frame, kLinksPane, "Loc1(Compiled)", 10000)) << StatusPaneText(c.frame, kLinksPane);
        EXPECT_TRUE(PollsGoOn(c.log));
        // The compile's box goes before the next open, which it would refuse.
        WaitUntil([&] { return !WaitForProcessWindow(c.p.pid(), "Compiling Configuration", 0); }, 20000);
        answer.Stop();
        EXPECT_EQ(Refusals(LogLines(c.log), "pcg_"), "");
    }
}

TEST(Samples, TheLockedBlockOpensWithItsPasswordAndNotWithAnother) {
    Prepared prep("locked");
    ASSERT_TRUE(prep.ok);
    Console c(prep.dir, "", prep.dir.path + "nested.qvw");
    ASSERT_NE(c.frame, nullptr);
    HWND view = WaitForView(c.frame, "nested.qvw", 30000);
    ASSERT_NE(view, nullptr);
    DoubleClick(view, 72, 72);  // "Studio"
    HWND studio = WaitForView(c.frame, "Studio");
    ASSERT_NE(studio, nullptr);

    const struct {
        const char *typed;
        bool opens;
    } cases[] = {{"wrong", false}, {"MIX", false}, {"mix", true}};
    // No one answers boxes here: the prompt is the console's dialog, not a message box.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typed);
        DoubleClick(studio, 84, 56);  // "Engineering"
        HWND ask = WaitForProcessWindow(c.p.pid(), "Enter Password");
        ASSERT_NE(ask, nullptr);
        SendMessageA(GetDlgItem(ask, IDC_PASSWORD_ENTRY), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(k.typed));
        PostMessageA(ask, WM_COMMAND, IDOK, 0);
        if (k.opens) {
            EXPECT_NE(WaitForView(c.frame, "Engineering"), nullptr);
            // The refusals of the wrong ones went with the right one.
            EXPECT_NE(StatusPaneText(c.frame, kProgressPane), "Insufficient Privilege");
        } else {
            EXPECT_TRUE(WaitForStatus(c.frame, kProgressPane, "Insufficient Privilege", 10000))
                << StatusPaneText(c.frame, kProgressPane);
            EXPECT_EQ(WaitForView(c.frame, "Engineering", 500), nullptr);
        }
    }
}

}  // namespace
