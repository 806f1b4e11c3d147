// The window's half of the editing bench: the console itself under Wine, on a view file of the
// generated objects, driven through its own windows as a person drives it (the menu commands as
// WM_COMMAND to the frame, the mouse as the view window's messages), each step timed from the
// command to the frame fully painted. Beside each, a floor: a full repaint of the view window
// plus the document's own time for the command (the other half's median at the same size), and
// the platform calls the step made, as the console counts them in its drawing layer and view
// windows; for Properties as a whole also its pages' own cost (PagesAlone). Goals: each step
// within 5 times its floor at the largest size, and its calls growing less than twice from the
// smallest size to the largest.
#include "bench/editing_win.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/benchtools.h"
#include "bench/benchview.h"
#include "document/objinfo.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "resources/command_ids.h"
#include "samples/sampleviews.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/topwindows_win.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

constexpr int kWaitMs = 120000;
constexpr double kGoalRatio = 5.0, kGoalCallGrowth = 2.0;

BOOL CALLBACK ChildUnpainted(HWND w, LPARAM lp) {
    if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) {
        *reinterpret_cast<bool *>(lp) = false;
        return FALSE;
    }
    return TRUE;
}

bool AllPainted(HWND top) {
    bool painted = !GetUpdateRect(top, nullptr, FALSE);
    if (painted)
        EnumChildWindows(top, ChildUnpainted, reinterpret_cast<LPARAM>(&painted));
    return painted;
}

// Polls every millisecond until the frame has nothing left to paint.
bool WaitAllPainted(HWND frame) {
    Clock::time_point start = Clock::now();
    while (!AllPainted(frame)) {
        if (Ms(start) > kWaitMs)
            return false;
        Sleep(1);
    }
    return true;
}

struct Figure {
    std::vector<double> ms;
    std::vector<double> calls;
    double floor = 0;
};

// One console on one view file.
class Console {
public:
    Console(ScratchDir &dir, const std::string &file) : p_(dir.path + "orvel.exe", "\"" + file + "\"", dir.path) {}
    bool Start() {
        if (!p_.ok())
            return false;
        frame_ = p_.WaitForWindow("QvFrameWindow", kWaitMs);
        if (!frame_)
            return false;
        client_ = Process::FindChild(frame_, "MDIClient");
        if (!WaitUntil([&] { return (view_ = Process::FindChild(client_, "QvWindow")) != nullptr; }, kWaitMs, 5))
            return false;
        SendMessageA(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(view_), 0);
        callCount_ = RegisterWindowMessageA("QvWindowCallCount");
        return WaitAllPainted(frame_);
    }
    ~Console() {
        if (frame_)
            CloseAnsweringNo(p_, frame_);
    }
    uint64_t Calls() {
        DWORD_PTR r = 0;
        SendMessageTimeoutA(view_, callCount_, 0, 0, SMTO_NORMAL, kWaitMs, &r);
        return r;
    }
    void Command(int id) { SendMessageTimeoutA(frame_, WM_COMMAND, static_cast<WPARAM>(id), 0, SMTO_NORMAL, kWaitMs, nullptr); }
    void Mouse(UINT msg, WPARAM keys, POINT at) {
        SendMessageTimeoutA(view_, msg, keys, MAKELPARAM(at.x, at.y), SMTO_NORMAL, kWaitMs, nullptr);
    }
    // Puts the pointer in the client area before a drag: while it holds the capture the view
    // follows a real pointer outside it. Not moved along with the messages: a real pointer's
    // moves come as input of their own, and would do a step's work outside its time.
    void PointerAt(POINT at) {
        POINT screen = at;
        ClientToScreen(view_, &screen);
        SetCursorPos(screen.x, screen.y);
    }
    // A step: its time to the painted frame and the calls it made.
    void Step(const std::string &name, const std::function<void()> &run) {
        WaitAllPainted(frame_);
        uint64_t before = Calls();
        Clock::time_point at = Clock::now();
        run();
        WaitAllPainted(frame_);
        double ms = Ms(at);
        figures_[name].ms.push_back(ms);
        figures_[name].calls.push_back(static_cast<double>(Calls() - before));
        if (std::getenv("QV_BENCH_TRACE"))
            std::printf("  %-34s %9.2f ms %8.0f calls\n", name.c_str(), ms, figures_[name].calls.back());
        if (std::find(order_.begin(), order_.end(), name) == order_.end())
            order_.push_back(name);
    }
    // A full repaint of the view window, as the platform asks it; `calls` receives its calls.
    double Repaint(uint64_t *calls) {
        WaitAllPainted(frame_);
        uint64_t before = Calls();
        Clock::time_point at = Clock::now();
        InvalidateRect(view_, nullptr, FALSE);
        WaitAllPainted(frame_);
        double ms = Ms(at);
        *calls = Calls() - before;
        return ms;
    }
    std::string Status() { return StatusPaneText(frame_, kProgressPane); }
    DWORD Pid() const { return p_.pid(); }

