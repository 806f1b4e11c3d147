// Save All chosen again while its Save View dialogs are up, as a hasty user (or a program
// posting the command) does: the console stays up, each untitled view is asked for once, a
// view closed meanwhile is not asked for, and the view being asked for does not close.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/wait_win.h"

namespace {

constexpr WPARAM kCmSaveAll = 100, kCmNew = 105, kCmLogOff = 402;

std::vector<HWND> Views(HWND frame) { return ViewWindows(frame); }

bool Answers(HWND frame) {
    DWORD_PTR ignored;
    return IsWindow(frame) && SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored) != 0;
}

struct Burst {
    const char *name;
    int saveAlls;       // Save All posted this many times at once
    bool logOff;        // Log Off posted behind them
    int close;          // the untitled view closed behind them: 0 the one asked for second,
                        // 1 the one asked for first (whose dialog is up then), -1 none
    size_t dialogs;     // the Save View dialogs the user is shown
};

// Two untitled views beside a titled one; the commands posted at once and every Save View
// dialog cancelled as it comes.
void RunBurst(const Burst &b) {
    ScratchDir dir("saveall");
    ASSERT_TRUE(dir.WriteSamples());
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\n");
    Process p(exe, dir.path + "mixer.qvw", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    // The untitled views in the order they were made, which is the order Save All asks for
    // them in (the windows' z-order is the platform's, and activation can change it).
    std::vector<HWND> untitled;
    for (size_t made = 1; made <= 2; ++made) {
        std::vector<HWND> before = Views(frame);
        PostMessageA(frame, WM_COMMAND, kCmNew, 0);
        // As long as the start's own waits: on a loaded machine the console may first sit out
        // a poll call to a slow server (5-s time-outs) before it makes the view.
        WaitUntil([&] { return Views(frame).size() >= before.size() + 1; }, 30000);
        for (HWND w : Views(frame))
            if (std::find(before.begin(), before.end(), w) == before.end())
                untitled.push_back(w);
        ASSERT_EQ(untitled.size(), made);
    }
    ASSERT_EQ(Views(frame).size(), 3u);
    HWND closed = b.close < 0 ? nullptr : untitled[b.close == 0 ? 1 : 0];
    std::vector<SeenBox> seen;
    {
        BoxAnswerer cancel(IDCANCEL, p.pid());
        for (int i = 0; i < b.saveAlls; ++i)
            PostMessageA(frame, WM_COMMAND, kCmSaveAll, 0);
        if (b.logOff)
            PostMessageA(frame, WM_COMMAND, kCmLogOff, 0);
        if (closed)
            PostMessageA(closed, WM_CLOSE, 0, 0);
        // The dialogs the burst must raise, each as long as the start's own waits (the next
        // file dialog is made only once the last is cancelled, slowly on a loaded machine); then
        // any further one until none has come for two seconds: what is checked is that no more
        // came.
        const size_t due = std::max<size_t>(b.dialogs, 1);
        WaitUntil([&] { return cancel.Seen().size() >= due || !Answers(frame); }, 30000 * static_cast<int>(due), 50);
        size_t count = cancel.Seen().size();
        while (Answers(frame) && WaitUntil([&] { return cancel.Seen().size() != count; }, 2000, 50))
            count = cancel.Seen().size();
        seen = cancel.Seen();
    }
    std::string titles;
    for (const SeenBox &s : seen)
        titles += "[" + s.title + "] ";
    ASSERT_TRUE(Answers(frame)) << "the console is gone or hung; boxes: " << titles;
    size_t saveViews = 0;
    for (const SeenBox &s : seen)
        saveViews += s.title == "Save View";
    EXPECT_EQ(saveViews, seen.size()) << titles;
    EXPECT_EQ(saveViews, b.dialogs) << titles;
    // The view whose Save is asking stays, up to the user's answer.
    EXPECT_EQ(Views(frame).size(), b.close == 0 ? 2u : 3u);
    // Closed as a person closes it; the unsaved untitled views are left unsaved.
    {
        BoxAnswerer no(IDNO, p.pid());
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Wait(20000), 0u);
    }
}

TEST(SaveAll, ChosenAgainWhileItsDialogsAreUpAsksOnceForEachUntitledViewAndTheConsoleStaysUp) {
    static const Burst kBursts[] = {
        {"once", 1, false, -1, 2},
        {"three times", 3, false, -1, 2},
        {"three times, then a log-off", 3, true, -1, 2},
        {"once, then the view asked for next closed", 1, false, 0, 1},
        {"once, then the view being asked for closed", 1, false, 1, 2},
    };
    for (const Burst &b : kBursts) {
        SCOPED_TRACE(b.name);
        RunBurst(b);
    }
}

}  // namespace
