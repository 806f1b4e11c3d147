// The editing commands on a view of many objects, driven as the console drives them: menu
// commands through the command table (RunCommand), clicks, drags and the rubber band through
// the view's mouse entry points, arrow keys through the typing handler. Each beside a floor that
// does only the per-object work of the command on the same objects (for a selection the state
// bit and a push; for a move the moves alone; for an undo of a delete the registration, the
// showing and the selecting), at each size, with the growth of each and of its floor. The median
// and the best of the rounds; the sizes take turns within a round. Zoom and scroll are the view's
// part of them (the extent and the paint of a window's area); the window's own is not here.
// Not a test: it prints, it does not judge.
// Under Wine it then drives the console itself through its window (bench/editing_win.cpp); the
// figures above are then the document's share of them.
//   bench_editing [rounds] [objects...]      (default: 7 rounds of 10000 80000)
//   bench_editing -window [objects...]       (under Wine: the console's window alone)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "bench/benchview.h"
#include "cinema/cfgcine.h"
#include "document/config.h"
#include "document/docsettings.h"
#include "document/objinfo.h"
#include "document/objwire.h"
#include "document/view.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "resources/command_ids.h"
#include "samples/sampleviews.h"
#include "shell/commands/command.h"
#include "shell/editor/editorshell.h"
#include "shell/editor/modes.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewedit_testhooks.h"
#include "shell/editor/viewpast.h"
#include "shell/editor/viewtype.h"
#include "tests/document/nullviewwindow.h"
#include "tests/support/nullconfigshell.h"
#include "tests/support/linklessengine.h"
#include "ui/gfx/recdc.h"
#ifdef _WIN32
#include "bench/editing_win.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

constexpr int kWindowW = 1280, kWindowH = 1024;

// The editor shell with the keys held as the bench says.
class KeyShell : public QvViewShell {
public:
    QvModeHandler &ModeHandler(int32_t mode) override { return base().ModeHandler(mode); }
    void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) override {
        base().CollectGroupMembers(view, object, list);
    }
    void CommitTyping(QvView &view) override { base().CommitTyping(view); }
    void CancelTyping(QvView &view) override { base().CancelTyping(view); }
    bool IsShiftDown() override { return shift; }
    bool IsControlDown() override { return control; }
    QvCursorHandle LoadModeCursor(const char *name) override { return base().LoadModeCursor(name); }
    void FreeModeCursor(QvCursorHandle cursor) override { base().FreeModeCursor(cursor); }
    QvCursorHandle GetArrowCursor() override { return base().GetArrowCursor(); }
    void SetViewCursor(QvCursorHandle cursor) override { base().SetViewCursor(cursor); }
    void DeleteValueClipboard() override { base().DeleteValueClipboard(); }
    bool shift = false, control = false;

private:
    static QvViewShell &base() { return GetEditorShell(); }
};

KeyShell g_keys;

// Where the floors leave what they read, so that the compiler keeps the reading.
volatile size_t g_sink = 0;

QvPoint Centre(const QvRect &b) { return {b.left + (b.right - b.left) / 2, b.top + (b.bottom - b.top) / 2}; }

// The figures of one size: per command, its times and its floor's over the rounds.
struct Times {
    std::map<std::string, std::vector<double>> command, floor;
    std::map<std::string, size_t> touched;
};
std::vector<std::string> g_order;  // the commands in the order they ran first

// One configuration of `count` objects, open in Edit mode, and the commands run on it.
class Bench {
public:
    explicit Bench(int count) : config_(std::make_unique<QvConfig>("bench_editing" + std::to_string(count) + ".qvw")) {
        config_->NewView();
        view_ = config_->GetView();
        view_->AttachWindow(std::make_unique<NullViewWindow>());
        std::unique_ptr<QvView> made = GenerateBenchView(count);
        ObjectList objects;
        for (const auto &object : made->Objects())
            objects.push_back(object.get());
        made->RemoveObjects(objects);
        view_->InsertObjects(objects);
        config_->InitIdCounters();
        info_.table = view_->GetConfig();
        info_.view = view_;
        info_.setId = view_->GetSetId();
        info_.channel = view_->GetChannel();
        info_.algId = view_->GetAlgId();
    }
    ~Bench() {
        QvView::SetActiveView(nullptr);
        config_.reset();
    }

