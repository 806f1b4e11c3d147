// The placement of a view's window and the window commands of a block's inside view.
#include <gtest/gtest.h>

#include "document/config.h"
#include "shell/view/viewwin.h"
#include "tests/document/viewfixture.h"

namespace {

// Checks where a view's window opens, how large it may be and how the Prepare, Un-Prepare and
// properties commands change that, using recording windows instead of real ones. FakeOps stands in
// for the dialog, reopen and focus calls: it keeps the record it was shown, hands back a preset
// answer and logs the other two. WindowPlacement registers an outer view and the inside view of
// one of its blocks with the same configuration, whose undo list receives the commands' steps.
// Tests set the global mode, the windows and the preset answer before each command.
class FakeOps : public ViewWindowOps {
public:
    int RunWindowDialog(QvView &, WindowDialogRecord &record) override {
        // The incoming record is copied before it is overwritten, so a test can check both. The
        // answer is written even when the result means Cancel, which shows whether the caller
        // ignores it then.
        shown = record;
        record = answer;
        return result;
    }
    void ReopenWindow(QvView &) override { log.push_back("reopen"); }
    void FocusWindow(QvView &) override { log.push_back("focus"); }
    WindowDialogRecord shown, answer;
    int result = 1;
    std::vector<std::string> log;
};

// The outer view's window: view coordinates shifted by 100 in its parent's view.
class NestedOuterWindow : public RecordingWindow, public QvPlacedWindow {
public:
    using RecordingWindow::RecordingWindow;
    bool ViewRectToParentView(QvRect &r) override {
        // The rectangle is changed in place, and true reports that there is a parent view to
        // convert to.
        r = r.Offset(100, 100);
        return true;
    }
};

class WindowPlacement : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        SetViewWindowOps(&ops);
        config = std::make_unique<QvConfig>("c:\\views\\a.qvw");
        auto owned = std::make_unique<BoxObject>("block", QvRect{10, 20, 60, 50});
        // Kept before ownership passes to the outer view; the pointer is good as long as that view
        // holds the block.
        block = owned.get();
        outer.AppendObject(std::move(owned));
        RegisterInfo top;
        top.table = config.get();
        outer.Register(&top);
        RegisterInfo child;
        child.table = config.get();
        // This ties the inside view to its block; the outer view is registered without an object
        // and so counts as top level.
        child.object = block;
        inside.Register(&child);
        // Only the inside view gets a window here. Tests that need one for the outer view attach
        // it themselves.
        inside.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
        QvView::SetGlobalMode(MODE_EDIT);
    }
    void TearDown() override {
        // The inside view leaves first, while the block it was registered with and the
        // configuration both still exist.
        inside.Unregister();
        outer.Unregister();
        config.reset();
        // The operations object is a member of the fixture, so the global pointer to it has to be
        // cleared before it goes.
        SetViewWindowOps(nullptr);
        ViewTest::TearDown();
    }
    void AddLabel(QvRect r) { inside.AppendObject(std::make_unique<BoxObject>("label", r)); }

    FakeOps ops;
    std::unique_ptr<QvConfig> config;
    QvView outer, inside;
    QvObject *block = nullptr;
};

