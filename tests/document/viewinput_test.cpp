// Mouse input into a view, scripted against recording mode handlers: hits by layer, plain,
// Shift and Control presses, groups, the rubber band, hover selection, privileges, and the
// object texts in the status panes.
#include "foundation/statusbar_testhooks.h"
#include "qv/edition_testhooks.h"
#include "qv/facts.h"
#include "tests/document/viewfixture.h"

namespace {

// One active view with a window, ready for input. The window logs to windowLog, apart from the
// shell's log, so that tests can check the handler calls without scroll and repaint lines between
// them.
class ViewInput : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The plain pointer is taken before ownership passes to the view, because the tests later
        // read the window's drawing operations.
        auto w = std::make_unique<RecordingWindow>(windowLog);
        window = w.get();
        view.AttachWindow(std::move(w));
        // Mouse input depends on the view being active, as MovesOutsideTheActiveViewShowTheArrow
        // shows. Both logs are emptied after this step, which itself makes calls.
        view.Activate();
        shell.log.clear();
        windowLog.clear();
    }
    void TearDown() override {
        QvView::SetActiveView(nullptr);
        ViewTest::TearDown();
    }
    void Click(int32_t x, int32_t y) {
        view.MouseDown(x, y);
        view.MouseUp(x, y);
    }
    // Counts band outlines by their pen mix and empty brush. Drawing and erasing both add such a
    // rectangle, so a band shown twice and removed twice counts as 4.
    int BandRectangles() const {
        int n = 0;
        for (const QvDrawOp &op : window->dc.ops)
            n += op.kind == QvDrawOp::Rectangle && op.pen.mix == 6 && op.brush.style == QvBrushStyle::Null;
        return n;
    }

    CallLog windowLog;
    RecordingWindow *window = nullptr;
    QvView view;
};

// The boxes are added in an order that differs from the expected one, to show that the selection
// is sorted by row and then from left to right. Two boxes must stay out: one is not eligible in
// this mode and one is too far away.
TEST_F(ViewInput, BandOnEmptySpaceSelectsWhatItMeetsRowsFirst) {
    Add(view, "right", {50, 0, 60, 10});
    Add(view, "lower", {0, 20, 10, 30});
    Add(view, "left", {0, 0, 10, 10});
    Add(view, "wire", {20, 20, 30, 30}, {QueryIsWire});  // not eligible in Control mode
    Add(view, "away", {200, 200, 210, 210});

    view.MouseDown(100, 40);
    EXPECT_TRUE(view.IsRubberBand());
    EXPECT_TRUE(view.IsButtonDown());
    EXPECT_EQ(windowLog.back(), "Window.AutoScroll 1");
    // The first of two moves, so that the band has to be erased and drawn again while the button
    // is down.
    view.MouseMove(70, 35);
    // Ends above and to the left of the start, which leaves the corners in reverse order;
    // Normalized puts them right.
    view.MouseMove(-1, -1);
    EXPECT_EQ(shell.shown, "ARROW");
    ASSERT_NE(view.GetRubberBand(), nullptr);
    EXPECT_TRUE(view.GetRubberBand()->drawn);
    EXPECT_EQ(view.GetRubberBand()->Normalized(), (QvRect{-1, -1, 100, 40}));
    view.MouseUp(-1, -1);

    EXPECT_EQ(Selected(view), "left right lower");
    EXPECT_FALSE(view.IsRubberBand());
    EXPECT_FALSE(view.IsButtonDown());
    EXPECT_EQ(view.GetRubberBand(), nullptr);
    EXPECT_FALSE(view.HoverSelects());
    EXPECT_EQ(BandRectangles(), 4);  // drawn, erased, drawn, erased
    EXPECT_EQ(windowLog.back(), "Window.AutoScroll 0");
    EXPECT_EQ(TakeLog(), "");  // no mode handler ran
}

// A lower layer is hit before a higher one, even if its object was added later. At 16, 16 the four
// boxes overlap and the one on layer 0 wins. At 6, 6 there are two on layer 2, and the one added
// first wins. At 22, 6 that one has already ended at 20.
TEST_F(ViewInput, HitsGoByLayerThenListOrder) {
    Add(view, "second-on-3", {0, 0, 20, 20}, {QueryIsControllable}, 2);
    Add(view, "first-on-3", {5, 5, 25, 25}, {QueryIsControllable}, 2);
    Add(view, "on-2", {10, 10, 30, 30}, {QueryIsControllable}, 1);
    Add(view, "on-1", {15, 15, 35, 35}, {QueryIsControllable}, 0);
    EXPECT_EQ(static_cast<BoxObject *>(view.FindObjectAt(16, 16))->name, "on-1");
    EXPECT_EQ(static_cast<BoxObject *>(view.FindObjectAt(11, 11))->name, "on-2");
    EXPECT_EQ(static_cast<BoxObject *>(view.FindObjectAt(6, 6))->name, "second-on-3");
    EXPECT_EQ(static_cast<BoxObject *>(view.FindObjectAt(22, 6))->name, "first-on-3");
    EXPECT_EQ(view.FindObjectAt(100, 100), nullptr);
}

