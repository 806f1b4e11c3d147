// Control-mode gestures, Edit-mode moves, grouping and align and pack, on real labels and
// controls in a configuration whose engine writes are logged.
#include <gtest/gtest.h>

#include "document/config.h"
#include "document/objctrl.h"
#include "document/objprety.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "shell/base/shellsettings.h"
#include "shell/editor/editmodes.h"
#include "shell/editor/editorshell.h"
#include "shell/editor/modekeys.h"
#include "shell/editor/modes.h"
#include "shell/users/user.h"
#include "shell/editor/viewalin.h"
#include "shell/editor/viewgest.h"
#include "shell/editor/viewgrp.h"
#include "shell/editor/viewmove.h"
#include "tests/document/viewfixture.h"

namespace {

// The recording shell with the real handlers and the real group collector.
class ModesShell : public RecordingShell {
public:
    QvModeHandler &ModeHandler(int32_t mode) override { return GetModeHandler(mode); }
    // The leading colons pick the free function. Without them the name would find this member and
    // call it forever.
    void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) override {
        ::CollectGroupMembers(view, object, list);
    }
};

class LoggingEngine : public QvConfigEngine {
public:
    void GetLinks(DpuLink **a, DpuLink **b) override { *a = *b = nullptr; }
    std::string GetLinkName(const DpuLink *) override { return ""; }
    bool ChooseEngine(QvConfig &, DpuLink **, uint32_t *, int32_t *) override { return false; }
    bool ChooseOtherEngine(QvConfig &, DpuLink **, uint32_t *, int32_t *) override { return false; }
    void ResetEngines(QvConfig &) override {}
    void InvalidateChangeGroups(QvConfig &) override {}
    void Poll(QvConfig &) override {}
    void Compile(QvConfig &) override {}
    void SetValue(QvConfig &, uint32_t id, int16_t v) override {
        log += (log.empty() ? "" : " ") + std::to_string(id) + "=" + std::to_string(v);
    }
    void SetString(QvConfig &, uint32_t, const std::string &) override {}
    void AddToChangeGroup(QvConfig &, uint32_t) override {}
    void RemoveFromChangeGroup(QvConfig &, uint32_t) override {}
    // Returns the log and empties it, so the next check sees just the writes made since.
    std::string Take() { return std::exchange(log, ""); }
    std::string log;
};

// Time stands still until a test moves it, and no timer fires by itself: Tick advances now and
// then runs the poll by hand. Delays are thus exact and need no waiting.
struct FakeClock : PollTimerBackend {
    uint32_t now = 10000;
    uintptr_t StartTimer(uint32_t) override { return 1; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return now; }
};

// The key test is installed as a plain function, so its state is a global. SetUp clears it in case
// an earlier test left it on.
bool g_keys = false;
bool HeldKeys() { return g_keys; }