TEST_F(WindowPlacement, StatesDecideWhatIsStoredAndReturned) {
    QvView v;
    EXPECT_EQ(GetWindowPosition(v, 7, 8), (QvPoint{7, 8}));
    EXPECT_EQ(GetWindowSize(v, 70, 80), (QvPoint{70, 80}));
    SetWindowPosition(v, 1, 2);
    v.SetPositionMode(QvView::PositionFixed);
    // Ignored, because a fixed position takes no new value: (1, 2) is returned below, neither this
    // point nor the fallback.
    SetWindowPosition(v, 30, 40);
    EXPECT_EQ(GetWindowPosition(v, 7, 8), (QvPoint{1, 2}));
    EXPECT_FALSE(IsWindowMovable(v));
    v.AppendObject(std::make_unique<BoxObject>("b", QvRect{0, 0, 300, 200}));
    EXPECT_EQ(GetMaxWindowSize(v), (QvPoint{0x3FFFFFFF, 0x3FFFFFFF}));
    // While the view is sizeable, scrolling reaches to the right and bottom edges of its objects.
    EXPECT_EQ(GetScrollExtent(v), (QvPoint{300, 200}));
    SetWindowSize(v, 50, 60);
    v.SetSizeMode(QvView::SizeFixed);
    SetWindowSize(v, 500, 600);
    EXPECT_FALSE(IsWindowSizeable(v));
    EXPECT_EQ(GetMaxWindowSize(v), (QvPoint{50, 60}));
    // Once fixed, the stored size limits both the window and the scrolling, although the object
    // reaches to 300 by 200.
    EXPECT_EQ(GetScrollExtent(v), (QvPoint{50, 60}));
}

TEST_F(WindowPlacement, AnAutomaticInsideViewOpensOverItsBlock) {
    // Without a window of the block's view: the fallback, stored.
    EXPECT_EQ(GetWindowPosition(inside, 5, 6), (QvPoint{5, 6}));
    EXPECT_EQ(inside.GetWindowPosition(), (QvPoint{5, 6}));
    // A block 30 high: its bottom edge. A taller one: 48 below its top.
    outer.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
    // The (5, 6) stored a moment ago does not stick: in automatic mode the place is worked out
    // again at every call.
    EXPECT_EQ(GetWindowPosition(inside, 5, 6), (QvPoint{10, 50}));
    static_cast<BoxObject *>(block)->rect = {10, 20, 60, 120};
    EXPECT_EQ(GetWindowPosition(inside, 5, 6), (QvPoint{10, 68}));
    EXPECT_EQ(inside.GetWindowPosition(), (QvPoint{10, 68}));
    // Its block's window nested in another view window: in that window's view units.
    outer.AttachWindow(nullptr);
    outer.AttachWindow(std::make_unique<NestedOuterWindow>(shell.log));
    // The block gives (10, 68) as before, and the nested window's shift of 100 each way makes it
    // (110, 168).
    EXPECT_EQ(GetWindowPosition(inside, 5, 6), (QvPoint{110, 168}));
    inside.SetPositionMode(QvView::PositionRemembered);
    // Remembered mode returns what the automatic call above stored, so the fallback is again
    // unused.
    EXPECT_EQ(GetWindowPosition(inside, 5, 6), (QvPoint{110, 168}));
}

TEST_F(WindowPlacement, CommandsNeedAnInsideViewWithAWindowInEditMode) {
    EXPECT_TRUE(CanEditWindowProperties(inside));
    EXPECT_FALSE(CanEditWindowProperties(outer));
    QvView::SetGlobalMode(MODE_WIRE);
    EXPECT_FALSE(CanEditWindowProperties(inside));
    // In Wire mode the command has to leave without recording an undo step.
    WindowPrepare(inside);
    EXPECT_FALSE(config->CanUndo());
    QvView::SetGlobalMode(MODE_EDIT);
    inside.AttachWindow(nullptr);
    EXPECT_FALSE(CanEditWindowProperties(inside));
}