    void Round(Times &t);

private:
    bool Run(int id) {
        CommandContext c = CurrentCommandContext();
        c.userMask = 0xFFFFFFFFu;
        c.view = view_;
        c.config = config_.get();
        c.mode = QvView::GetMode();
        return RunCommand(id, c);
    }
    void Click(QvPoint p, bool shift = false, bool control = false) {
        g_keys.shift = shift, g_keys.control = control;
        view_->MouseDown(p.x, p.y);
        view_->MouseUp(p.x, p.y);
        g_keys.shift = g_keys.control = false;
    }
    void Time(Times &t, const std::string &name, const std::function<void()> &run, size_t touched) {
        Clock::time_point at = Clock::now();
        run();
        t.command[name].push_back(Ms(at));
        t.touched[name] = touched;
        if (std::find(g_order.begin(), g_order.end(), name) == g_order.end())
            g_order.push_back(name);
    }
    void Floor(Times &t, const std::string &name, const std::function<void()> &run) {
        Clock::time_point at = Clock::now();
        run();
        t.floor[name].push_back(Ms(at));
    }
    void SelectAll() {
        view_->ClearSelection();
        Run(CM_SELECT_ALL);
    }
    ObjectList Eligible() {
        ObjectList all;
        view_->ForEachEligible([](QvObject *o, void *arg) { static_cast<ObjectList *>(arg)->push_back(o); }, &all);
        return all;
    }
    void Commands(Times &t);
    void Floors(Times &t);

    std::unique_ptr<QvConfig> config_;
    QvView *view_ = nullptr;
    RegisterInfo info_;
    // What the commands touched, for the floors.
    ObjectList selected_, eligible_, removed_, clipboard_, wireList_;
    std::unique_ptr<QvView> clipboardCopy_;
    size_t wires_ = 0;
    QvPoint hit_{}, empty_{}, far_{};
    QvRect band_{};
};

void Bench::Round(Times &t) {
    QvView::SetActiveView(view_);
    Run(CM_EDIT_MODE);
    view_->ClearSelection();
    Commands(t);
    Run(CM_EDIT_MODE);
    view_->ClearSelection();
    Floors(t);
}