    HWND frame_ = nullptr, client_ = nullptr, view_ = nullptr;
    std::map<std::string, Figure> figures_;
    std::vector<std::string> order_;

private:
    Process p_;
    UINT callCount_ = 0;
};

// A point of the view's client over an object that a selection drags: the centre of the first
// large object of the generated view (no wire) that lies wholly in the top left of the window.
POINT BlockInView(const QvView &view) {
    for (const auto &object : view.Objects()) {
        QvRect b = object->GetBounds();
        if (!object->Query(QueryIsWire) && b.right - b.left >= 40 && b.bottom - b.top >= 40 && b.left > 40 &&
            b.top > 40 && b.right < 600 && b.bottom < 400)
            return {b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2};
    }
    return {100, 100};
}

// The generated view with its copies laid out 32 to a row instead of 8: the view file keeps
// 16-bit coordinates, and at 80,000 objects the eight columns reach past them, so that the last
// rows would come back over the first and the window would show twice the objects at the larger
// size. Laid out so, the window shows the same objects at every size.
std::unique_ptr<QvView> WindowBenchView(int count) {
    std::unique_ptr<QvView> view = GenerateBenchView(count);
    const size_t perCopy = BuildMixerView()->Objects().size();
    size_t i = 0;
    for (const auto &object : view->Objects()) {
        const int copy = static_cast<int>(i++ / perCopy);
        MoveInfo by;
        by.mode = MoveInfo::Offset;
        by.x = (copy % 32 - copy % 8) * 500;
        by.y = (copy / 32 - copy / 8) * 400;
        if (by.x || by.y)
            object->Move(by);
    }
    return view;
}

// Properties on every object selected: a page for each kind of object in turn, each answered
// OK once it is up; each OK is a step, until the next page is up or the view is painted.
void RunProperties(int count, Console &c, DWORD pid) {
    c.Command(CM_SELECT_ALL);
    auto page = [&](int ms) {
        HWND box = WaitForTopWindow(pid, "#32770", nullptr, ms);
        return box && WindowText(box).find("Properties") != std::string::npos ? box : nullptr;
    };
    HWND box = nullptr;
    // Sent from a thread of its own: the send returns when the whole command has.
    std::atomic<bool> done{false};
    std::thread command;
    c.Step("properties: the first page up", [&] {
        command = std::thread([&] {
            c.Command(CM_PROPERTIES);
            done = true;
        });
        WaitUntil([&] { return done || (box = page(0)) != nullptr; }, kWaitMs, 1);
    });
    int pages = 0;
    for (; box && pages < 10; ++pages) {
        WaitAllPainted(c.frame_);
        HWND next = nullptr;
        c.Step("properties: OK on a page (all selected)", [&] {
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            WaitUntil([&] { return !IsWindow(box); }, kWaitMs, 1);
            WaitUntil([&] { return done || (next = page(0)) != nullptr; }, kWaitMs, 1);
        });
        box = next;
    }
    if (command.joinable())
        command.join();
    if (pages == 0 || !VisibleBoxes(pid).empty())
        std::printf("  (%d objects: Properties showed %d pages and left %zu boxes up)\n", count, pages,
                    VisibleBoxes(pid).size());
}