TEST_F(WindowPlacement, PrepareFitsTheSelectionAndUndoPutsTheWindowBack) {
    AddLabel({20, 10, 60, 30});
    AddLabel({40, 50, 90, 70});
    AddLabel({300, 300, 400, 400});
    inside.SetWindowPosition(3, 4);
    inside.SetWindowSize(200, 150);
    inside.SetPositionMode(QvView::PositionRemembered);
    // Only the first two labels are selected; the third, reaching to 400, must not influence the
    // size.
    inside.SetSelected(inside.Objects()[0].get(), true);
    inside.SetSelected(inside.Objects()[1].get(), true);
    WindowPrepare(inside);
    // The selection ends at (90, 70), and its left and top gaps of 20 and 10 are repeated on the
    // far sides: 110 by 80.
    EXPECT_EQ(inside.GetWindowSize(), (QvPoint{20 + 90, 10 + 70}));
    EXPECT_EQ(inside.GetSizeMode(), QvView::SizeFixed);
    EXPECT_EQ(inside.GetPositionMode(), QvView::PositionAuto);
    EXPECT_EQ(ops.log, (std::vector<std::string>{"reopen"}));
    std::string text;
    config->GetUndoMenuText(text);
    EXPECT_EQ(text, "&Undo Window Prepare \tCtrl+Z");

    // One step brings back size, position and both modes together, and reopens the window a second
    // time.
    config->Undo();
    EXPECT_EQ(inside.GetWindowSize(), (QvPoint{200, 150}));
    EXPECT_EQ(inside.GetWindowPosition(), (QvPoint{3, 4}));
    EXPECT_EQ(inside.GetPositionMode(), QvView::PositionRemembered);
    EXPECT_EQ(inside.GetSizeMode(), QvView::SizeSizeable);
    EXPECT_EQ(ops.log.size(), 2u);

    // Un-Prepare of an empty selection fits every object; of an empty view, nothing.
    inside.ClearSelection();
    WindowUnprepare(inside);
    // All three labels count now: the smallest left and top are 20 and 10, the far corner is (400,
    // 400), so the size is 420 by 410.
    EXPECT_EQ(inside.GetWindowSize(), (QvPoint{20 + 400, 10 + 400}));
    EXPECT_EQ(inside.GetSizeMode(), QvView::SizeSizeable);
    QvView empty;
    FitWindowSizeToObjects(empty);
    EXPECT_EQ(empty.GetWindowSize(), (QvPoint{0, 0}));
}

TEST_F(WindowPlacement, PropertiesRecordEvenWithoutChangesAndReopenOnlyForAChange) {
    inside.SetPositionMode(QvView::PositionFixed);
    inside.SetSizeMode(QvView::SizeFixed);
    ops.answer = {0, 0, 1, 1, 0, 0};  // as shown
    EditWindowProperties(inside);
    EXPECT_EQ(ops.shown.fixed, 1);
    EXPECT_EQ(ops.shown.notSizeable, 1);
    // A sum of zero means that none of the other flags was set in the record shown.
    EXPECT_EQ(ops.shown.automatic + ops.shown.remembers + ops.shown.sizeable + ops.shown.sizeNow, 0);
    EXPECT_EQ(config->GetUndoCount(), 1u);
    EXPECT_EQ(ops.log, (std::vector<std::string>{"focus"}));
    // "Remembers" alone takes effect at the next opening.
    ops.log.clear();
    ops.answer = {0, 1, 0, 0, 1, 0};
    EditWindowProperties(inside);
    EXPECT_EQ(inside.GetPositionMode(), QvView::PositionRemembered);
    // The size mode changes from fixed to sizeable as well, and that does not reopen the window
    // either.
    EXPECT_EQ(inside.GetSizeMode(), QvView::SizeSizeable);
    EXPECT_EQ(ops.log, (std::vector<std::string>{"focus"}));
    // Automatic, or sizing now, reopens.
    ops.log.clear();
    ops.answer = {1, 0, 0, 0, 1, 0};
    EditWindowProperties(inside);
    // The order matters: the window is reopened first, so the focus goes to the new one.
    EXPECT_EQ(ops.log, (std::vector<std::string>{"reopen", "focus"}));
    // Cancel changes and records nothing.
    ops.log.clear();
    ops.result = 2;
    ops.answer = {0, 0, 1, 1, 0, 1};
    EditWindowProperties(inside);
    EXPECT_EQ(inside.GetPositionMode(), QvView::PositionAuto);
    // Three accepted dialogs left three steps, the first without any change; the cancelled one
    // adds none, yet the focus still returns to the window.
    EXPECT_EQ(config->GetUndoCount(), 3u);
    EXPECT_EQ(ops.log, (std::vector<std::string>{"focus"}));
}

}  // namespace
