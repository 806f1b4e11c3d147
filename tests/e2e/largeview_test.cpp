// Editing a view of many objects in the console's window: what each step leaves on the screen
// is what a full repaint of the window paints, and the platform calls a step makes follow what
// changes on the screen, not how many objects the step touches. The screen, read back as
// pixels, and the console's own count of its drawing calls are the witnesses.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "bench/benchview.h"
#include "document/objinfo.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "resources/command_ids.h"
#include "samples/sampleviews.h"
#include "tests/e2e/e2e_win.h"

namespace {

// The view's client area on the screen.
RECT ClientOnScreen(HWND view) {
    RECT r;
    GetClientRect(view, &r);
    MapWindowPoints(view, nullptr, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

int PixelsThatDiffer(const ScreenPixels &a, const ScreenPixels &b, const RECT &r, POINT *first) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.At(x, y) != b.At(x, y) && n++ == 0)
                *first = {x, y};
    return n;
}

class Console {
public:
    Console(ScratchDir &dir, const std::string &file) : p_(dir.path + "orvel.exe", "\"" + file + "\"", dir.path) {}
    ~Console() {
        if (frame)
            CloseAnsweringNo(p_, frame);
    }
    testing::AssertionResult Start() {
        if (!p_.ok())
            return testing::AssertionFailure() << "the console did not start";
        frame = p_.WaitForWindow("QvFrameWindow", 60000);
        HWND client = frame ? Process::FindChild(frame, "MDIClient") : nullptr;
        if (!client || !WaitUntil([&] { return (view = Process::FindChild(client, "QvWindow")) != nullptr; }, 60000))
            return testing::AssertionFailure() << "no view window";
        SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(view), 0);
        calls_ = RegisterWindowMessageA("QvWindowCallCount");
        return WaitDrawn(frame, 30000) ? testing::AssertionSuccess() : testing::AssertionFailure() << "not drawn";
    }
    uint64_t Calls() const {
        DWORD_PTR n = 0;
        SendMessageTimeoutA(view, calls_, 0, 0, SMTO_NORMAL, 30000, &n);
        return n;
    }
    // Sent, so that the step has run when it returns.
    void Command(int id) const { SendMessageA(frame, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    void Mouse(UINT message, WPARAM keys, POINT at) const { SendMessageA(view, message, keys, MAKELPARAM(at.x, at.y)); }

    HWND frame = nullptr, view = nullptr;

private:
    Process p_;
    UINT calls_ = 0;
};

// Copies of the sample mixer, most of them outside the window; the objects do not move while
// the pointer rests, so that the outline of a drag stays over them.
TEST(LargeView, EachStepShowsWhatAFullRepaintShowsAndCallsFollowTheScreen) {
    ScratchDir dir("largeview");
    dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\nObjectMoveDelay=600000\r\n"
                 "ShowTerminalWindow=False\r\n");
    const std::string file = dir.path + "large.qvw";
    POINT block{0, 0};
    StartSampleClasses();
    {
        std::unique_ptr<QvView> view = GenerateBenchView(6000);
        for (const auto &object : view->Objects()) {
            QvRect b = object->GetBounds();
            // A block of the first copy: a large object that no wire is.
            if (!block.x && !object->Query(QueryIsWire) && b.right - b.left >= 40 && b.bottom - b.top >= 40 &&
                b.left > 40 && b.top > 40 && b.right < 500 && b.bottom < 350)
                block = {b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
        }
        ASSERT_TRUE(SaveViewFile(file, view.get()));
    }
    StopSampleClasses();
    ASSERT_NE(block.x, 0);
    Console c(dir, file);
    ASSERT_TRUE(c.Start());
    c.Command(CM_EDIT_MODE);
    ASSERT_TRUE(WaitDrawn(c.frame));
    // A real pointer outside the window would drag the view along while it holds the capture.
    POINT screen = block;
    ClientToScreen(c.view, &screen);
    SetCursorPos(screen.x, screen.y);

    uint64_t before = 0;
    constexpr uint64_t kOwn = 64;

    const POINT moved{block.x + 48, block.y + 32};
    const struct Step {
        const char *name;
        std::function<void()> run;
        bool repaints;  // changes what the objects show
        const char *status;  // in pane 1 after the step, when it says
    } steps[] = {
        {"select all", [&] { c.Command(CM_SELECT_ALL); }, true, nullptr},
        {"the press on a selected block", [&] { c.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, block); }, false, nullptr},
        {"the outline dragged", [&] { c.Mouse(WM_MOUSEMOVE, MK_LBUTTON, {block.x + 24, block.y + 16}); }, false,
         nullptr},
        {"the outline dragged on", [&] { c.Mouse(WM_MOUSEMOVE, MK_LBUTTON, moved); }, false, nullptr},
        {"the move (the release)", [&] { c.Mouse(WM_LBUTTONUP, 0, moved); }, true, "Objects moved"},
        {"undo of the move", [&] { c.Command(CM_UNDO); }, true, nullptr},
        {"delete", [&] { c.Command(CM_DELETE); }, true, nullptr},
        {"undo of the delete", [&] { c.Command(CM_UNDO); }, true, nullptr},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        before = c.Calls();
        s.run();
        ASSERT_TRUE(WaitDrawn(c.frame));
        const uint64_t made = c.Calls() - before;
        if (s.status)
            EXPECT_EQ(StatusPaneText(c.frame, kProgressPane), s.status);
        ScreenPixels shown, repainted;
        ASSERT_TRUE(SaveScreenshot(std::string("largeview-") + s.name + ".png", &shown));
        // The window painted afresh: with the button down the outline is drawn again over it.
        before = c.Calls();
        RedrawWindow(c.view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_TRUE(WaitDrawn(c.frame));
        const uint64_t painted = c.Calls();
        ASSERT_TRUE(SaveScreenshot(std::string("largeview-") + s.name + "-repainted.png", &repainted));
        // A step that changes the whole window makes the calls of a full repaint of it, and a
        // few of its own; one that paints nothing makes a few.
        EXPECT_LE(made, s.repaints ? painted - before + kOwn : kOwn) << "a full repaint makes " << painted - before;
        POINT first{-1, -1};
        EXPECT_EQ(PixelsThatDiffer(shown, repainted, ClientOnScreen(c.view), &first), 0)
            << "first at " << first.x << "," << first.y;
    }
}

}  // namespace