void RunOne(int count, Console &c, const POINT hit, DWORD pid) {
    const POINT place{hit.x + 400, hit.y + 200};
    c.Command(CM_EDIT_MODE);
    WaitAllPainted(c.frame_);
    c.Step("select all", [&] { c.Command(CM_SELECT_ALL); });
    // A drag of the selection: the press, pointer moves of a grid step or two apart, the release.
    c.PointerAt(hit);
    c.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, hit);
    for (int i = 1; i <= 6; ++i) {
        POINT at{hit.x + 24 * i, hit.y + 16 * i};
        c.Step("drag: pointer move", [&] { c.Mouse(WM_MOUSEMOVE, MK_LBUTTON, at); });
    }
    POINT end{hit.x + 144, hit.y + 96};
    c.Step("drag: button up (move by mouse)", [&] { c.Mouse(WM_LBUTTONUP, 0, end); });
    if (c.Status().find("moved") == std::string::npos)
        std::printf("  (%d objects: the drag moved nothing; status \"%s\")\n", count, c.Status().c_str());
    c.Step("undo of move", [&] { c.Command(CM_UNDO); });
    const struct {
        int id;
        const char *name, *undo;
    } lined[] = {{CM_ALIGN_LEFT, "align left", "undo of align"}, {CM_PACK_TOP, "pack top", "undo of pack"}};
    for (const auto &l : lined) {
        c.Command(CM_SELECT_ALL);
        c.Step(l.name, [&] { c.Command(l.id); });
        c.Step(l.undo, [&] { c.Command(CM_UNDO); });
    }
    c.Command(CM_SELECT_ALL);
    c.Step("group", [&] { c.Command(CM_GROUP); });
    c.Step("undo of group", [&] { c.Command(CM_UNDO); });
    c.Command(CM_SELECT_ALL);
    c.Command(CM_GROUP);
    c.Command(CM_SELECT_ALL);
    c.Step("ungroup", [&] { c.Command(CM_UNGROUP); });
    c.Step("undo of ungroup", [&] { c.Command(CM_UNDO); });
    c.Command(CM_UNDO);
    c.Command(CM_SELECT_ALL);
    c.Step("copy", [&] { c.Command(CM_COPY); });
    // Paste: the command, the outline following the pointer, the click that places the copies.
    c.Step("paste", [&] { c.Command(CM_PASTE); });
    for (int i = 1; i <= 4; ++i) {
        POINT at{place.x + 16 * i, place.y + 8 * i};
        c.Step("paste: outline move", [&] { c.Mouse(WM_MOUSEMOVE, 0, at); });
    }
    c.Step("paste: placing", [&] {
        c.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, place);
        c.Mouse(WM_LBUTTONUP, 0, place);
    });
    c.Step("undo of paste", [&] { c.Command(CM_UNDO); });
    c.Command(CM_SELECT_ALL);
    c.Step("duplicate", [&] { c.Command(CM_DUPLICATE); });
    c.Step("duplicate: placing", [&] {
        c.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, place);
        c.Mouse(WM_LBUTTONUP, 0, place);
    });
    c.Step("undo of duplicate", [&] { c.Command(CM_UNDO); });
    c.Command(CM_SELECT_ALL);
    c.Step("cut", [&] { c.Command(CM_CUT); });
    c.Step("undo of cut", [&] { c.Command(CM_UNDO); });
    c.Command(CM_SELECT_ALL);
    c.Step("delete", [&] { c.Command(CM_DELETE); });
    c.Step("undo of delete", [&] { c.Command(CM_UNDO); });
    RunProperties(count, c, pid);
    c.Command(CM_SELECT_ALL);
    c.Step("auto number devices (all selected)", [&] { c.Command(CM_AUTO_NUMBER_DEVICES); });
    if (c.Status() != "Done")
        std::printf("  (%d objects: Auto Number Devices said \"%s\")\n", count, c.Status().c_str());
    c.Step("mode switch (to Wire and back)", [&] {
        c.Command(CM_WIRE_MODE);
        c.Command(CM_EDIT_MODE);
    });
    c.Step("scroll (a page down and up)", [&] {
        SendMessageTimeoutA(c.view_, WM_VSCROLL, SB_PAGEDOWN, 0, SMTO_NORMAL, kWaitMs, nullptr);
        WaitAllPainted(c.frame_);
        SendMessageTimeoutA(c.view_, WM_VSCROLL, SB_PAGEUP, 0, SMTO_NORMAL, kWaitMs, nullptr);
    });
    c.Step("zoom (50% and back)", [&] {
        c.Command(CM_ZOOM_FIRST + 9);
        WaitAllPainted(c.frame_);
        c.Command(CM_ZOOM_FIRST + 4);
    });
}