class EditModes : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ResetPollTimerForTest();
        SetPollTimerBackend(&clock);
        SetConfigEngine(&engine);
        // Replaces the recording shell that the base fixture works with, so presses reach the real
        // mode handlers. TearDown puts &shell back before the base class cleans up.
        SetViewShell(&modes);
        SetShiftOrRightButtonTest(HeldKeys);
        g_keys = false;
        Write(kObjectMoveDelay, 100);
        config = std::make_unique<QvConfig>("modes.qvw");
        RegisterInfo info;
        info.table = config.get();
        view.Register(&info);
    }
    // The view is registered with the configuration as its table, so it closes its window and
    // unregisters before the configuration is destroyed.
    void TearDown() override {
        QvView::SetActiveView(nullptr);
        QvView::SetGlobalMode(MODE_GESTURE);
        view.CloseWindow();
        view.Unregister();
        config.reset();
        SetShiftOrRightButtonTest(nullptr);
        SetConfigEngine(nullptr);
        ResetPollTimerForTest();
        SetPollTimerBackend(nullptr);
        SetViewShell(&shell);
        ViewTest::TearDown();
    }
    // Objects go in before the window, so nothing sizes them to their text.
    QvInertObject *Label(int32_t x, int32_t y, int32_t w = 20, int32_t h = 10) {
        auto *label = new QvInertObject;
        label->SetPosition(x, y);
        label->SetSize(w, h);
        view.InsertObjects({label});
        return label;
    }
    // A vertical fader whose whole range takes 100 units of travel, which the expected engine
    // values depend on. The view owns the object once it is inserted.
    QvControlObject *Fader(uint32_t number, int32_t x, int32_t y) {
        auto *fader = new QvControlObject;
        fader->options = QvControlObject::OptGesture;
        fader->algId = 5;
        fader->controlNumber = number;
        fader->SetPosition(x, y);
        fader->SetSize(20, 100);
        fader->travelX = 0;
        fader->travelY = 100;
        view.InsertObjects({fader});
        return fader;
    }
    void Open(int32_t mode) {
        view.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
        QvView::SetGlobalMode(mode);
        view.Activate();
        view.InvalidateEligibleLists();
    }
    void Drag(int32_t x0, int32_t y0, std::initializer_list<QvPoint> path) {
        view.MouseDown(x0, y0);
        for (QvPoint p : path)
            view.MouseMove(p.x, p.y);
        // An empty path means a press and release on the same spot with no move between them;
        // otherwise the button comes up at the last point.
        QvPoint end = path.size() ? *(path.end() - 1) : QvPoint{x0, y0};
        view.MouseUp(end.x, end.y);
    }
    static QvPoint At(QvObject *o) { return {o->GetBounds().left, o->GetBounds().top}; }
    // Runs one poll after the whole step, so two ticks of 60 are two polls, at 60 and at 120.
    void Tick(uint32_t ms) {
        clock.now += ms;
        PollTimerTick();
    }
    std::string UndoName() const {
        std::string text;
        config->GetUndoMenuText(text);
        return text;
    }

    ModesShell modes;
    LoggingEngine engine;
    FakeClock clock;
    std::unique_ptr<QvConfig> config;
    QvView view;
};

// ---- Control mode ----

// Records every gesture it gets: "kind:dx,dy/scale".
class GestureBox : public BoxObject {
public:
    using BoxObject::BoxObject;
    // The kinds seen in these tests are 0 for the press, 1 for a move, 2 for the release, 3 for a
    // cancel, 4 for a double click in Control mode and 5 for one in Edit mode. dx and dy are
    // totals since the press, not steps.
    void Gesture(const GestureInfo &g) override {
        got += (got.empty() ? "" : " ") + std::to_string(g.kind) + ":" + std::to_string(g.dx) + "," +
               std::to_string(g.dy) + "/" + std::to_string(g.scale);
    }
    std::string got;
};