void Bench::Commands(Times &t) {
    QvPoint extent = view_->GetExtent();
    empty_ = {extent.x + 64, extent.y + 64};
    far_ = {extent.x + 512, extent.y + 512};
    band_ = QvRect{-8, -8, empty_.x, empty_.y};
    eligible_ = Eligible();
    // A block near the middle of the list: the hit of the clicks.
    QvObject *target = nullptr;
    for (size_t i = eligible_.size() / 2; i < eligible_.size() && !target; ++i)
        if (eligible_[i]->Query(QueryIsParentWithNodes))
            target = eligible_[i];
    hit_ = Centre(target ? target->GetBounds() : eligible_.front()->GetBounds());

    Time(t, "select all", [&] { Run(CM_SELECT_ALL); }, 0);
    selected_ = view_->GetSelection();
    t.touched["select all"] = selected_.size();
    Time(t, "click on nothing (clears)", [&] { Click(empty_); }, selected_.size());
    Time(t, "rubber band over all", [&] {
        view_->MouseDown(empty_.x, empty_.y);
        view_->MouseMove(band_.left, band_.top);
        view_->MouseUp(band_.left, band_.top);
    }, 0);
    t.touched["rubber band over all"] = view_->GetSelection().size();
    SelectAll();
    Time(t, "control-click (one off)", [&] { Click(hit_, false, true); }, 1);
    Time(t, "shift-click (one on)", [&] { Click(hit_, true, false); }, 1);
    Click(hit_, false, true);
    Time(t, "click (only it)", [&] { Click(hit_); }, selected_.size());
    Time(t, "arrow key", [&] { GetTypingHandler().ArrowKey(*view_, kVkRight); }, eligible_.size());

    SelectAll();
    Time(t, "move by mouse", [&] {
        view_->MouseDown(hit_.x, hit_.y);
        view_->MouseMove(hit_.x + 24, hit_.y + 24);
        view_->MouseUp(hit_.x + 24, hit_.y + 24);
    }, selected_.size());
    Time(t, "undo of move", [&] { Run(CM_UNDO); }, selected_.size());
    SelectAll();
    Time(t, "align left", [&] { Run(CM_ALIGN_LEFT); }, selected_.size());
    Time(t, "undo of align", [&] { Run(CM_UNDO); }, selected_.size());
    SelectAll();
    Time(t, "pack top", [&] { Run(CM_PACK_TOP); }, selected_.size());
    Time(t, "undo of pack", [&] { Run(CM_UNDO); }, selected_.size());

    SelectAll();
    Time(t, "group", [&] { Run(CM_GROUP); }, selected_.size());
    Time(t, "undo of group", [&] { Run(CM_UNDO); }, selected_.size());
    SelectAll();
    Run(CM_GROUP);
    SelectAll();
    Time(t, "ungroup", [&] { Run(CM_UNGROUP); }, selected_.size());
    Time(t, "undo of ungroup", [&] { Run(CM_UNDO); }, selected_.size());
    Run(CM_UNDO);  // the group's too

    SelectAll();
    Time(t, "copy", [&] { Run(CM_COPY); }, selected_.size());
    clipboard_.clear();
    clipboardCopy_ = GetClipboardView()->Clone();  // a later cut replaces the clipboard
    for (const auto &object : clipboardCopy_->Objects())
        clipboard_.push_back(object.get());
    Time(t, "paste", [&] {
        Run(CM_PASTE);
        view_->MouseDown(far_.x, far_.y);
        view_->MouseUp(far_.x, far_.y);
    }, clipboard_.size());
    Time(t, "undo of paste", [&] { Run(CM_UNDO); }, clipboard_.size());
    SelectAll();
    Time(t, "duplicate", [&] {
        Run(CM_DUPLICATE);
        view_->MouseDown(far_.x, far_.y);
        view_->MouseUp(far_.x, far_.y);
    }, clipboard_.size());
    Time(t, "undo of duplicate", [&] { Run(CM_UNDO); }, clipboard_.size());
    SelectAll();
    size_t before = view_->Objects().size();
    Time(t, "cut", [&] { Run(CM_CUT); }, selected_.size());
    size_t cut = before - view_->Objects().size();
    Time(t, "undo of cut", [&] { Run(CM_UNDO); }, cut);
    SelectAll();
    Time(t, "delete", [&] { Run(CM_DELETE); }, selected_.size());
    removed_.clear();
    for (QvObject *object : selected_)
        if (object->Query(QueryCanDelete))
            removed_.push_back(object);
    Time(t, "undo of delete", [&] { Run(CM_UNDO); }, cut);
    // Properties with OK on every page and nothing changed (the page's own reads are the
    // window's); a mode switch there and back.
    SelectAll();
    Time(t, "properties (OK on every page)", [&] { Run(CM_PROPERTIES); }, selected_.size());
    Time(t, "mode switch (to Wire and back)", [&] {
        Run(CM_WIRE_MODE);
        Run(CM_EDIT_MODE);
    }, view_->Objects().size());

    // Wire mode: every wire deleted, then with every node selected a drag from an audio output
    // to an audio input wires the outputs to the inputs lined up below the one under the pointer.
    Run(CM_WIRE_MODE);
    SelectAll();
    wireList_.clear();
    for (QvObject *object : view_->GetSelection())
        if (object->Query(QueryIsWire))
            wireList_.push_back(object);
    Time(t, "delete wires", [&] { Run(CM_DELETE); }, wireList_.size());
    SelectAll();
    QvObject *from = nullptr, *to = nullptr;
    for (QvObject *node : view_->GetSelection()) {
        if (!node->Query(QueryIsNode) || !node->Query(QueryIsAudioNode) || !node->Query(QueryCanAcceptWire))
            continue;
        if (!from && node->Query(QueryIsSourceNode))
            from = node;
        if (!to && node->Query(QueryIsSinkNode))
            to = node;
    }
    if (from && to) {
        QvPoint a = Centre(from->GetBounds()), b = Centre(to->GetBounds());
        before = view_->Objects().size();
        Time(t, "wire many", [&] {
            view_->MouseDown(a.x, a.y);
            view_->MouseMove(a.x + 40, a.y);
            view_->MouseMove(b.x, b.y);
            view_->MouseUp(b.x, b.y);
        }, view_->GetSelection().size());
        wires_ = view_->Objects().size() - before;
        t.touched["wire many"] = wires_;
        Time(t, "undo of wiring", [&] { Run(CM_UNDO); }, wires_);
    }
    Time(t, "undo of delete wires", [&] { Run(CM_UNDO); }, wireList_.size());
    Run(CM_EDIT_MODE);
    view_->ClearSelection();

    // What a scroll and a zoom ask of the view: a window's area painted at the new place, and
    // for the zoom the extent for the scroll ranges and an area of the window at half the size.
    QvRecordingDC dc;
    Time(t, "scroll (a page painted)", [&] { view_->Paint(dc, nullptr, 0, kWindowH, kWindowW, 2 * kWindowH); },
         view_->Objects().size());
    Time(t, "zoom (extent, area painted)", [&] {
        view_->InvalidateExtent();
        view_->GetExtent();
        view_->Paint(dc, nullptr, 0, 0, 2 * kWindowW, 2 * kWindowH);
    }, view_->Objects().size());
}