// The box b is selected beforehand to show that a plain press replaces the selection, and the
// press on a must bring in a2, which is in the same group.
TEST_F(ViewInput, PlainPressSelectsWithGroupAndRunsTheHandler) {
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    Add(view, "a2", {40, 0, 50, 10});
    BoxObject *b = Add(view, "b", {20, 0, 30, 10});
    shell.groups = {{a, 1}, {view.Objects()[1].get(), 1}};
    view.Select(b);

    view.MouseDown(5, 5);
    EXPECT_EQ(Selected(view), "a a2");
    EXPECT_EQ(view.GetStatusObject(), a);
    EXPECT_EQ(shell.shown, "HANDCURSOR");
    EXPECT_TRUE(view.IsModeOperation());
    view.MouseMove(7, 8);
    EXPECT_EQ(shell.shown, "HANDCURSOR");
    view.MouseUp(7, 8);
    EXPECT_EQ(TakeLog(), "Control.Press 5,5; Control.Drag 7,8; Control.Release 7,8");
    EXPECT_FALSE(view.IsGestureActive());
    EXPECT_TRUE(view.HoverSelects());  // Control mode's flag after the operation

    // A press on an already selected object keeps the others.
    view.MouseDown(45, 5);
    EXPECT_EQ(Selected(view), "a a2");
    view.MouseUp(45, 5);
    EXPECT_EQ(TakeLog(), "Control.Press 45,5; Control.Release 45,5");
}

// The status object follows the last box added by a click, and it is cleared when that click takes
// a group away.
TEST_F(ViewInput, ShiftAddsAndControlTogglesGroups) {
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    BoxObject *g1 = Add(view, "g1", {20, 0, 30, 10});
    BoxObject *g2 = Add(view, "g2", {40, 0, 50, 10});
    shell.groups = {{g1, 7}, {g2, 7}};

    shell.shift = true;
    Click(5, 5);
    Click(25, 5);
    EXPECT_EQ(Selected(view), "a g1 g2");
    EXPECT_EQ(view.GetStatusObject(), g1);
    EXPECT_FALSE(view.HoverSelects());
    shell.shift = false;

    // A click on g2 also removes g1, and a click on g1 brings both back, so it does not matter
    // which member is hit.
    shell.control = true;
    Click(45, 5);  // a selected member: the whole group goes
    EXPECT_EQ(Selected(view), "a");
    EXPECT_EQ(view.GetStatusObject(), nullptr);
    EXPECT_FALSE(view.HoverSelects());
    Click(25, 5);  // and comes back
    EXPECT_EQ(Selected(view), "a g1 g2");
    shell.control = false;
    EXPECT_EQ(TakeLog(), "");  // modifier presses run no handler

    // Hover stays off until the selection is cleared.
    view.MouseMove(45, 5);
    EXPECT_EQ(Selected(view), "a g1 g2");
    view.ClearSelection();
    EXPECT_TRUE(view.HoverSelects());
    EXPECT_FALSE(a->IsSelected());
}

// The first Control click turns hover selection off to protect the selection. The second one
// leaves nothing to protect, so hovering must work again, which the final move proves.
TEST_F(ViewInput, HoverSelectionComesBackWhenAControlClickEmptiesTheSelection) {
    Add(view, "a", {0, 0, 10, 10});
    Add(view, "b", {20, 0, 30, 10});
    shell.control = true;
    Click(5, 5);
    EXPECT_EQ(Selected(view), "a");
    EXPECT_FALSE(view.HoverSelects());
    Click(5, 5);
    shell.control = false;
    EXPECT_EQ(Selected(view), "");
    EXPECT_TRUE(view.HoverSelects());
    view.MouseMove(25, 5);
    EXPECT_EQ(Selected(view), "b");
}