TEST_F(EditModes, GestureTotalsAtNormalAndFineSpeed) {
    auto *box = new GestureBox("b", {0, 0, 50, 50});
    view.AppendObject(std::unique_ptr<QvObject>(box));
    Open(MODE_GESTURE);
    ControlGestureHandler &h = GetControlGestureHandler();
    // A pixel counts 12 units at normal speed and 1 at fine speed. Ten pixels make 120 or 10, and
    // a change after five moves gives 5 x 12 + 5 x 1 = 65, so what was gained before the key went
    // down is kept. The scale stays 12 in all four rows.
    struct Case {
        const char *what;
        int fineFrom;  // the move from which Shift or the right button is held; 99: never
        int32_t dy;    // per move
        const char *last;
    } cases[] = {
        {"ten pixels right", 99, 0, "1:120,0/12"},
        {"ten pixels right, fine", 0, 0, "1:10,0/12"},
        {"fine from the sixth move", 5, 0, "1:65,0/12"},
        {"up and right", 99, -1, "1:120,-120/12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view.Select(box);
        h.GestureBegin(view, 10, 10);
        for (int i = 0; i < 10; ++i) {
            g_keys = i >= c.fineFrom;
            h.GestureMove(view, 11 + i, 10 + c.dy * (i + 1));
        }
        g_keys = false;
        // The press itself is reported first with zero totals; the nine characters include the
        // space before the first move.
        EXPECT_EQ(box->got.substr(0, 9), "0:0,0/12 ");
        EXPECT_EQ(box->got.substr(box->got.rfind(' ') + 1), c.last);
        box->got.clear();
        h.GestureEnd(view, 0, 0);
        // The release repeats the last totals under kind 2. The point (0, 0) passed to GestureEnd
        // does not change them.
        EXPECT_EQ(box->got, std::string(c.last).replace(0, 1, "2"));
        EXPECT_FALSE(view.IsModeOperation());
        EXPECT_EQ(view.gestureRecord, nullptr);
        box->got.clear();
    }
    view.Select(box);
    h.GestureBegin(view, 0, 0);
    h.GestureMove(view, 5, 5);
    h.GestureCancel(view);
    // Five pixels give 60 both ways. The cancel reports zero totals with scale 1, not the distance
    // reached.
    EXPECT_EQ(box->got, "0:0,0/12 1:60,60/12 3:0,0/1");
    box->got.clear();
    Drag(10, 10, {});
    EXPECT_EQ(box->got, "0:0,0/12 2:0,0/12");
}

TEST_F(EditModes, APressWithoutAReactingObjectStartsNothing) {
    // This box answers just QueryHasValue, so the press selects it but starts no gesture.
    auto *inert = new GestureBox("t", {0, 0, 50, 50}, {QueryHasValue});
    view.AppendObject(std::unique_ptr<QvObject>(inert));
    Open(MODE_GESTURE);
    Drag(10, 10, {{20, 20}});
    EXPECT_EQ(inert->got, "");
    EXPECT_EQ(Selected(view), "t");
    EXPECT_FALSE(view.IsModeOperation());
}

TEST_F(EditModes, DoubleClickOpensWhatTakesItOtherwiseClicks) {
    auto *opener = new GestureBox("o", {0, 0, 50, 50}, {QueryIsControllable, QueryOpensOnDoubleClick});
    auto *plain = new GestureBox("p", {60, 0, 90, 50});
    view.AppendObject(std::unique_ptr<QvObject>(opener));
    view.AppendObject(std::unique_ptr<QvObject>(plain));
    Open(MODE_GESTURE);
    view.Select(opener);
    view.MouseDoubleClick(10, 10);
    // An object that opens on a double click gets that one record and no press or release; the
    // plain box below gets the pair a click would give.
    EXPECT_EQ(opener->got, "4:0,0/1");
    view.ClearSelection();
    view.Select(plain);
    view.MouseDoubleClick(70, 10);
    EXPECT_EQ(plain->got, "0:0,0/12 2:0,0/12");

    // In Edit mode every selected object that opens there gets the one record.
    auto *block = new GestureBox("k", {100, 0, 130, 50}, {QueryIsEditable, QueryOpensInEditMode});
    view.AppendObject(std::unique_ptr<QvObject>(block));
    QvView::SetGlobalMode(MODE_EDIT);
    // The block was added and the mode changed after Open, so the lists are made invalid once
    // more.
    view.InvalidateEligibleLists();
    opener->got.clear(), plain->got.clear();
    view.Select(block), view.Select(plain);
    view.MouseDoubleClick(110, 10);
    EXPECT_EQ(block->got, "5:0,0/1");
    EXPECT_EQ(plain->got, "");
}

TEST_F(EditModes, GroupedFadersBothWriteAndUngroupWithUndo) {
    QvControlObject *a = Fader(1, 0, 0), *b = Fader(2, 40, 0);
    QvInertObject *label = Label(80, 0);
    Open(MODE_GESTURE);
    EXPECT_FALSE(CanGroup(view));
    view.Select(a);
    view.Select(b);
    view.Select(label);
    ASSERT_TRUE(CanGroup(view));
    Group(view);
    EXPECT_EQ(UndoName(), "&Undo group \tCtrl+Z");
    // In Control mode the group is held in controlId, which the two faders now share, while labels
    // in Edit mode use the group id.
    ASSERT_NE(a->controlId, 0u);
    EXPECT_EQ(a->controlId, b->controlId);
    EXPECT_EQ(label->GetGroupId(), 0u);  // no value: not grouped in Control mode

    // A press on one selects both; a drag up writes both.
    view.ClearSelection();
    engine.Take();
    Drag(10, 50, {{10, 49}});
    // 12 units up of 100: 12 x (32767 div 12) / 100.
    std::string pa = std::to_string(a->GetParameterId()), pb = std::to_string(b->GetParameterId());
    // One pixel up is 12 units. 32767 div 12 is 2730, and 12 x 2730 / 100 is 327 with the fraction
    // dropped. The pair appears twice, once for the move and once for the release.
    EXPECT_EQ(engine.Take(), pa + "=327 " + pb + "=327 " + pa + "=327 " + pb + "=327");

    uint32_t grouped = a->controlId;
    view.ClearSelection();
    // Selecting a takes b with it through the group, so Ungroup clears the id of both.
    view.Select(a);
    Ungroup(view);
    EXPECT_EQ(a->controlId, 0u);
    EXPECT_EQ(b->controlId, 0u);
    EXPECT_EQ(UndoName(), "&Undo ungroup \tCtrl+Z");
    config->Undo();
    EXPECT_EQ(a->controlId, grouped);
    EXPECT_EQ(b->controlId, grouped);
    EXPECT_EQ(view.GetSelection().size(), 2u);
    config->Undo();
    EXPECT_EQ(a->controlId, 0u);
    EXPECT_EQ(b->controlId, 0u);
}

TEST_F(EditModes, RegroupingAndItsUndoGiveEachItsOwnId) {
    QvInertObject *a = Label(0, 0), *b = Label(30, 0), *c = Label(60, 0), *d = Label(90, 0);
    Open(MODE_EDIT);
    view.Select(a), view.Select(b);
    Group(view);
    view.ClearSelection();
    view.Select(c), view.Select(d);
    Group(view);
    uint32_t first = a->GetGroupId(), second = c->GetGroupId();
    ASSERT_NE(first, second);
    view.ClearSelection();
    view.Select(a);  // and b with it
    EXPECT_EQ(view.GetSelection().size(), 2u);
    view.Select(c);
    Group(view);
    for (QvInertObject *o : {a, b, c, d})
        EXPECT_EQ(o->GetGroupId(), a->GetGroupId());
    // The four had come under one id, but they had two different ones before. The undo has to
    // restore them object by object, not write one value to all.
    config->Undo();
    EXPECT_EQ(a->GetGroupId(), first);
    EXPECT_EQ(b->GetGroupId(), first);
    EXPECT_EQ(c->GetGroupId(), second);
    EXPECT_EQ(d->GetGroupId(), second);
    SetPrivilegeTest([](uint32_t bits) { return (bits & PrivilegeDesigner) == 0; });
    EXPECT_FALSE(CanGroup(view));
    SetPrivilegeTest([](uint32_t) { return true; });
    QvView::SetGlobalMode(MODE_WIRE);
    EXPECT_FALSE(CanGroup(view));
    EXPECT_FALSE(CanUngroup(view));
}

// ---- Edit mode ----

TEST_F(EditModes, SnappedOffsetsBothWays) {
    QvInertObject *box = Label(7, 8);
    Open(MODE_EDIT);
    EditMoveHandler &h = GetEditMoveHandler();
    // The rows fit a grid of 3. The pointer's offset is rounded to the nearest step, then the
    // box's corner is. For (10, 4) locked, the offset becomes (9, 3) and then (9, 0); the corner
    // (7, 8) goes to (16, 8) and on to (15, 9), so the result is (8, 1). An offset that rounds to
    // zero, as (1, 1) does, leaves the box off the grid.
    struct Case {
        int32_t dx, dy;
        bool lock;
        QvPoint offset;
    } cases[] = {
        {1, 1, false, {0, 0}},
        {2, 0, false, {2, 1}},     // lands on (9, 9)
        {-2, 0, false, {-4, 1}},   // left as right: one step, on (3, 9)
        {-1, -1, false, {0, 0}},
        {-3, -5, false, {-4, -5}}, // on (3, 3)
        {-4, 4, false, {-4, 4}},
        {10, 4, true, {8, 1}},     // (9, 3) locked to (9, 0), then on the grid
        {4, 4, true, {-1, 4}},     // locked to (0, 3)
        {-50, -50, false, {-7, -8}},  // stops at the view's edges
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        view.Select(box);
        // The press point is not on the box; the offset is counted from wherever the button went
        // down.
        h.MoveBegin(view, 100, 100);
        g_keys = c.lock;
        h.MoveDrag(view, 100 + c.dx, 100 + c.dy);
        g_keys = false;
        MoveModeData *d = h.Data(view);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ((QvPoint{d->dx, d->dy}), c.offset);
        EXPECT_EQ(d->drawn, c.offset != (QvPoint{0, 0}));
        h.MoveCancel(view);
        EXPECT_EQ(At(box), (QvPoint{7, 8}));
        view.ClearSelection();
    }
}

TEST_F(EditModes, TheOutlineLeadsAndTheObjectsFollowAfterTheRest) {
    QvInertObject *a = Label(0, 0), *b = Label(30, 0);
    Open(MODE_EDIT);
    auto &dc = static_cast<RecordingWindow *>(view.GetWindow())->dc;
    view.Select(a);
    view.Select(b);
    view.MouseDown(5, 5);
    view.MouseMove(17, 11);
    EXPECT_EQ(At(a), (QvPoint{0, 0}));
    EXPECT_EQ(dc.ops.size(), 2u);  // one outline a object
    Tick(60);
    EXPECT_EQ(At(a), (QvPoint{0, 0}));
    // The delay is 100, so 60 is too soon and 120 is enough. The offset (12, 6) is already a
    // multiple of the grid, and both labels start on it.
    Tick(60);
    EXPECT_EQ(At(a), (QvPoint{12, 6}));
    EXPECT_EQ(At(b), (QvPoint{42, 6}));
    // A cancel puts back what already moved, and erases the outline.
    dc.ops.clear();
    view.AbortGesture();
    EXPECT_EQ(At(a), (QvPoint{0, 0}));
    EXPECT_EQ(At(b), (QvPoint{30, 0}));
    EXPECT_EQ(dc.ops.size(), 2u);
    EXPECT_FALSE(config->CanUndo());

    // Released before the rest: the objects still go to the outline.
    view.Select(a);
    view.Select(b);
    view.MouseDown(5, 5);
    view.MouseMove(17, 0);
    // The pointer ends 12 right and 6 up, but the labels already stand at the top edge, so the
    // upward part is cut to zero.
    view.MouseUp(17, -1);
    EXPECT_EQ(At(a), (QvPoint{12, 0}));
    EXPECT_EQ(status.panes[kProgressPane], "Objects moved");
    // A late poll must find nothing pending, or it would move the objects again after the release.
    Tick(500);
    EXPECT_EQ(At(a), (QvPoint{12, 0}));
    EXPECT_EQ(UndoName(), "&Undo move \tCtrl+Z");
    EXPECT_EQ(view.moveRecord, nullptr);
    EXPECT_FALSE(view.IsGestureActive());
}

TEST_F(EditModes, PressAndReleaseWithoutMotionRecordNothing) {
    QvInertObject *a = Label(3, 3);
    Open(MODE_EDIT);
    status.panes[kProgressPane] = "";
    Drag(5, 5, {});
    // The drag goes away and comes back to the press point. With no net offset it counts as no
    // move, so neither an undo step nor a status text appears.
    Drag(5, 5, {{20, 20}, {5, 5}});
    EXPECT_EQ(At(a), (QvPoint{3, 3}));
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(status.panes[kProgressPane], "");
}

TEST_F(EditModes, TheUndoOfAMoveTakesTheObjectsOfThePress) {
    Write(kObjectMoveDelay, 0);
    QvInertObject *a = Label(0, 6), *b = Label(30, 6), *c = Label(60, 6), *other = Label(0, 60);
    Open(MODE_EDIT);
    view.Select(a), view.Select(b), view.Select(c);
    view.MouseDown(5, 10);
    view.MouseMove(17, 4);
    EXPECT_EQ(At(c), (QvPoint{72, 0}));  // at once without a delay
    // The selection changes before the release; the undo still has the three of the press.
    view.SetSelected(a, false);
    view.SetSelected(other, true);
    view.MouseUp(17, 4);
    // The mode is changed so that the check after Undo proves the undo itself goes back to Edit
    // mode.
    QvView::SetGlobalMode(MODE_GESTURE);
    config->Undo();
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    EXPECT_EQ(At(a), (QvPoint{0, 6}));
    EXPECT_EQ(At(b), (QvPoint{30, 6}));
    EXPECT_EQ(At(c), (QvPoint{60, 6}));
    EXPECT_EQ(At(other), (QvPoint{0, 60}));
    EXPECT_EQ(view.GetSelection().size(), 3u);
    EXPECT_FALSE(other->IsSelected());
}

TEST_F(EditModes, GroupedLabelsSelectAndMoveTogether) {
    Write(kObjectMoveDelay, 0);
    QvInertObject *a = Label(0, 0), *b = Label(30, 0), *c = Label(60, 0);
    Open(MODE_EDIT);
    view.Select(a), view.Select(b), view.Select(c);
    Group(view);
    view.ClearSelection();
    // The press lands on b alone, at (30, 0) and 20 wide; the group brings in a and c before the
    // drag moves all three by 12.
    Drag(35, 5, {{47, 5}});
    EXPECT_EQ(view.GetSelection().size(), 3u);
    EXPECT_EQ(At(a), (QvPoint{12, 0}));
    EXPECT_EQ(At(c), (QvPoint{72, 0}));
}

TEST_F(EditModes, DraggingPastTheExtentGrowsIt) {
    Write(kObjectMoveDelay, 0);
    Label(0, 0, 20, 10);
    Label(100, 100, 20, 10);
    Open(MODE_EDIT);
    view.MouseDown(110, 105);
    view.MouseMove(140, 105);
    // Offset (29, -1): the box off the grid by one goes onto it.
    EXPECT_EQ(view.GetExtent(), (QvPoint{120 + 29 + 3, 110}));
    // While dragging, the extent holds 3 spare units on the right and keeps its old height of 110.
    // The release fits it to the objects: 120 + 29 = 149 and 110 - 1 = 109.
    view.MouseUp(140, 105);
    EXPECT_EQ(view.GetExtent(), (QvPoint{149, 109}));
}

// ---- Align and pack ----

TEST_F(EditModes, AlignAndPackTable) {
    // For left and right the topmost object, A, stays put; for top and bottom it is the leftmost,
    // B. Align right puts B's left edge at 100 + 20 - 30 = 90. Packing also closes the gap: pack
    // left sets B at y 50 + 10 = 60, and pack top sets A at x 40 + 30 = 70.
    struct Case {
        int32_t code;
        const char *name;
        QvPoint a, b;  // where A (20 x 10 at 100,50) and B (30 x 20 at 40,80) end
    } cases[] = {
        {AlignLeftCode, "align left", {100, 50}, {100, 80}},
        {AlignTopCode, "align top", {100, 80}, {40, 80}},  // B is the leftmost
        {AlignRightCode, "align right", {100, 50}, {90, 80}},
        {AlignBottomCode, "align bottom", {100, 90}, {40, 80}},
        {PackLeftCode, "pack left", {100, 50}, {100, 60}},
        {PackTopCode, "pack top", {70, 80}, {40, 80}},
        {PackRightCode, "pack right", {100, 50}, {90, 60}},
        {PackBottomCode, "pack bottom", {70, 90}, {40, 80}},
    };
    QvInertObject *a = Label(100, 50, 20, 10), *b = Label(40, 80, 30, 20);
    Open(MODE_EDIT);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.ClearSelection();
        view.Select(a), view.Select(b);
        Align(view, c.code);
        EXPECT_EQ(At(a), c.a);
        EXPECT_EQ(At(b), c.b);
        EXPECT_EQ(UndoName(), std::string("&Undo ") + c.name + " \tCtrl+Z");
        // Puts both labels back, so the next row starts from the same places.
        config->Undo();
        EXPECT_EQ(At(a), (QvPoint{100, 50}));
        EXPECT_EQ(At(b), (QvPoint{40, 80}));
        EXPECT_EQ(view.GetSelection().size(), 2u);
    }
}