// Commands made of several steps, by the whole's name: the paste commands and their placing
// (which the other half times together), and Properties with its pages.
const std::map<std::string, std::vector<std::string>> &Wholes() {
    static const std::map<std::string, std::vector<std::string>> wholes = {
        {"paste with its placing", {"paste", "paste: placing"}},
        {"duplicate with its placing", {"duplicate", "duplicate: placing"}},
        {"properties: the whole command",
         {"properties: the first page up", "properties: OK on a page (all selected)"}},
    };
    return wholes;
}

// What Properties' pages cost by themselves: the command on a view of one copy of the generated
// objects, which shows the same pages in the same order, at nearly no work of its own per page.
// Making and closing a page's dialog costs the same whatever the number of objects, and no
// number of objects can do without it: it belongs in the whole command's floor. Median of 5.
double PagesAlone(ScratchDir &dir) {
    const int count = static_cast<int>(BuildMixerView()->Objects().size());
    std::unique_ptr<QvView> view = WindowBenchView(count);
    const std::string file = dir.path + "pages.qvw";
    if (!SaveViewFile(file, view.get()))
        return 0;
    view.reset();
    Console c(dir, file);
    if (!c.Start())
        return 0;
    c.Command(CM_EDIT_MODE);
    WaitAllPainted(c.frame_);
    std::vector<double> wholes;
    for (int r = 0; r < 5; ++r) {
        c.figures_.clear();
        RunProperties(count, c, c.Pid());
        double ms = 0;
        for (const std::string &part : Wholes().at("properties: the whole command"))
            for (double m : c.figures_[part].ms)
                ms += m;
        wholes.push_back(ms);
    }
    std::printf("Properties' pages alone, on %d objects: %.1f ms (median of 5), in the whole command's floor\n", count,
                Median(wholes));
    return Median(wholes);
}

bool IsPart(const std::string &step) {
    for (const auto &whole : Wholes())
        if (std::find(whole.second.begin(), whole.second.end(), step) != whole.second.end())
            return true;
    return false;
}

// Steps that go there and back: their floor holds two repaints, and the document's share twice
// where the other half times one way (a page, a zoom; its mode switch goes both ways).
struct Twice {
    double repaints = 1, documents = 1;
};
Twice TwiceOf(const std::string &step) {
    if (step == "scroll (a page down and up)" || step == "zoom (50% and back)")
        return {2, 2};
    if (step == "mode switch (to Wire and back)")
        return {2, 1};
    return {};
}

// The document's share of a step, by the other half's name for it.
std::string DocumentName(const std::string &step) {
    static const std::map<std::string, std::string> names = {
        {"drag: button up (move by mouse)", "move by mouse"},
        {"scroll (a page down and up)", "scroll (a page painted)"},
        {"zoom (50% and back)", "zoom (extent, area painted)"},
        {"properties: the whole command", "properties (OK on every page)"},
        {"paste with its placing", "paste"},
        {"duplicate with its placing", "duplicate"},
        {"auto number devices (all selected)", ""},
    };
    if (IsPart(step))
        return "";
    auto it = names.find(step);
    return it != names.end() ? it->second : step;
}

}  // namespace