TEST_F(ViewInput, ToggleBandSwapsWhatItMeets) {
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    BoxObject *b = Add(view, "b", {20, 0, 30, 10});
    Add(view, "c", {40, 0, 50, 10});
    Add(view, "outside", {100, 0, 110, 10});
    view.Select(a);
    view.Select(b);
    shell.control = true;
    // The band covers 0, 5 to 55, 20 and meets the first three boxes. The two selected ones drop
    // out and c comes in.
    view.MouseDown(0, 20);
    view.MouseMove(55, 5);
    view.MouseUp(55, 5);
    EXPECT_EQ(Selected(view), "c");
    EXPECT_FALSE(a->IsSelected());

    // Shift extends: the selection stays and the band adds.
    shell.control = false;
    shell.shift = true;
    // This band runs from x = 95 to 120 and does not touch c, which ends at 50. It is still
    // selected because Shift adds.
    view.MouseDown(95, 20);
    view.MouseUp(120, 0);
    EXPECT_EQ(Selected(view), "c outside");
}

// The far edges of a fixed-size view limit the band: a start at x = 60 becomes 50, and an end at
// 200, 300 becomes 50, 40. The near side has no such limit, so -20 stays.
TEST_F(ViewInput, BandOfAFixedSizeViewEndsAtItsSize) {
    view.SetSizeMode(QvView::SizeFixed);
    view.SetWindowSize(50, 40);
    view.MouseDown(60, 10);
    EXPECT_EQ(view.GetRubberBand()->startX, 50);
    view.MouseMove(200, 300);
    EXPECT_EQ(view.GetRubberBand()->endX, 50);
    EXPECT_EQ(view.GetRubberBand()->endY, 40);
    view.MouseMove(-20, 30);
    EXPECT_EQ(view.GetRubberBand()->Normalized(), (QvRect{-20, 10, 50, 30}));
    view.AbortGesture();
    EXPECT_FALSE(view.IsGestureActive());
    EXPECT_EQ(BandRectangles(), 4);  // the cancel erased the last one
}

TEST_F(ViewInput, HoverSelectsInControlModeOnly) {
    // The box is eligible in Edit mode too. That it is not selected there is thus due to the
    // mode's hover flag and not to the box.
    BoxObject *a = Add(view, "a", {0, 0, 10, 10}, {QueryIsControllable, QueryIsEditable});
    a->label = "Fader";
    view.MouseMove(5, 5);
    EXPECT_EQ(Selected(view), "a");
    EXPECT_TRUE(view.HoverSelects());
    EXPECT_EQ(status.panes[kObjectPane], "Fader");
    EXPECT_EQ(shell.shown, "OPENHANDCURSOR");
    view.MouseMove(50, 50);
    EXPECT_EQ(Selected(view), "");
    EXPECT_EQ(status.panes[kObjectPane], "");

    view.ChangeMode(MODE_EDIT);
    view.MouseMove(5, 5);
    EXPECT_EQ(Selected(view), "");
    EXPECT_EQ(shell.shown, "TLCURSOR");
}

TEST_F(ViewInput, WithoutPrivilegeNothingHappens) {
    Add(view, "a", {0, 0, 10, 10});
    // Refuses requests that include the Control mode privilege and grants others. The press must
    // then be dropped before the button counts as down.
    SetPrivilegeTest([](uint32_t bits) { return (bits & PrivilegeControlMode) == 0; });
    view.MouseDown(5, 5);
    EXPECT_FALSE(view.IsButtonDown());
    view.MouseMove(5, 5);
    EXPECT_EQ(shell.shown, "ARROW");
    view.MouseDoubleClick(5, 5);
    EXPECT_EQ(Selected(view), "");
    EXPECT_EQ(TakeLog(), "");
}

// The fixture's view is the active one, so input to this second view must neither select nor reach
// a handler.
TEST_F(ViewInput, MovesOutsideTheActiveViewShowTheArrow) {
    QvView other;
    Add(other, "o", {0, 0, 10, 10});
    other.MouseMove(5, 5);
    EXPECT_EQ(shell.shown, "ARROW");
    EXPECT_EQ(Selected(other), "");
    other.MouseUp(5, 5);  // ignored: not active
    EXPECT_EQ(TakeLog(), "");
}

// Paste is the exception to the arrow over inactive views, since a set can be placed there.
// Without the privilege the arrow returns, over the active view as well. Of the three moves, a
// single one reaches the handler.
TEST_F(ViewInput, PasteCursorShowsOverInactiveViewsButNotWithoutPrivilege) {
    QvView other;
    Add(other, "o", {0, 0, 10, 10}, {QueryIsParentWithNodes});
    view.ChangeMode(MODE_PASTE);
    shell.log.clear();
    other.MouseMove(5, 5);
    EXPECT_EQ(shell.shown, "SCREWDRIVER");
    SetPrivilegeTest([](uint32_t bits) { return (bits & PrivilegeControlMode) == 0; });
    other.MouseMove(5, 5);
    EXPECT_EQ(shell.shown, "ARROW");
    view.MouseMove(5, 5);
    EXPECT_EQ(shell.shown, "ARROW");
    EXPECT_EQ(TakeLog(), "Paste.Drag 5,5") << "the outline follows only a pointer that may place the set";
}

