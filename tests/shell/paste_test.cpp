// Paste mode over a configuration of real objects: where a click puts the pending set, the
// undo step it names, the replace of a device with its wires moved over, the answers to the
// question, cancelling, and the set going to whichever view is clicked.
#include "qv/facts.h"
#include "tests/shell/editfixture.h"

#include <algorithm>

#include "devlib/devview.h"
#include "tests/document/nullviewwindow.h"
#include "ui/menurec.h"

namespace {

// Builds sets of objects by hand, starts a paste with them, clicks in a view and checks where they
// land, which mode and status text follow, and what undo restores. Each set is a view of its own,
// handed over to StartPaste and held pending until a click, a cancel or a change of mode ends it.
// When a lone block is dropped on a lone block the replace question comes first, and the answer
// set beforehand decides between replacing, inserting and cancelling.
class PasteTest : public EditingTest {
protected:
    // A source as the device library hands it over: objects of no configuration.
    std::unique_ptr<QvView> Source(std::vector<std::unique_ptr<QvObject>> objects) {
        // The objects move over in the order given, so a test can find them again by index. The
        // caller's pointers to them stay good, as only the ownership changes hands.
        auto source = std::make_unique<QvView>();
        for (auto &o : objects)
            source->AppendObject(std::move(o));
        return source;
    }
    // The block starts at (200, 300), away from the points clicked, so its place afterwards comes
    // from the paste and not from its own position.
    std::unique_ptr<QvView> Device(const std::string &label, int inputs, int outputs) {
        std::vector<std::unique_ptr<QvObject>> objects;
        objects.push_back(MakeBlock(label, 1, 200, 300, inputs, outputs, 1));
        return Source(std::move(objects));
    }
};

TEST_F(PasteTest, AClickPlacesTheSetsCornerOnTheSnappedPointAndUndoTakesItOut) {
    std::vector<std::unique_ptr<QvObject>> objects;
    objects.push_back(MakeLabel("Gain", 50, 60));
    objects.push_back(MakeBlock("Amp", 1, 70, 80, 1, 1, 1));
    GetPasteMode().StartPaste(*view, Source(std::move(objects)), "paste");
    EXPECT_EQ(QvView::GetMode(), MODE_PASTE);
    EXPECT_EQ(Pane1(), "Select Location");

    Click(13, 3);  // snap 8: the corner goes to (16, 0)
    // The click uses the set up: nothing is pending and the mode falls back to edit.
    EXPECT_EQ(GetPasteMode().Pending(), nullptr);
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    EXPECT_EQ(Pane1(), "Inserted");
    ASSERT_EQ(view->Objects().size(), 2u);
    QvObject *label = view->Objects()[0].get(), *block = view->Objects()[1].get();
    EXPECT_EQ(label->GetBounds().left, 16);
    EXPECT_EQ(label->GetBounds().top, 0);
    // The set's corner is (50, 60), the label's own, and moves to (16, 0), a shift of -34 and -60.
    // The block follows by the same shift, from (70, 80) to (36, 20), so the spacing within the
    // set is kept.
    EXPECT_EQ(block->GetBounds().left, 36);
    EXPECT_EQ(block->GetBounds().top, 20);
    EXPECT_TRUE(label->IsSelected() && block->IsSelected());
    EXPECT_EQ(UndoText(), "&Undo paste \tCtrl+Z");
    EXPECT_EQ(configShell.waits, 0) << "the cursor came back";

    config->Undo();
    EXPECT_TRUE(view->Objects().empty());
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
}

TEST_F(PasteTest, ADevicePlacedTwiceNeverSharesIds) {
    Numbered();
    auto device = Device("Amp", 1, 1);
    // StartPaste takes ownership of its set, so a clone is passed and the device stays here for
    // the second placing.
    GetPasteMode().StartPaste(*view, device->Clone(), "add device");
    Click(0, 0);
    GetPasteMode().StartPaste(*view, device->Clone(), "add device");
    Click(200, 0);
    ASSERT_EQ(view->Objects().size(), 2u);
    auto *a = static_cast<QvAlgorithmObject *>(view->Objects()[0].get());
    auto *b = static_cast<QvAlgorithmObject *>(view->Objects()[1].get());
    // Both blocks come from one device, so the algorithm id and the node ids on either side have
    // to be made distinct as the sets are placed.
    EXPECT_NE(a->GetAlgId(), b->GetAlgId());
    EXPECT_NE(NodeId(a, QvParentWithNodesObject::Left, 0), NodeId(b, QvParentWithNodesObject::Left, 0));
    EXPECT_NE(NodeId(a, QvParentWithNodesObject::Right, 0), NodeId(b, QvParentWithNodesObject::Right, 0));
    EXPECT_EQ(UndoText(), "&Undo add device \tCtrl+Z");
}

TEST_F(PasteTest, ReplaceMovesTheWiresOverByChannelAndUndoBringsTheOldBlockBack) {
    // Old block: outputs 1..3; its output 3 feeds the sink, its output 1 another sink.
    QvAlgorithmObject *old = Put(MakeBlock("Old\r\nAmp", 1, 40, 24, 0, 3, 10));
    QvAlgorithmObject *sink = Put(MakeBlock("Sink", 2, 300, 24, 2, 0, 20));
    // Node indexes count from 0 and channels from 1, so index 2 is channel 3. The sink's inputs
    // have the ids 20 and 21.
    QvWireObject *three = Wire(NodeId(old, QvParentWithNodesObject::Right, 2), 20);
    QvWireObject *one = Wire(NodeId(old, QvParentWithNodesObject::Right, 0), 21);
    Numbered();
    // The new block's two outputs are channels 1 and 3.
    auto device = Device("New", 0, 2);
    auto *block = static_cast<QvAlgorithmObject *>(device->Objects()[0].get());
    int32_t channel = 3;
    // With channel 3 on its second output, the new block can only be matched by channel. By index,
    // the old output 2 would find no partner among the new outputs 0 and 1, and its wire would be
    // lost.
    block->GetNodes(QvParentWithNodesObject::Right)[1]->QueryValue(QuerySetChannel, &channel);
    // Copied now, because the replace takes the old block out of the view and the checks below
    // still need its place.
    QvRect oldBounds = old->GetBounds();

    GetPasteMode().StartPaste(*view, std::move(device), "add device");
    Click(oldBounds.left + 5, oldBounds.top + 5);
    ASSERT_EQ(asked().size(), 1u);
    // The line break within the old label reads as a single space in the question.
    EXPECT_EQ(asked()[0].text, "Do you want to replace \"Old Amp\" with \"New\" ?");
    EXPECT_EQ(asked()[0].title, "Replace Device?");
    EXPECT_EQ(asked()[0].flags, 0x23u);
    EXPECT_EQ(Pane1(), "Replaced");
    EXPECT_EQ(UndoText(), "&Undo replace \tCtrl+Z");
    EXPECT_FALSE(InView(old));
    // The old wires leave the view as well. The wires found below are other objects that stand in
    // their place.
    EXPECT_FALSE(InView(three) || InView(one));

    QvAlgorithmObject *placed = nullptr;
    std::vector<QvWireObject *> wires;
    for (const auto &o : view->Objects()) {
        // The sink is the one other block left in the view, so leaving it out gives the new block.
        if (auto *a = dynamic_cast<QvAlgorithmObject *>(o.get()); a && a != sink)
            placed = a;
        if (auto *w = dynamic_cast<QvWireObject *>(o.get()))
            wires.push_back(w);
    }
    ASSERT_NE(placed, nullptr);
    // The click at (45, 29) would snap to (48, 32), while the old corner is (40, 24), so the two
    // placings can be told apart.
    EXPECT_EQ(placed->GetBounds().left, oldBounds.left) << "at the old corner, not at the click";
    EXPECT_EQ(placed->GetBounds().top, oldBounds.top);
    EXPECT_TRUE(placed->IsSelected());
    // Channel 1 and channel 3 found partners; both wires now start at the new block.
    ASSERT_EQ(wires.size(), 2u);
    uint32_t ends[2];
    std::vector<uint32_t> from;
    for (QvWireObject *w : wires) {
        // The query fills in both end ids. The first is the end at the output, which is the one
        // that had to move.
        w->QueryValue(QueryWireEnds, ends);
        from.push_back(ends[0]);
    }
    // Searched for rather than compared by position, so the order in which the wires were added
    // does not matter.
    EXPECT_NE(std::find(from.begin(), from.end(), NodeId(placed, QvParentWithNodesObject::Right, 0)), from.end());
    EXPECT_NE(std::find(from.begin(), from.end(), NodeId(placed, QvParentWithNodesObject::Right, 1)), from.end());

    config->Undo();
    // These pointers date from before the replace, so the undo has to bring back the same objects,
    // not copies of them.
    EXPECT_TRUE(InView(old) && InView(three) && InView(one));
    EXPECT_FALSE(InView(placed));
    // The old block, the sink and the two wires.
    EXPECT_EQ(view->Objects().size(), 4u);
    EXPECT_TRUE(old->IsSelected());
}

TEST_F(PasteTest, AWireWhoseNodeHasNoPartnerDisappearsAndComesBackWithTheUndo) {
    QvAlgorithmObject *old = Put(MakeBlock("Old", 1, 40, 24, 0, 2, 10));
    Put(MakeBlock("Sink", 2, 300, 24, 1, 0, 20));
    // The wire leaves by channel 2, and the new block below has a single output, so there is
    // nothing to move it to. It is the only wire in the view, which lets the loop after the click
    // reject any wire at all.
    QvWireObject *second = Wire(NodeId(old, QvParentWithNodesObject::Right, 1), 20);
    Numbered();
    GetPasteMode().StartPaste(*view, Device("New", 0, 1), "add device");
    Click(45, 30);
    for (const auto &o : view->Objects())
        EXPECT_EQ(dynamic_cast<QvWireObject *>(o.get()), nullptr);
    config->Undo();
    EXPECT_TRUE(InView(second));
}

TEST_F(PasteTest, OnlyOneBlockAgainstOneBlockIsOffered) {
    struct Case {
        const char *name;
        // What makes each case unfit for a replace: more than one block in the set, a click on a
        // label, or a clicked block that is grouped with another.
        bool twoInSet, clickLabel, groupOfTwo;
    };
    for (const Case &c : {Case{"label", false, true, false}, Case{"two in the set", true, false, false},
                          Case{"two in the group", false, false, true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a configuration of its own, so the blocks and groups of the last one play
        // no part.
        Reopen("offer.qvw");
        QvAlgorithmObject *target = Put(MakeBlock("Target", 1, 40, 24, 1, 1, 10));
        Put(MakeLabel("Words", 200, 200));
        if (c.groupOfTwo) {
            QvAlgorithmObject *mate = Put(MakeBlock("Mate", 2, 140, 24, 1, 1, 20));
            // Both blocks get the group id 5, so a click on the target concerns two blocks and not
            // one.
            for (QvObject *member : {static_cast<QvObject *>(target), static_cast<QvObject *>(mate)}) {
                IdInfo info;
                info.which = IdInfo::GroupId;
                info.op = IdInfo::Set;
                info.newId = 5;
                member->AccessId(info);
            }
        }
        Numbered();
        std::vector<std::unique_ptr<QvObject>> objects;
        objects.push_back(MakeBlock("New", 1, 0, 0, 1, 1, 1));
        if (c.twoInSet)
            objects.push_back(MakeBlock("Also", 2, 100, 0, 1, 1, 3));
        // Counted after the set-up, so that the growth is the paste's alone: two for the set of
        // two, otherwise one.
        size_t before = view->Objects().size();
        asked().clear();
        GetPasteMode().StartPaste(*view, Source(std::move(objects)), "add device");
        // (205, 205) falls on the label placed at (200, 200), and (45, 30) on the target placed at
        // (40, 24).
        Click(c.clickLabel ? 205 : 45, c.clickLabel ? 205 : 30);
        EXPECT_TRUE(asked().empty());
        EXPECT_EQ(view->Objects().size(), before + (c.twoInSet ? 2 : 1));
        EXPECT_EQ(Pane1(), "Inserted");
    }
}

TEST_F(PasteTest, NoInsertsOverTheOldDeviceAndCancelRecordsNothing) {
    QvAlgorithmObject *old = Put(MakeBlock("Old", 1, 40, 24, 1, 1, 10));
    Numbered();
    // Set before the click, since the question is put and answered while the click is handled.
    answer() = kIdNo;
    GetPasteMode().StartPaste(*view, Device("New", 1, 1), "add device");
    Click(45, 30);
    ASSERT_EQ(view->Objects().size(), 2u);
    QvObject *placed = view->Objects()[1].get();
    // Declining the replace leaves an ordinary insert: (45, 30) snaps to (48, 32), overlapping the
    // old block.
    EXPECT_EQ(placed->GetBounds().left, 48);
    EXPECT_EQ(placed->GetBounds().top, 32);
    EXPECT_TRUE(old->IsSelected() && placed->IsSelected());
    EXPECT_EQ(UndoText(), "&Undo add device \tCtrl+Z");

    answer() = kIdCancel;
    // The insert above has left its own record, so cancelling is checked against this count and
    // not against zero.
    size_t records = config->GetUndoCount();
    GetPasteMode().StartPaste(*view, Device("Other", 1, 1), "add device");
    Click(45, 30);
    EXPECT_EQ(Pane1(), "Canceled");
    EXPECT_EQ(view->Objects().size(), 2u);
    EXPECT_EQ(config->GetUndoCount(), records);
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    EXPECT_TRUE(old->IsSelected());
}

// A window of the view with a handle of its own, so the owner of its boxes can be told.
class HandleWindow : public NullViewWindow {
public:
    // The object's own address is never null and differs from that of any other live window.
    void *GetHandle() override { return this; }
};

TEST_F(PasteTest, TheReplaceQuestionBelongsToTheViewsWindow) {
    view->AttachWindow(std::make_unique<HandleWindow>());
    Put(MakeBlock("Old", 1, 40, 24, 1, 1, 10));
    Numbered();
    answer() = kIdCancel;
    GetPasteMode().StartPaste(*view, Device("New", 1, 1), "add device");
    Click(45, 30);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0].title, "Replace Device?");
    // Checked first, because two null handles would also pass the comparison below.
    EXPECT_NE(asked()[0].owner, nullptr);
    EXPECT_EQ(asked()[0].owner, view->GetWindowHandle());
}

TEST_F(PasteTest, EscapeDropsThePendingSetAndASecondChoiceReplacesTheFirst) {
    GetPasteMode().StartPaste(*view, Device("First", 1, 1), "add device");
    GetPasteMode().StartPaste(*view, Device("Second", 1, 1), "add device");
    ASSERT_NE(GetPasteMode().Pending(), nullptr);
    // The second start dropped the first set; sets do not queue up or merge.
    EXPECT_EQ(GetPasteMode().Pending()->Objects()[0]->ReadText(), "Second");
    GetPasteMode().StartPaste(*view, std::make_unique<QvView>(), "add device");  // empty: ignored
    EXPECT_NE(GetPasteMode().Pending(), nullptr);

    // Character 27 is Escape, sent through the typing entry point and not straight to paste mode.
    GetTyping().TypeChar(*view, 27);
    EXPECT_EQ(GetPasteMode().Pending(), nullptr);
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    // Escape clears the status text, whereas cancelling at the replace question leaves "Canceled"
    // there.
    EXPECT_EQ(Pane1(), "");
    EXPECT_FALSE(config->CanUndo());

    // Any other change of mode drops it too.
    GetPasteMode().StartPaste(*view, Device("Third", 1, 1), "add device");
    view->SetMode(MODE_WIRE);
    EXPECT_EQ(GetPasteMode().Pending(), nullptr);
    EXPECT_TRUE(view->Objects().empty());
}

TEST_F(PasteTest, TheSetGoesToWhicheverViewGetsTheClick) {
    others.push_back(NewConfig("other.qvw"));
    QvView *second = others.back()->GetView();
    GetPasteMode().StartPaste(*view, Device("Amp", 1, 1), "add device");
    // The paste was started on the first view, but the click comes in the second.
    Click(100, 100, second);
    EXPECT_TRUE(view->Objects().empty());
    ASSERT_EQ(second->Objects().size(), 1u);
    // The undo record belongs to the configuration that received the objects, so the first one has
    // nothing to undo.
    EXPECT_FALSE(config->CanUndo());
    EXPECT_TRUE(others.back()->CanUndo());
}

TEST_F(PasteTest, AnObjectFromTheObjectMenuIsPlacedByTheClick) {
    ui::MenuRecorder menu;
    BuildObjectMenu(menu);
    ASSERT_FALSE(menu.entries.empty());
    // The id is taken from the recorded menu, so the test does not depend on which object comes
    // first.
    AddObject(*view, menu.entries[0].id);
    ASSERT_NE(GetPasteMode().Pending(), nullptr);
    // Made a std::string so that the text is compared and not a pointer.
    EXPECT_EQ(GetPasteMode().PendingName(), std::string("add object"));
    Click(40, 40);
    EXPECT_EQ(view->Objects().size(), 1u);
    EXPECT_EQ(UndoText(), "&Undo add object \tCtrl+Z");
    DeleteDeviceLibraryObjects();
}

}  // namespace
