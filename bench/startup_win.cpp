// From starting the console to the first paint of the sample mixer compiled at start, in stages,
// against a trivial window program started the same way in the same Wine prefix. Each program is
// started from a scratch folder as a user starts it; this program watches from outside, every
// millisecond: the frame window shown, the stand-in server registered (the console starts it),
// the view window open (the view read), "Ready" in the status bar (the compile done), and the
// first paint (no window of the console left with anything to paint). The stand-in's simulated
// busy periods of a compile lie inside the compile stage; they are shown apart and taken out of
// the console's own part, which is set against the trivial program's first paint and the goal of
// 4.5x. The stand-in's own start (from its process's creation to its registration), which the
// console waits for in the server-up stage, is shown apart as well. Not a test: it prints, it does
// not judge.
//   bench_startup [rounds, default 5]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "qvdpu/simoptions.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/topwindows_win.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Stage { Frame, Server, ViewRead, Compiled, Painted, StageCount };
const char *const kStageNames[StageCount] = {"to the frame", "server up", "view read", "compile", "first paint"};
constexpr int kTimeoutMs = 60000;
// The console's own part of the start-up is to stay within this many times the trivial program's.
constexpr double kGoalRatio = 4.5;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

double FileTimeMs(const FILETIME &t) {
    return static_cast<double>(static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
}

double NowFileTimeMs() {
    FILETIME t;
    GetSystemTimePreciseAsFileTime(&t);
    return FileTimeMs(t);
}

// When the registered stand-in's process was created, in ms since `startMs` (a system time); a
// negative time when it cannot be told.
double ServerCreatedAt(double startMs) {
    HANDLE h = RegisteredServerProcess();
    if (!h)
        return -1;
    FILETIME created, exited, kernel, user;
    bool ok = GetProcessTimes(h, &created, &exited, &kernel, &user) != FALSE;
    CloseHandle(h);
    return ok ? FileTimeMs(created) - startMs : -1;
}

bool ServerRegistered() { return RegisteredServer(0) != nullptr; }

bool NothingToPaint(HWND w) { return w && IsWindowVisible(w) && !GetUpdateRect(w, nullptr, FALSE); }

BOOL CALLBACK ChildPaintedProc(HWND w, LPARAM lp) {
    if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) {
        *reinterpret_cast<bool *>(lp) = false;
        return FALSE;
    }
    return TRUE;
}

bool AllPainted(HWND top) {
    bool painted = NothingToPaint(top);
    if (painted)
        EnumChildWindows(top, ChildPaintedProc, reinterpret_cast<LPARAM>(&painted));
    return painted;
}

// Polls `done` every millisecond; the time since `start`, or a negative time on a time-out.
template <typename Done>
double WaitFor(Clock::time_point start, Done done) {
    while (!done()) {
        if (Ms(start) > kTimeoutMs)
            return -1;
        Sleep(1);
    }
    return Ms(start);
}

BOOL CALLBACK StaticTextProc(HWND w, LPARAM lp) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    std::string text = WindowText(w);
    if (lstrcmpiA(cls, "Static") == 0 && !text.empty())
        *reinterpret_cast<std::string *>(lp) += " \"" + text + "\"";
    return TRUE;
}

// What a program showed when a wait for it ran out: the status pane of its frame, each box it
// had up with its texts, and whether a stand-in was registered.
std::string Showing(DWORD pid, HWND frame) {
    std::string out;
    char cls[32] = {};
    if (frame && GetClassNameA(frame, cls, sizeof cls) && lstrcmpA(cls, "QvFrameWindow") == 0)
        out += "status pane 1 \"" + StatusPaneText(frame, kProgressPane) + "\"; ";
    std::vector<HWND> boxes = VisibleBoxes(pid);
    if (boxes.empty())
        out += "no box up; ";
    for (HWND box : boxes) {
        std::string texts;
        EnumChildWindows(box, StaticTextProc, reinterpret_cast<LPARAM>(&texts));
        out += "a box \"" + WindowText(box) + "\":" + texts + "; ";
    }
    out += ServerRegistered() ? "a stand-in registered" : "no stand-in registered";
    return out;
}

// Closes the program and waits for it to end, and then for the stand-in it started to go. One
// that does not end, or a stand-in left behind, is said and ended, so that the next round does
// not start against it.
void CloseAndWait(Process &p, HWND top, const char *name) {
    if (top)
        PostMessageA(top, WM_CLOSE, 0, 0);
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, p.pid());
    bool ended = !h || WaitForSingleObject(h, 20000) == WAIT_OBJECT_0;
    if (h)
        CloseHandle(h);
    if (!ended) {
        std::string showing = Showing(p.pid(), top);
        std::fprintf(stderr, "bench_startup: %s did not end within 20000 ms of its close and was ended (%s)\n",
                     name, showing.c_str());
    }
    p.Wait(ended ? 20000 : 0);
    // The console closes the server it started; the next round starts its own.
    Clock::time_point t = Clock::now();
    if (WaitFor(t, [] { return !ServerRegistered(); }) < 0) {
        std::fprintf(stderr, "bench_startup: a stand-in stayed registered %d ms after %s ended; it was ended\n",
                     kTimeoutMs, name);
        EndRegisteredServer();
    }
}