// A double click counts for nothing while a band is open. It reaches the handler once the button
// is up, but not in Paste mode.
TEST_F(ViewInput, DoubleClicks) {
    Add(view, "a", {0, 0, 10, 10});
    view.MouseDown(50, 50);  // band
    view.MouseDoubleClick(5, 5);
    EXPECT_EQ(TakeLog(), "");
    view.MouseUp(50, 50);
    view.MouseDoubleClick(5, 5);
    EXPECT_EQ(TakeLog(), "Control.DoubleClick 5,5");
    view.ChangeMode(MODE_PASTE);
    shell.log.clear();
    view.MouseDoubleClick(5, 5);
    EXPECT_EQ(TakeLog(), "");
}

// In Paste mode the press goes straight to the handler and the view does not hold the button.
// Moves are therefore passed on as drags without a button down, a release has nothing to end, and
// an abort still reaches the handler as Cancel.
TEST_F(ViewInput, PasteModeHandsThePressOver) {
    Add(view, "block", {0, 0, 10, 10}, {QueryIsParentWithNodes});
    view.ChangeMode(MODE_PASTE);
    shell.log.clear();
    view.MouseDown(5, 5);
    EXPECT_FALSE(view.IsButtonDown());
    EXPECT_EQ(Selected(view), "");
    view.MouseMove(6, 6);
    EXPECT_EQ(shell.shown, "SCREWDRIVER");
    view.MouseUp(6, 6);  // no button down: no release
    view.AbortGesture();
    EXPECT_EQ(TakeLog(), "Paste.Press 5,5; Paste.Drag 6,6; Paste.Cancel");
}

TEST_F(ViewInput, AbortCancelsTheOperationAndTyping) {
    Add(view, "a", {0, 0, 10, 10});
    view.MouseDown(5, 5);
    view.AbortGesture();
    EXPECT_FALSE(view.IsGestureActive());
    EXPECT_EQ(Selected(view), "");
    EXPECT_EQ(TakeLog(), "Control.Press 5,5; Control.Cancel");

    // Typing counts as a gesture, so it blocks hover selection and an abort ends it. Nothing else
    // is in progress here, so the log shows CancelTyping alone.
    view.SetTyping(true);
    EXPECT_TRUE(view.IsGestureActive());
    view.MouseMove(5, 5);  // typing: no hover selection
    EXPECT_EQ(Selected(view), "");
    view.AbortGesture();
    EXPECT_FALSE(view.IsTyping());
    EXPECT_EQ(TakeLog(), "CancelTyping");

    view.SetTyping(true);
    view.MouseDown(5, 5);  // the next press commits first
    EXPECT_FALSE(view.IsTyping());
    view.MouseUp(5, 5);
    EXPECT_EQ(TakeLog(), "CommitTyping; Control.Press 5,5; Control.Release 5,5");
}

TEST_F(ViewInput, AHandlerThatTakesTheFocusAwayEndsTheGesture) {
    struct Stealer : RecordingHandler {
        using RecordingHandler::RecordingHandler;
        // Takes the active state away in the middle of the press. When control returns, the view
        // must notice this, cancel the operation just started and drop the selection.
        void Press(QvView &view, int32_t x, int32_t y) override {
            RecordingHandler::Press(view, x, y);
            QvView::SetActiveView(nullptr);
        }
    };
    CallLog log;
    Stealer stealer("Control", log);
    // Replaces the handler of Control mode and leaves the other modes to the recording shell.
    struct Shell : RecordingShell {
        QvModeHandler *control = nullptr;
        QvModeHandler &ModeHandler(int32_t mode) override {
            return mode == MODE_GESTURE ? *control : RecordingShell::ModeHandler(mode);
        }
    } stealing;
    stealing.control = &stealer;
    SetViewShell(&stealing);
    Add(view, "a", {0, 0, 10, 10});
    view.MouseDown(5, 5);
    EXPECT_FALSE(view.IsGestureActive());
    EXPECT_EQ(Selected(view), "");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Control.Cancel");
    // The local shell ends with this function, and TearDown still needs one to give the cursors
    // back to.
    SetViewShell(&shell);
}