TEST_F(EditModes, AlignUnitsAreGroupsInReadingOrder) {
    QvInertObject *a = Label(0, 10, 30, 10), *b = Label(100, 10, 20, 10);
    QvInertObject *g1 = Label(0, 100), *g2 = Label(50, 120), *loose = Label(200, 100);
    QvInertObject *far = Label(-70000, 300), *farther = Label(-80000, 300);
    Open(MODE_EDIT);
    view.Select(g1), view.Select(g2);
    Group(view);

    view.ClearSelection();
    view.Select(a), view.Select(b);
    Align(view, PackTopCode);
    // a is the leftmost and 30 wide, so b is packed against its right edge at x 30.
    EXPECT_EQ(At(b), (QvPoint{30, 10}));

    // One member selected drags its group; a group that is all the selection is one unit.
    view.ClearSelection();
    view.Select(loose), view.SetSelected(g1, true);
    // The group's top is g1 at 100, level with loose, so nothing moves. g2 keeps its place 20
    // below g1 and is not lined up by itself.
    Align(view, AlignTopCode);
    EXPECT_EQ(At(g2), (QvPoint{50, 120}));
    EXPECT_EQ(At(loose), (QvPoint{200, 100}));
    view.ClearSelection();
    view.Select(g2);
    ASSERT_TRUE(CanAlign(view));
    config->Undo();
    view.Select(g1);
    // Selecting g1 selects g2 as well, yet the group is the one unit here, so its members are not
    // aligned with each other.
    Align(view, AlignLeftCode);
    EXPECT_EQ(At(g2), (QvPoint{50, 120}));
    EXPECT_EQ(UndoName(), "&Undo align left \tCtrl+Z");

    // Far left corners keep their order, and their units their widths.
    view.ClearSelection();
    view.Select(far), view.Select(farther);
    // The corners lie beyond what 16 bits can hold. farther is the leftmost and stays, and far
    // comes to rest against its right edge, 20 further on.
    Align(view, PackTopCode);
    EXPECT_EQ(At(far), (QvPoint{-80000 + 20, 300}));

    view.ClearSelection();
    view.Select(a);
    // A single ungrouped object has nothing to line up with. The check after it has two objects
    // and fails on the mode instead.
    EXPECT_FALSE(CanAlign(view));
    view.Select(b);
    QvView::SetGlobalMode(MODE_GESTURE);
    EXPECT_FALSE(CanAlign(view));
}

}  // namespace