void RunWindowHalf(const std::vector<int> &sizes, const std::function<double(size_t, const std::string &)> &document) {
    ScratchDir dir("editwin");
    dir.CopyProgram("orvel.exe", "orvel.exe");
    // A superuser: Auto Number Devices is theirs.
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1280 1000\r\nUndoLevels=10\r\nShowTerminalWindow=False\r\n"
                 "NewDefaultUserIsSuperUser=True\r\n");
    const double pagesAlone = PagesAlone(dir);
    std::vector<std::map<std::string, Figure>> all(sizes.size());
    std::vector<std::string> order;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::unique_ptr<QvView> view = WindowBenchView(sizes[i]);
        const std::string file = dir.path + "edit" + std::to_string(sizes[i]) + ".qvw";
        if (!SaveViewFile(file, view.get())) {
            std::printf("the view of %d objects could not be written\n", sizes[i]);
            return;
        }
        const POINT hit = BlockInView(*view);
        view.reset();
        Console c(dir, file);
        if (!c.Start()) {
            std::printf("the console did not come up on %d objects\n", sizes[i]);
            return;
        }
        std::vector<double> repaints;
        uint64_t repaintCalls = 0;
        for (int r = 0; r < 5; ++r)
            repaints.push_back(c.Repaint(&repaintCalls));
        if (std::getenv("QV_BENCH_TRACE"))
            SaveScreenshot("editwin-" + std::to_string(sizes[i]) + ".png");
        RunOne(sizes[i], c, hit, c.Pid());
        // Commands in parts: each part is shown, the whole is set against its floor.
        for (const auto &whole : Wholes()) {
            Figure &w = c.figures_[whole.first];
            double ms = 0, calls = 0;
            for (const std::string &part : whole.second) {
                const Figure &f = c.figures_[part];
                for (size_t k = 0; k < f.ms.size(); ++k)
                    ms += f.ms[k], calls += f.calls[k];
            }
            w.ms.push_back(ms);
            w.calls.push_back(calls);
            auto at = std::find(c.order_.begin(), c.order_.end(), whole.second.back());
            c.order_.insert(at == c.order_.end() ? at : at + 1, whole.first);
        }
        for (const std::string &name : c.order_) {
            Figure &f = c.figures_[name];
            const Twice twice = TwiceOf(name);
            f.floor = twice.repaints * Median(repaints) + twice.documents * document(i, DocumentName(name)) +
                      (name == "properties: the whole command" ? pagesAlone : 0);
            if (std::find(order.begin(), order.end(), name) == order.end())
                order.push_back(name);
        }
        all[i] = c.figures_;
        std::printf("the console on %d objects: a full repaint of the view window %.2f ms (median of 5), %llu calls\n",
                    sizes[i], Median(repaints), static_cast<unsigned long long>(repaintCalls));
    }
    std::printf("editing in the console's window under Wine, to the painted frame: ms (floor ms) window calls\n");
    std::printf("%-34s", "step");
    for (int count : sizes)
        std::printf(" %30d", count);
    std::printf("   x floor  calls' growth\n");
    for (const std::string &name : order) {
        std::printf("%-34s", name.c_str());
        double last = 0, lastFloor = 1, firstCalls = 0, lastCalls = 0;
        for (size_t i = 0; i < sizes.size(); ++i) {
            Figure &f = all[i][name];
            double ms = f.ms.empty() ? 0 : Median(f.ms), calls = f.calls.empty() ? 0 : Median(f.calls);
            std::printf(" %9.1f (%7.1f) %9.0f", ms, f.floor, calls);
            if (f.ms.size() > 1)
                std::printf(" worst %.0f", *std::max_element(f.ms.begin(), f.ms.end()));
            if (i == 0)
                firstCalls = calls;
            last = ms, lastFloor = std::max(f.floor, 1e-3), lastCalls = calls;
        }
        double ratio = last / lastFloor, growth = lastCalls / std::max(firstCalls, 1.0);
        if (IsPart(name))
            std::printf("     (part)");
        else
            std::printf("   %6.1f%s", ratio, ratio <= kGoalRatio ? "" : " (goal 5)");
        std::printf("  %6.2fx%s\n", growth, growth < kGoalCallGrowth ? "" : " (goal <2)");
    }
}
