// The editing commands over real objects: Cut and Delete with the wires they orphan, Wire-mode
// Delete, the Control-mode value clipboard written through to the engine, Duplicate, Select
// All, Properties in batches, and the Paint-mode colour pick.
#include "qv/facts.h"
#include "tests/shell/editfixture.h"

#include <algorithm>
#include <functional>

#include "foundation/palwin.h"
#include "resources/command_ids.h"
#include "shell/commands/command.h"
#include "shell/editor/modes.h"
#include "shell/editor/viewedit_testhooks.h"
#include "tests/document/nullviewwindow.h"

namespace {

// Runs the editing commands on blocks, wires, labels and controls in a real configuration, then
// checks the view, the undo text, the status pane and the engine writes. A test puts its objects
// straight into the view, selects some, calls a command, and often undoes it to see the same
// objects return. The clipboard, the mode and the view shell outlast a single command, so one
// step's leavings are the next step's start. Chain gives a common layout of three blocks and two
// wires, five objects in all.
class EditCommands : public EditingTest {
protected:
    // Source -> middle -> sink, each joined by one wire.
    void Chain() {
        // MakeBlock numbers inputs before outputs, so Source has output node 10, Middle has input
        // 20 and output 21, and Sink has input 30. The wires below name those ids and must change
        // with them.
        source = Put(MakeBlock("Source", 1, 0, 0, 0, 1, 10));
        middle = Put(MakeBlock("Middle", 2, 100, 0, 1, 1, 20));
        sink = Put(MakeBlock("Sink", 3, 200, 0, 1, 0, 30));
        in = Wire(10, 20);
        out = Wire(21, 30);
        Numbered();
    }
    QvAlgorithmObject *source = nullptr, *middle = nullptr, *sink = nullptr;
    QvWireObject *in = nullptr, *out = nullptr;
};

TEST_F(EditCommands, CutOfABlockTakesItsWiresAndOneUndoBringsAllThreeBack) {
    Chain();
    view->Select(middle);
    ASSERT_TRUE(CanCut(*view));
    Cut(*view);
    EXPECT_FALSE(InView(middle) || InView(in) || InView(out));
    EXPECT_EQ(Pane1(), "Cut");
    EXPECT_EQ(UndoText(), "&Undo cut \tCtrl+Z");
    ASSERT_NE(GetClipboardView(), nullptr);
    ASSERT_EQ(GetClipboardView()->Objects().size(), 1u) << "the block alone: its wires end outside the copy";
    EXPECT_EQ(GetClipboardView()->Objects()[0]->ReadText(), "Middle");

    config->Undo();
    EXPECT_TRUE(InView(middle) && InView(in) && InView(out));
    EXPECT_TRUE(middle->IsSelected());
    EXPECT_FALSE(config->CanUndo());

    // Paste never uses up the clipboard.
    Paste(*view);
    Click(300, 300);
    Paste(*view);
    Click(400, 300);
    // Chain's five objects plus one block from either paste make seven. The wires never reached
    // the clipboard, so none are pasted.
    EXPECT_EQ(view->Objects().size(), 7u);
    EXPECT_EQ(UndoText(), "&Undo paste \tCtrl+Z");
}

TEST_F(EditCommands, DeleteIsNamedByWhatItRemoved) {
    QvObject *label = Put(MakeLabel("Alone", 0, 200));
    Chain();
    view->Select(label);
    Delete(*view);
    EXPECT_EQ(UndoText(), "&Undo delete object \tCtrl+Z");
    EXPECT_EQ(Pane1(), "Deleted");
    view->Select(source);  // its one wire goes with it
    Delete(*view);
    EXPECT_EQ(UndoText(), "&Undo delete objects \tCtrl+Z");
    EXPECT_FALSE(InView(in));
    config->Undo();
    EXPECT_TRUE(InView(source) && InView(in));
}

TEST_F(EditCommands, WireModeDeleteRemovesOnlyWires) {
    Chain();
    QvObject *watcher = Put(MakeLabel("Watcher", 0, 300));
    // Something else that refers to the middle block's input node.
    config->AddReferrer(IdNode, 20, watcher);
    // Node 20 is where the wire in ends and node 21 is where out begins, so either node stands for
    // one wire here.
    QvObject *inNode = middle->GetNodes(QvParentWithNodesObject::Left)[0].get();
    QvObject *outNode = middle->GetNodes(QvParentWithNodesObject::Right)[0].get();
    view->SetMode(MODE_WIRE);

    // A selected wire wins over a selected node.
    view->Select(out);
    view->Select(inNode);
    Delete(*view);
    EXPECT_FALSE(InView(out));
    EXPECT_TRUE(InView(in));
    EXPECT_EQ(UndoText(), "&Undo delete wire \tCtrl+Z");
    config->Undo();
    EXPECT_EQ(QvView::GetMode(), MODE_WIRE);
    EXPECT_TRUE(InView(out));
    // A wire still selected would win over the nodes picked next, as the delete above showed, so
    // the selection is emptied first.
    view->ClearSelection();

    // Two nodes: every wire on either, once.
    view->Select(inNode);
    view->Select(outNode);
    Delete(*view);
    EXPECT_FALSE(InView(in) || InView(out));
    EXPECT_EQ(UndoText(), "&Undo delete wires \tCtrl+Z");
    config->Undo();
    view->ClearSelection();

    // A block alone stands for its nodes; the block, its nodes and the watcher stay.
    view->Select(middle);
    Delete(*view);
    EXPECT_FALSE(InView(in) || InView(out));
    EXPECT_TRUE(InView(middle) && InView(watcher));
    EXPECT_EQ(UndoText(), "&Undo delete wires \tCtrl+Z");
    config->RemoveReferrer(IdNode, 20, watcher);
}

TEST_F(EditCommands, ControlModeValueClipboard) {
    // A control's engine id is algId times 256 plus controlNumber: a is 3 x 256 + 1 = 769 and d is
    // 3 x 256 + 4 = 772. The expected writes below rest on this.
    QvControlObject *a = Put(MakeControl(3, 1, 0, 0, "one"));
    QvControlObject *b = Put(MakeControl(3, 2, 0, 40, "two"));
    QvControlObject *c = Put(MakeControl(0, 0, 0, 80, "three"));  // no parameter: keeps its text
    QvControlObject *d = Put(MakeControl(3, 4, 0, 120, "four"));
    QvControlObject *e = Put(MakeControl(0, 0, 0, 160, "five"));
    QvObject *label = Put(MakeLabel("Plain", 100, 0));
    view->SetMode(MODE_GESTURE);

    view->Select(label);
    EXPECT_FALSE(CanCopy(*view)) << "nothing selected has a value";
    view->ClearSelection();
    // The controls are selected in the order c, a, b, unlike their order on screen, so the check
    // below shows that values are listed as selected.
    for (QvObject *o : {static_cast<QvObject *>(c), static_cast<QvObject *>(a), static_cast<QvObject *>(b)})
        view->Select(o);
    Copy(*view);
    EXPECT_EQ(Pane1(), "Copied");
    ASSERT_NE(GetClipboardValues(), nullptr);
    EXPECT_EQ(*GetClipboardValues(), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_TRUE(engine.writes.empty());

    view->ClearSelection();
    view->Select(label);
    EXPECT_FALSE(CanPaste(*view)) << "a full clipboard but no value selected";
    // The label stays selected but has no value and takes no text. So e, the first control
    // selected, gets three, d gets one, and the copied text two is left over.
    view->Select(e);
    view->Select(d);
    Paste(*view);
    EXPECT_EQ(Pane1(), "Pasted");
    EXPECT_EQ(e->valueText, "three");
    // e has no parameter, so its text changes without a write, while d is live and its text goes
    // out under id 772.
    EXPECT_EQ(engine.writes, (std::vector<std::string>{"string 772=one"}));
    EXPECT_FALSE(config->CanUndo());

    // Cut writes the empty text to every selected live control; a paste writes them back.
    engine.writes.clear();
    view->ClearSelection();
    view->Select(a);
    view->Select(c);
    Cut(*view);
    EXPECT_EQ(Pane1(), "Cut");
    EXPECT_EQ(engine.writes, (std::vector<std::string>{"string 769="}));
    EXPECT_EQ(c->valueText, "");
    // The clipboard holds the texts from before the cut blanked them, in the order a, c. Both
    // controls are still selected, so the next paste returns the texts to their owners.
    EXPECT_EQ(*GetClipboardValues(), (std::vector<std::string>{"one", "three"}));
    Paste(*view);
    EXPECT_EQ(engine.writes, (std::vector<std::string>{"string 769=", "string 769=one"}));
    EXPECT_EQ(c->valueText, "three");
    EXPECT_FALSE(config->CanUndo());
}

TEST_F(EditCommands, DuplicateStartsAPasteOfTheSelectionAndLeavesTheClipboard) {
    Chain();
    view->Select(source);
    view->Select(middle);
    Duplicate(*view);
    EXPECT_EQ(QvView::GetMode(), MODE_PASTE);
    EXPECT_EQ(GetClipboardView(), nullptr);
    ASSERT_NE(GetPasteMode().Pending(), nullptr);
    EXPECT_EQ(GetPasteMode().Pending()->Objects().size(), 3u) << "the two blocks and the wire between them";
    Click(0, 200);
    // Five objects plus two blocks and the wire joining them make eight. The wire from Middle to
    // Sink is not copied, because Sink was not selected.
    EXPECT_EQ(view->Objects().size(), 8u);
    EXPECT_EQ(UndoText(), "&Undo duplicate \tCtrl+Z");
    config->Undo();
    EXPECT_EQ(view->Objects().size(), 5u);
}

TEST_F(EditCommands, SelectAllTakesWhatTheModeMayActOn) {
    QvControlObject *control = Put(MakeControl(3, 1, 0, 0));
    Put(MakeLabel("Plain", 100, 0));
    view->SetMode(MODE_GESTURE);
    SelectAll(*view);
    EXPECT_EQ(view->GetSelection(), ObjectList{control});
    view->SetMode(MODE_EDIT);
    SelectAll(*view);
    EXPECT_EQ(view->GetSelection().size(), 2u);
}

// The editor shell with keys held as the test says.
class KeyedShell : public QvViewShell {
public:
    // All calls but the two key queries go on to the editor shell, so modes, groups, typing and
    // cursors act as they do there and just Shift and Control are scripted.
    QvModeHandler &ModeHandler(int32_t mode) override { return base().ModeHandler(mode); }
    void CollectGroupMembers(QvView &v, QvObject *o, ObjectList &list) override {
        base().CollectGroupMembers(v, o, list);
    }
    void CommitTyping(QvView &v) override { base().CommitTyping(v); }
    void CancelTyping(QvView &v) override { base().CancelTyping(v); }
    bool IsShiftDown() override { return shift; }
    bool IsControlDown() override { return control; }
    QvCursorHandle LoadModeCursor(const char *name) override { return base().LoadModeCursor(name); }
    void FreeModeCursor(QvCursorHandle c) override { base().FreeModeCursor(c); }
    QvCursorHandle GetArrowCursor() override { return base().GetArrowCursor(); }
    void SetViewCursor(QvCursorHandle c) override { base().SetViewCursor(c); }
    void DeleteValueClipboard() override { base().DeleteValueClipboard(); }
    bool shift = false, control = false;

private:
    static QvViewShell &base() { return GetEditorShell(); }
};

// The selection list and every object's own selected bit say the same after every kind of
// change: each listed object once, each listed one's bit on, every other object's bit off.
TEST_F(EditCommands, SelectionListAndSelectedBitsAgreeAfterEveryKindOfChange) {
    KeyedShell keys;
    // keys is a local of this body, so the editor shell has to be set again before the body ends.
    // The checks use EXPECT, which carries on after a failure, so that last line is still reached.
    SetViewShell(&keys);
    Chain();
    QvObject *a = Put(MakeLabel("A", 0, 100));
    QvObject *b = Put(MakeLabel("B", 60, 100));
    Put(MakeLabel("C", 120, 100));
    Numbered();
    if (!view->GetWindow())
        view->AttachWindow(std::make_unique<NullViewWindow>());
    // The context is built anew for each command because earlier steps change the mode. All bits
    // of userMask are set to keep user rights out of the test.
    auto run = [&](int id) {
        CommandContext c = CurrentCommandContext();
        c.userMask = 0xFFFFFFFFu;
        c.view = view;
        c.config = config.get();
        c.mode = QvView::GetMode();
        RunCommand(id, c);
    };
    auto click = [&](int32_t x, int32_t y, bool shift, bool control) {
        keys.shift = shift, keys.control = control;
        Click(x, y);
        keys.shift = keys.control = false;
    };
    auto drag = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        view->MouseDown(x0, y0);
        view->MouseMove(x1, y1);
        view->MouseUp(x1, y1);
    };
    // The steps run in order on one view and lean on each other: paste drops what cut left on the
    // clipboard, and an undo takes back the latest change not yet undone. A step added or moved
    // shifts what later undos reach.
    const struct {
        const char *name;
        std::function<void()> step;
    } steps[] = {
        {"select all", [&] { run(CM_SELECT_ALL); }},
        {"control-click takes one off", [&] { click(10, 105, false, true); }},
        {"shift-click puts it back", [&] { click(10, 105, true, false); }},
        {"click selects it alone", [&] { click(10, 105, false, false); }},
        {"click on nothing", [&] { click(500, 500, false, false); }},
        {"rubber band", [&] { drag(500, 500, -5, 90); }},
        {"toggling rubber band", [&] {
             // B and C start at x 60 and 120, so a band from x 50 to 500 covers them and leaves
             // out A, which ends at x 40. The blocks end at y 48, above the band's top edge at 90.
             keys.control = true;
             drag(500, 500, 50, 90);
             keys.control = false;
         }},
        {"arrow key", [&] { GetTypingHandler().ArrowKey(*view, kVkRight); }},
        {"move", [&] {
             // The drag starts on A, which is 40 by 16 at (0, 100), and goes 24 units both ways,
             // three steps of the fixture's grid of 8.
             run(CM_SELECT_ALL);
             drag(10, 105, 34, 129);
         }},
        {"undo of move", [&] { run(CM_UNDO); }},
        {"align", [&] {
             run(CM_SELECT_ALL);
             run(CM_ALIGN_LEFT);
         }},
        {"undo of align", [&] { run(CM_UNDO); }},
        {"group", [&] {
             // Just a and b are selected, so the group holds these two. The Control-click in the
             // next step hits A and has to drop B as well.
             view->ClearSelection();
             view->Select(a);
             view->Select(b);
             run(CM_GROUP);
         }},
        {"control-click takes the group off", [&] { click(10, 105, false, true); }},
        {"select all with a group", [&] { run(CM_SELECT_ALL); }},
        {"ungroup", [&] { run(CM_UNGROUP); }},
        {"undo of ungroup", [&] { run(CM_UNDO); }},
        {"undo of group", [&] { run(CM_UNDO); }},
        {"cut", [&] {
             run(CM_SELECT_ALL);
             run(CM_CUT);
         }},
        {"undo of cut", [&] { run(CM_UNDO); }},
        {"paste", [&] {
             run(CM_PASTE);
             Click(300, 300);
         }},
        {"undo of paste", [&] { run(CM_UNDO); }},
        {"duplicate", [&] {
             view->ClearSelection();
             view->Select(middle);
             run(CM_DUPLICATE);
             Click(300, 400);
         }},
        {"undo of duplicate", [&] { run(CM_UNDO); }},
        {"delete of a block takes its wires", [&] {
             view->ClearSelection();
             view->Select(middle);
             run(CM_DELETE);
         }},
        {"undo of delete", [&] { run(CM_UNDO); }},
        {"wire-mode delete", [&] {
             // Wire mode stays on after this step, so its undo runs there too, and the last step
             // returns to Edit mode.
             run(CM_WIRE_MODE);
             run(CM_SELECT_ALL);
             run(CM_DELETE);
         }},
        {"undo of wire-mode delete", [&] { run(CM_UNDO); }},
        {"back to edit mode", [&] { run(CM_EDIT_MODE); }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        const ObjectList &selection = view->GetSelection();
        // This loop goes from the list to the objects: a selected one must be in the view, have
        // its bit on and be listed once. The loop after it goes the other way and catches a bit
        // left on in an object the list has dropped.
        for (QvObject *o : selection) {
            EXPECT_TRUE(InView(o)) << o->ReadText();
            EXPECT_TRUE(o->IsSelected()) << o->ReadText();
            EXPECT_EQ(std::count(selection.begin(), selection.end(), o), 1) << o->ReadText();
        }
        for (const auto &o : view->Objects()) {
            bool listed = std::find(selection.begin(), selection.end(), o.get()) != selection.end();
            EXPECT_EQ(o->IsSelected(), listed) << o->ReadText();
        }
    }
    EXPECT_EQ(view->Objects().size(), 8u) << "every change undone";
    SetViewShell(&GetEditorShell());
}

// The page hook is a plain function with no state of its own, so the count and the page names are
// kept here. The test resets both before it installs the hook.
int g_dialogs = 0;
std::vector<std::string> g_pages;
// Accepts the first page after changing the text of its controls and cancels later ones, so one
// command shows both outcomes.
bool ScriptedDialog(QvView &, const std::string &page, const std::vector<QvObject *> &objects) {
    g_pages.push_back(page);
    if (++g_dialogs == 1) {
        for (QvObject *o : objects)
            if (auto *c = dynamic_cast<QvControlObject *>(o))
                c->valueText = "edited";
        return true;
    }
    return false;
}

TEST_F(EditCommands, PropertiesEditsOnePageAtATimeInOneUndoStep) {
    QvControlObject *a = Put(MakeControl(0, 0, 0, 0, "a"));
    QvObject *label = Put(MakeLabel("Plain", 100, 0));
    QvControlObject *b = Put(MakeControl(0, 0, 0, 40, "b"));
    Numbered();
    view->Select(a);
    view->Select(label);
    view->Select(b);
    g_dialogs = 0;
    g_pages.clear();
    SetPropertyPageForTest(ScriptedDialog);
    EditProperties(*view);
    SetPropertyPageForTest(nullptr);
    // a and b share one page although the label was selected between them, so three objects raise
    // two dialogs. The second is cancelled.
    EXPECT_EQ(g_pages, (std::vector<std::string>{"CONTROL_PROPEDITDLG", "GRAPHIC_PROPEDITDLG"}));
    // The accepted page put changed copies in the view in place of a and b. The originals live on
    // in the undo step, so Undo can bring back the same objects with their old text.
    EXPECT_FALSE(InView(a) || InView(b));
    EXPECT_TRUE(InView(label));
    EXPECT_EQ(view->Objects().size(), 3u);
    EXPECT_EQ(UndoText(), "&Undo edit properties \tCtrl+Z");
    EXPECT_EQ(config->GetUndoCount(), 1u);
    EXPECT_EQ(view->GetSelection().size(), 3u);
    config->Undo();
    EXPECT_TRUE(InView(a) && InView(b) && InView(label));
    EXPECT_EQ(view->Objects().size(), 3u);
    EXPECT_EQ(a->valueText, "a");
}

bool OkAsShown(QvView &, const std::string &, const std::vector<QvObject *> &) { return true; }

// OK on pages left as they were filled edits nothing: the originals stay, selected, neither an
// undo step nor a modification is counted, and no earlier command's word stays in pane 1.
TEST_F(EditCommands, PropertiesOkWithNothingChangedRecordsNothing) {
    QvControlObject *a = Put(MakeControl(0, 0, 0, 0, "a"));
    QvObject *label = Put(MakeLabel("Plain", 100, 0));
    Chain();
    Numbered();
    for (QvObject *o : std::vector<QvObject *>{a, label, middle})
        view->Select(o);
    // A text is planted in the pane so that the empty pane at the end proves it was wiped, not
    // merely never written.
    SetStatusText(kProgressPane, "2 wires connected", 0);
    SetPropertyPageForTest(OkAsShown);
    EditProperties(*view);
    SetPropertyPageForTest(nullptr);
    EXPECT_EQ(config->GetUndoCount(), 0u);
    EXPECT_FALSE(config->IsModified());
    EXPECT_TRUE(InView(a) && InView(label) && InView(middle) && InView(in) && InView(out));
    EXPECT_TRUE(a->IsSelected() && label->IsSelected() && middle->IsSelected());
    EXPECT_EQ(Pane1(), "");
}

TEST_F(EditCommands, PaintModeCopyPicksAColour) {
    QvObject *a = Put(MakeLabel("A", 0, 0));
    QvObject *b = Put(MakeLabel("B", 0, 40));
    view->SetBackgroundColor(0x02123456);
    view->SetMode(MODE_PAINT);
    Copy(*view);
    EXPECT_EQ(GetPaintColor(), 0x02123456u);
    view->Select(a);
    view->Select(b);
    // With nothing selected, Copy took the view's background colour. Two selected objects give no
    // single colour to pick, so it is refused.
    EXPECT_FALSE(CanCopy(*view));
}

}  // namespace