// One start of the console; false on a time-out, with what it waited for in `why`. `serverStart`
// receives the stand-in's own start, negative when its process's creation time could not be read.
bool ConsoleOnce(ScratchDir &dir, const std::string &exe, double *ms, double *serverStart, std::string *why) {
    double startMs = NowFileTimeMs();
    Clock::time_point start = Clock::now();
    Process p(exe, "", dir.path);
    if (!p.ok()) {
        *why = "the console could not be started";
        return false;
    }
    std::fill(ms, ms + StageCount, -1.0);
    HWND frame = nullptr, view = nullptr;
    // Each stage is waited for only once the one before it came: a time-out names its stage.
    auto stage = [&](int s, auto done) {
        if (s == Frame || ms[s - 1] >= 0)
            ms[s] = WaitFor(start, done);
        if (ms[s] < 0 && why->empty())
            *why = std::string("the console did not reach \"") + kStageNames[s] + "\" within " +
                   std::to_string(kTimeoutMs) + " ms: " + Showing(p.pid(), frame);
    };
    stage(Frame, [&] { return (frame = TopWindowOf(p.pid(), "QvFrameWindow")) != nullptr; });
    stage(Server, ServerRegistered);
    double created = ms[Server] >= 0 ? ServerCreatedAt(startMs) : -1;
    *serverStart = created >= 0 ? std::max(ms[Server] - created, 0.0) : -1;
    HWND client = frame ? Process::FindChild(frame, "MDIClient") : nullptr;
    stage(ViewRead, [&] { return client && (view = Process::FindChild(client, "QvWindow")) != nullptr; });
    stage(Compiled, [&] { return frame && StatusPaneText(frame, kProgressPane) == "Ready"; });
    stage(Painted, [&] { return AllPainted(frame); });
    CloseAndWait(p, frame, "the console");
    return std::all_of(ms, ms + StageCount, [](double t) { return t >= 0; });
}

// One start of the trivial program: to its window, and to its first paint.
bool TrivialOnce(ScratchDir &dir, const std::string &exe, double *ms, std::string *why) {
    Clock::time_point start = Clock::now();
    Process p(exe, "", dir.path);
    if (!p.ok()) {
        *why = "the trivial program could not be started";
        return false;
    }
    HWND top = nullptr;
    ms[0] = WaitFor(start, [&] { return (top = TopWindowOf(p.pid(), "QvBenchTrivial")) != nullptr; });
    ms[1] = ms[0] >= 0 ? WaitFor(start, [&] { return AllPainted(top); }) : -1;
    if (ms[1] < 0)
        *why = std::string("the trivial program did not reach its ") + (ms[0] < 0 ? "window" : "first paint") +
               " within " + std::to_string(kTimeoutMs) + " ms: " + Showing(p.pid(), top);
    CloseAndWait(p, top, "the trivial program");
    return ms[0] >= 0 && ms[1] >= 0;
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ScratchDir dir("startup");
    std::string console = dir.CopyProgram("orvel.exe", "orvel.exe");
    std::string trivial = dir.CopyProgram("bench_trivialwin.exe", "trivialwin.exe");
    if (!dir.WriteSamples()) {
        std::fprintf(stderr, "bench_startup: the sample views were not made\n");
        return 1;
    }
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nCompileInitialView=" + dir.path +
                 "mixer.qvw\r\n");
    std::vector<std::vector<double>> stages(StageCount), reference(2);
    std::vector<double> serverStarts;
    for (int r = 0; r < rounds; ++r) {
        double ms[StageCount], ref[2], serverStart = -1;
        std::string why;
        if (!TrivialOnce(dir, trivial, ref, &why) || !ConsoleOnce(dir, console, ms, &serverStart, &why)) {
            std::fprintf(stderr, "bench_startup: round %d of %d: %s\n", r + 1, rounds, why.c_str());
            return 1;
        }
        if (serverStart < 0) {
            std::fprintf(stderr, "bench_startup: the stand-in's process creation time could not be read\n");
            return 1;
        }
        for (int s = 0; s < StageCount; ++s)
            stages[s].push_back(ms[s]);
        reference[0].push_back(ref[0]);
        reference[1].push_back(ref[1]);
        serverStarts.push_back(serverStart);
    }
    SimTimes busy;
    double busyMs = busy.decompile + busy.compile + busy.start;
    double trivialPaint = Median(reference[1]);
    std::printf("start-up to the first paint, median of %d rounds; ms since the process was started\n", rounds);
    std::printf("trivial window program: window %8.1f   first paint %8.1f\n", Median(reference[0]), trivialPaint);
    std::printf("console on mixer.qvw, compiled at start:\n");
    double before = 0;
    for (int s = 0; s < StageCount; ++s) {
        double at = Median(stages[s]), stage = std::max(at - before, 0.0);
        std::printf("  %-14s at %8.1f  (stage %8.1f)\n", kStageNames[s], at, stage);
        before = std::max(before, at);
    }
    double own = before - busyMs, unit = std::max(trivialPaint, 1e-6);
    std::printf("  stand-in's simulated busy periods inside the compile: decompile %u + compile %u + start %u = %.0f\n",
                busy.decompile, busy.compile, busy.start, busyMs);
    std::printf("console's own part %.1f ms: %.1fx the trivial program's first paint (with the busy periods %.1fx)\n",
                own, own / unit, before / unit);
    // The start-up order launches the server when the links open, after the frame: its start runs
    // in series with the console's, so two program starts come before anything else.
    double serverStart = Median(serverStarts);
    std::printf("  stand-in's own start, from its process's creation to its registration: %.1f ms (%.1fx)\n",
                serverStart, serverStart / unit);
    std::printf("console's own part without the stand-in's own start %.1f ms: %.1fx\n", own - serverStart,
                (own - serverStart) / unit);
    std::printf("two program starts in series (the trivial program's first paint and the stand-in's own start) "
                "%.1f ms: %.1fx\n", trivialPaint + serverStart, (trivialPaint + serverStart) / unit);
    double goal = kGoalRatio * trivialPaint;
    std::printf("goal: the console's own part within %.1fx the trivial program, %.1f ms: %s (%.1fx)\n", kGoalRatio,
                goal, own <= goal ? "met" : "not met", own / unit);
    return 0;
}