TEST_F(ViewInput, StatusTextOfTheObject) {
    BoxObject *a = Add(view, "a", {0, 0, 10, 10}, {QueryIsControllable, QueryIsEditable});
    struct Case {
        const char *label, *value, *shown;
    };
    // A text of 16 characters fits, and 20 are cut to 16 plus three dots. In the last row the line
    // break counts as two of the 16 but is shown as one space, so 15 characters remain before the
    // dots.
    const Case cases[] = {
        {"Short", "", "Short"},
        {"Label", "-3.0 dB", "-3.0 dB"},  // the value text comes first
        {"", "", ""},
        {"abcdefghijklmnop", "", "abcdefghijklmnop"},
        {"abcdefghijklmnopqrst", "", "abcdefghijklmnop..."},
        {"Two\r\nlines of words", "", "Two lines of wo..."},
    };
    for (const Case &c : cases) {
        a->label = c.label;
        a->valueText = c.value;
        view.SetStatusObject(a);
        EXPECT_EQ(status.panes[kObjectPane], c.shown) << c.label;
        EXPECT_EQ(status.panes[kCinemaObjectPane], c.shown) << c.label;
    }

    // A marker text: if ShowStatusObject wrote to this pane in Control mode, it would be gone.
    status.panes[kObjectIdPane] = "kept";
    a->paramId = 0x1205;
    view.ShowStatusObject();
    EXPECT_EQ(status.panes[kObjectIdPane], "kept");  // only Edit mode shows the id

    view.ChangeMode(MODE_EDIT);
    // The parts in brackets come from splitting the 32 bits into 2, 8, 14 and 8, written in hex:
    // 0x40C01205 gives 1, 3, 12 and 5. With the top two bits zero, as in 0x1205, they are left
    // out, and an id of 0 leaves the pane empty.
    const std::pair<uint32_t, const char *> ids[] = {
        {0x40C01205, "id=0x40c01205(1-3-12-5)"},
        {0x1205, "id=0x1205"},
        {0x7FFFFFFF, "id=0x7fffffff(1-ff-3fff-ff)"},
        {0, ""},
    };
    for (const auto &id : ids) {
        a->paramId = id.first;
        view.SetStatusObject(a);
        EXPECT_EQ(status.panes[kObjectIdPane], id.second) << id.first;
    }
    // The last row left the id pane empty, so a non-zero id is shown first to give
    // ClearStatusObject something to clear.
    a->paramId = 5;
    view.SetStatusObject(a);
    view.ClearStatusObject();
    EXPECT_EQ(status.panes[kObjectPane], "");
    EXPECT_EQ(status.panes[kObjectIdPane], "");
    EXPECT_EQ(status.panes[kCinemaObjectPane], "");
}

TEST_F(ViewInput, CinemaEditionShowsTheObjectInPaneTwo) {
    // The edition changes after the fixture was set up, so the pane mapping is reset along with
    // it, and the panes are emptied of what was written earlier.
    ResetEditionForTest(EditionCinema);
    ResetStatusComplementForTest();
    status.panes.clear();
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    a->label = "Surround";
    view.SetStatusObject(a);
    EXPECT_EQ(status.panes[ComplementedPane(kCinemaObjectPane)], "Surround");
    // Uses count because reading the pane with the index operator would create the entry it looks
    // for.
    EXPECT_EQ(status.panes.count(kObjectPane), 0u);
    view.ClearStatusObject();
    EXPECT_EQ(status.panes[ComplementedPane(kCinemaObjectPane)], "");
}

TEST_F(ViewInput, SelectionBasics) {
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    BoxObject *b = Add(view, "b", {0, 20, 10, 30}, {QueryIsWire});
    // Selecting an object twice must not list it twice; otherwise the toggle below would leave one
    // entry behind.
    view.SetSelected(a, true);
    view.SetSelected(a, true);
    EXPECT_EQ(Selected(view), "a");
    EXPECT_TRUE(a->IsSelected());
    view.ToggleSelected(a);
    EXPECT_EQ(Selected(view), "");
    // Null is accepted by both calls and changes nothing.
    view.Select(nullptr);
    view.Deselect(nullptr);

    // SelectObjects keeps only what the mode accepts.
    view.SelectObjects({b, a}, false);
    EXPECT_EQ(Selected(view), "a");
    EXPECT_FALSE(b->IsSelected());
    EXPECT_FALSE(view.HoverSelects());
    view.SelectObjects({}, true);
    EXPECT_EQ(Selected(view), "a");
    view.SelectObjects({a}, true);
    EXPECT_EQ(Selected(view), "");
    EXPECT_TRUE(view.HoverSelects());

    view.Select(a);
    // Selecting may have counted already, so the counter starts from zero for the one call under
    // test.
    a->invalidations = 0;
    view.InvalidateSelection();
    EXPECT_EQ(a->invalidations, 1);
}

}  // namespace