// Only the per-object work of each command, on the objects it touched; each floor leaves the
// objects as it found them.
void Bench::Floors(Times &t) {
    ObjectList list;
    auto setBits = [&](bool on) {
        for (QvObject *o : selected_)
            o->SetSelected(on);
    };
    Floor(t, "select all", [&] {
        list.clear();
        for (QvObject *o : selected_) {
            o->SetSelected(true);
            list.push_back(o);
        }
    });
    Floor(t, "click on nothing (clears)", [&] {
        setBits(false);
        list.clear();
    });
    Floor(t, "rubber band over all", [&] {
        list.clear();
        for (QvObject *o : eligible_)
            if (o->Intersects(band_.left, band_.top, band_.right, band_.bottom)) {
                o->SetSelected(true);
                list.push_back(o);
            }
    });
    setBits(false);
    // A click's hit test reads the objects' bounds until it hits; the floor reads them all.
    auto scan = [&] {
        size_t in = 0;
        for (QvObject *o : eligible_)
            in += o->Contains(hit_.x, hit_.y);
        return in;
    };
    Floor(t, "control-click (one off)", [&] { g_sink = scan(); });
    Floor(t, "shift-click (one on)", [&] { g_sink = scan(); });
    setBits(true);
    Floor(t, "click (only it)", [&] {
        g_sink = scan();
        setBits(false);
    });
    Floor(t, "arrow key", [&] {
        int32_t best = INT32_MAX;
        for (QvObject *o : eligible_)
            best = std::min(best, o->GetBounds().left);
        g_sink = static_cast<size_t>(best);
    });
    auto offset = [&](int32_t d) {
        MoveInfo info;
        info.mode = MoveInfo::Offset;
        info.x = info.y = d;
        for (QvObject *o : selected_)
            o->Move(info);
    };
    Floor(t, "move by mouse", [&] { offset(24); });
    Floor(t, "undo of move", [&] { offset(-24); });
    // Align and pack: each object's bounds read and the object moved; the undo moves it back.
    std::vector<QvPoint> was;
    auto align = [&] {
        was.clear();
        MoveInfo info;
        info.mode = MoveInfo::Absolute;
        for (QvObject *o : selected_) {
            QvRect b = o->GetBounds();
            was.push_back({b.left, b.top});
            info.x = 0;
            info.y = b.top;
            o->Move(info);
        }
    };
    auto back = [&] {
        MoveInfo info;
        info.mode = MoveInfo::Absolute;
        for (size_t i = 0; i < selected_.size(); ++i) {
            info.x = was[i].x;
            info.y = was[i].y;
            selected_[i]->Move(info);
        }
    };
    for (const char *name : {"align left", "pack top"}) {
        Floor(t, name, align);
        Floor(t, std::string("undo of ") + (name[0] == 'a' ? "align" : "pack"), back);
    }
    // Group and ungroup: each object's group id written; the undo writes the old one back.
    std::vector<uint32_t> ids;
    auto writeIds = [&](bool restore) {
        if (!restore)
            ids.clear();
        size_t k = 0;
        for (QvObject *o : selected_) {
            if (!o->Query(33))
                continue;
            IdInfo info;
            info.which = IdInfo::GroupId;
            info.op = IdInfo::Set;
            info.newId = restore ? ids[k++] : 0;
            o->AccessId(info);
            if (!restore)
                ids.push_back(info.oldId);
        }
    };
    for (const char *name : {"group", "ungroup"}) {
        Floor(t, name, [&] { writeIds(false); });
        Floor(t, std::string("undo of ") + name, [&] { writeIds(true); });
    }
    // Copies: each object cloned.
    ObjectList clones;
    auto cloneAll = [&](const ObjectList &from, bool select) {
        for (QvObject *o : from)
            if (std::unique_ptr<QvObject> c = o->Clone()) {
                if (select)
                    c->SetSelected(true);
                clones.push_back(c.release());
            }
    };
    auto freeClones = [&] {
        for (QvObject *o : clones)
            delete o;
        clones.clear();
    };
    Floor(t, "copy", [&] { cloneAll(selected_, false); });
    freeClones();
    // A paste's copies made, their ids entered into a table for their fresh numbers, each copy
    // selected; its undo frees them.
    for (const char *name : {"paste", "duplicate"}) {
        Floor(t, name, [&] {
            cloneAll(clipboard_, true);
            QvRegTable ids;
            for (QvObject *o : clones)
                o->RegisterIds(ids);
        });
        Floor(t, std::string("undo of ") + name, freeClones);
    }
    // Removal: each removed object unregistered; its undo registers, shows and selects it again.
    auto unregister = [&] {
        for (QvObject *o : removed_)
            o->Unregister();
    };
    auto reregister = [&] {
        list.clear();
        for (QvObject *o : removed_) {
            o->Register(info_);
            o->Show();
            o->SetSelected(true);
            list.push_back(o);
        }
    };
    Floor(t, "cut", [&] {
        cloneAll(selected_, false);
        unregister();
    });
    freeClones();
    Floor(t, "undo of cut", reregister);
    for (QvObject *o : removed_)
        o->SetSelected(false);
    Floor(t, "delete", unregister);
    Floor(t, "undo of delete", reregister);
    for (QvObject *o : removed_)
        o->SetSelected(false);
    // Properties: a copy of each object for its page; a mode switch: each object's eligibility
    // read twice.
    Floor(t, "properties (OK on every page)", [&] {
        cloneAll(selected_, false);
        freeClones();
    });
    Floor(t, "mode switch (to Wire and back)", [&] {
        size_t n = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto &o : view_->Objects())
                n += o->Query(QueryIsWire);
        g_sink = n;
    });
    auto unregisterWires = [&] {
        for (QvObject *o : wireList_)
            o->Unregister();
    };
    auto reregisterWires = [&] {
        list.clear();
        for (QvObject *o : wireList_) {
            o->Register(info_);
            o->Show();
            o->SetSelected(true);
            list.push_back(o);
        }
    };
    Floor(t, "delete wires", unregisterWires);
    Floor(t, "undo of delete wires", reregisterWires);
    for (QvObject *o : wireList_)
        o->SetSelected(false);
    // Wiring: each wire made; its undo frees them.
    ObjectList wires;
    // Wiring: the search for the inputs lined up reads every eligible object's bounds, and each
    // wire is made; its undo takes them out of the object list (one pass) and frees them.
    auto pass = [&] {
        size_t kept = 0;
        for (const auto &o : view_->Objects())
            kept += o->IsSelected();
        return kept;
    };
    Floor(t, "wire many", [&] {
        int32_t best = INT32_MAX;
        for (QvObject *o : eligible_)
            best = std::min(best, o->GetBounds().left);
        for (size_t i = 0; i < wires_; ++i)
            wires.push_back(new QvWireObject(1, 2));
        g_sink = static_cast<size_t>(best);
    });
    Floor(t, "undo of wiring", [&] {
        g_sink = pass();
        for (QvObject *o : wires)
            delete o;
        wires.clear();
    });
    // A paint culls every object against the area.
    auto cull = [&](int32_t l, int32_t tp, int32_t r, int32_t b) {
        size_t in = 0;
        for (const auto &o : view_->Objects())
            in += o->Intersects(l, tp, r, b);
        return in;
    };
    Floor(t, "scroll (a page painted)", [&] { g_sink = cull(0, kWindowH, kWindowW, 2 * kWindowH); });
    Floor(t, "zoom (extent, area painted)", [&] {
        QvRect all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto &o : view_->Objects()) {
            QvRect b = o->GetBounds();
            all.right = std::max(all.right, b.right);
            all.bottom = std::max(all.bottom, b.bottom);
        }
        g_sink = cull(0, 0, 2 * kWindowW, 2 * kWindowH) + static_cast<size_t>(all.right + all.bottom);
    });
}

void PrintTable(const char *title, int rounds, const std::vector<int> &sizes, std::vector<Times> &times,
                double (*pick)(std::vector<double>)) {
    std::printf("editing commands, %s of %d rounds; ms (the floor's ms), objects touched\n", title, rounds);
    std::printf("%-28s", "command");
    for (int count : sizes)
        std::printf(" %26d", count);
    if (sizes.size() > 1)
        std::printf("   growth (floor's)  ratio  x floor");
    std::printf("\n");
    for (const std::string &name : g_order) {
        std::printf("%-28s", name.c_str());
        std::vector<double> ms, floor;
        for (size_t i = 0; i < sizes.size(); ++i) {
            ms.push_back(times[i].command[name].empty() ? 0 : pick(times[i].command[name]));
            floor.push_back(times[i].floor[name].empty() ? 0 : pick(times[i].floor[name]));
            std::printf(" %9.2f (%8.3f) %7zu", ms.back(), floor.back(), times[i].touched[name]);
        }
        if (sizes.size() > 1) {
            double g = ms.back() / std::max(ms.front(), 1e-6), fg = floor.back() / std::max(floor.front(), 1e-6);
            std::printf("   %6.1fx (%6.1fx)  %5.2f  %6.1f", g, fg, g / std::max(fg, 1e-6),
                        ms.back() / std::max(floor.back(), 1e-6));
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char **argv) {
    const bool windowOnly = argc > 1 && std::string(argv[1]) == "-window";
    int rounds = windowOnly ? 0 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10000, 80000};
    StartSampleObjectClasses();
    SetPrivilegeTest([](uint32_t) { return true; });
    Write(kUndoLevels, 10);
    SetConfigShell(new NullConfigShell);
    SetConfigEngine(new LinklessEngine);
    SetConfigCinema(&GetCinemaConfigHooks());  // this program's name is no edition's: the cinema title
    SetViewShell(&g_keys);
    SetPropertyPageForTest([](QvView &, const std::string &, const std::vector<QvObject *> &) { return true; });
    QvView::InitClass();
    std::vector<std::unique_ptr<Bench>> benches;
    for (int count : sizes)
        benches.push_back(std::make_unique<Bench>(count));
    std::vector<Times> times(sizes.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < sizes.size(); ++i)
            benches[i]->Round(times[i]);
    benches.clear();
    DeleteClipboards();

    if (rounds > 0) {
        std::printf("the document's share (a window whose calls cost nothing)\n");
        PrintTable("medians", rounds, sizes, times, [](std::vector<double> v) { return Median(v); });
        // The best round is the one the neighbours disturbed least: the nearest to the code's own
        // cost, and for the floors of a few tens of microseconds the steadier figure.
        PrintTable("best", rounds, sizes, times,
                   [](std::vector<double> v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); });
    }
#ifdef _WIN32
    RunWindowHalf(sizes, [&](size_t i, const std::string &name) {
        auto it = times[i].command.find(name);
        return it == times[i].command.end() || it->second.empty() ? 0.0 : Median(it->second);
    });
#endif
    QvView::TermClass();
    StopSampleObjectClasses();
    return 0;
}
