// Editing primitives: insertion with and without fresh ids, removal with orphan wires, copying,
// placing a paste source.
#include <gtest/gtest.h>

#include "document/config.h"
#include "document/objinode.h"
#include "document/objwire.h"
#include "tests/document/editobjects.h"
#include "tests/document/parentfixture.h"
#include "tests/document/viewfixture.h"

namespace {

// The tests create objects with plain new and hand them to the view, which owns them from then on,
// so a, b and wire only observe. An object taken out by a removal belongs to the test again, which
// deletes it or passes it on.
class ViewEditing : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        SetParentHost(&parentHost);
        // The count is static and would carry over from an earlier test, while the last test
        // expects exactly zero.
        Counted::live = 0;
        RegisterInfo info;
        info.table = &config;
        info.setId = 3;
        info.channel = 2;
        info.algId = 8;
        view.Register(&info);
    }
    void TearDown() override {
        other.reset();
        ViewTest::TearDown();
        SetParentHost(nullptr);
    }

    // The arguments are deduced, so a rectangle has to be spelled QvRect{...} and not as a bare
    // braced list. The returned pointer is good for as long as the view holds the object.
    template <typename T, typename... Args>
    T *Put(Args... args) {
        T *object = new T(args...);
        view.InsertObjects({object});
        return object;
    }
    // Two blocks with a node each, joined by a wire.
    void TwoWiredBlocks() {
        a = new EditBlock({0, 0, 20, 20}, 1);
        b = new EditBlock({40, 0, 60, 20}, 2);
        a->AddNode(11);
        b->AddNode(12);
        view.InsertObjects({a, b});
        // The wire names its ends by node id, 11 and 12, not by pointer. It goes in last, so
        // Objects() reads a, b, wire.
        wire = Put<EditWire>(11u, 12u);
    }

    TestParentHost parentHost;
    QvConfig config{"edit.qvw"};
    // Declared after config, and so destroyed before it: the view is registered with that
    // configuration's address.
    QvView view;
    std::unique_ptr<QvView> other;
    EditBlock *a = nullptr, *b = nullptr;
    EditWire *wire = nullptr;
};

TEST_F(ViewEditing, InsertedObjectsAreRegisteredWithTheViewsIdsAndShownInAWindow) {
    EditBox *first = Put<EditBox>();
    EXPECT_TRUE(first->IsRegistered());
    EXPECT_FALSE(first->IsShown());
    EXPECT_EQ(first->context.view, &view);
    EXPECT_EQ(first->context.object, nullptr);
    EXPECT_EQ(first->context.setId, 3u);
    EXPECT_EQ(first->context.channel, 2u);
    EXPECT_EQ(first->context.algId, 8u);
    view.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
    view.BuildEligibleLists();
    EditBox *second = Put<EditBox>();
    EXPECT_TRUE(second->IsShown());
    EXPECT_FALSE(view.AreEligibleListsValid());
    EXPECT_EQ(view.Objects().back().get(), second);
    EXPECT_EQ(view.InsertObjects({}), 0u);

    QvView unregistered;
    auto *loose = new EditBox;
    EXPECT_EQ(unregistered.InsertObjects({loose}), 1u);
    EXPECT_FALSE(loose->IsRegistered());
}

TEST_F(ViewEditing, PasteGivesFreshIdsAndMovesReferencesAlong) {
    // The configuration's algorithm counter stands at 9.
    Put<EditBox>(QvRect{0, 0, 5, 5}, static_cast<int32_t>(IdAlgorithm), 9u);
    // The counter is taken from the ids in use, so the box with id 9 has to be in the view first.
    config.InitIdCounters();
    ASSERT_EQ(config.GetIdCounter(IdAlgorithm), 9u);

    auto *block = new EditBlock({0, 0, 20, 20}, 4);
    block->AddNode(5);
    block->AddNode(0);
    auto *bound = new EditControl(4);
    auto *foreign = new EditControl(6);
    auto *link = new EditWire(5, 77);
    EXPECT_EQ(view.InsertAndNumberAll({block, bound, foreign, link}), 4u);
    EXPECT_EQ(block->id, 10u);
    EXPECT_EQ(bound->algId, 10u);
    EXPECT_EQ(foreign->algId, 6u);
    // The node without an id got one, then every owned node id moved on.
    EXPECT_NE(block->nodes[0]->id, 5u);
    EXPECT_NE(block->nodes[1]->id, 0u);
    EXPECT_NE(block->nodes[0]->id, block->nodes[1]->id);
    EXPECT_EQ(link->start, block->nodes[0]->id);
    // Only references to ids renumbered in this batch move: 5 belonged to the pasted block's first
    // node, 77 to none of its nodes.
    EXPECT_EQ(link->end, 77u);
    EXPECT_EQ(config.FindMember(IdAlgorithm, 10), block);
    EXPECT_EQ(config.GetIdCounter(IdAlgorithm), 10u);
}

TEST_F(ViewEditing, NumberingAfterAPropertyEditKeepsOwnedIds) {
    config.InitIdCounters();
    auto *kept = new EditBox({0, 0, 5, 5}, IdAlgorithm, 7);
    auto *fresh = new EditBox({0, 0, 5, 5}, IdAlgorithm, 0);
    view.InsertAndNumber({kept, fresh});
    EXPECT_EQ(kept->id, 7u);
    // Only the zero id is replaced. The new number is the counter plus one, as 9 gave 10 in the
    // paste test, so the counter stood at 1 and the 7 beside it did not push it up.
    EXPECT_EQ(fresh->id, 2u);
}

TEST_F(ViewEditing, RemovalDropsObjectsOfAnotherViewFromTheList) {
    EditBox *mine = Put<EditBox>();
    view.Select(mine);
    view.SetStatusObject(mine);
    other = std::make_unique<QvView>();
    auto *theirs = new EditBox;
    other->InsertObjects({theirs});
    // The list is both input and result: the foreign object and the second mention of mine are
    // struck out, which leaves one entry and a return value of 1. Otherwise a caller deleting the
    // list's objects would delete mine twice, and one that the other view still owns.
    ObjectList list{mine, theirs, mine};
    EXPECT_EQ(view.RemoveObjects(list), 1u);
    EXPECT_EQ(list, ObjectList{mine});
    EXPECT_FALSE(mine->IsRegistered());
    EXPECT_FALSE(mine->IsSelected());
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(view.GetStatusObject(), nullptr);
    EXPECT_TRUE(view.Objects().empty());
    EXPECT_EQ(other->Objects().size(), 1u);
    delete mine;
    ObjectList none;
    EXPECT_EQ(view.RemoveObjects(none), 0u);
}

TEST_F(ViewEditing, DeletingABlockTakesTheWiresLeftWithoutAnEnd) {
    TwoWiredBlocks();
    EditWire *stale = Put<EditWire>(90u, 91u);  // already without ends: goes too
    EditBox *keep = Put<EditBox>();
    QvView::SetGlobalMode(MODE_EDIT);
    view.Select(a);
    view.Select(a->nodes[0].get());  // nodes are not deletable on their own
    ObjectList out;
    // Counts the block and both wires. The selected node adds nothing, and the orphans follow the
    // selected objects in the list.
    EXPECT_EQ(view.RemoveSelected(out), 3u);
    EXPECT_EQ(out, (ObjectList{a, wire, stale}));
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_FALSE(config.HasReferrers(IdNode, 12));
    ASSERT_EQ(view.Objects().size(), 2u);
    EXPECT_EQ(view.Objects()[0].get(), b);
    EXPECT_EQ(view.Objects()[1].get(), keep);
    for (QvObject *o : out)
        delete o;
}

TEST_F(ViewEditing, RemovingANodeTakesTheRealWiresOnIt) {
    auto *from = NewAudioOutInternalNode().release();
    auto *to = NewAudioInInternalNode().release();
    auto *other = NewAudioInInternalNode().release();
    from->SetNodeId(1);
    to->SetNodeId(2);
    other->SetNodeId(3);
    auto *wire = new QvWireObject(1, 2);
    auto *kept = new QvWireObject(1, 3);
    view.InsertObjects({from, to, other, wire, kept});
    EXPECT_FALSE(wire->HasOrphanMark());
    ObjectList out{to};
    view.RemoveObjects(out);
    // The node has to be removed first, since the wire is an orphan only once an end is missing.
    // The call appends to the list and returns its whole length, 2, not the one wire it added.
    EXPECT_EQ(view.RemoveOrphans(out), 2u);
    EXPECT_EQ(out, (ObjectList{to, wire}));
    EXPECT_TRUE(wire->HasOrphanMark());
    EXPECT_FALSE(wire->IsRegistered());
    EXPECT_FALSE(kept->HasOrphanMark());
    EXPECT_EQ(view.Objects().size(), 3u);
    for (QvObject *o : out)
        delete o;
}

TEST_F(ViewEditing, CopyTakesAWireOnlyBetweenCopiedBlocks) {
    TwoWiredBlocks();
    // A wire comes along on its own when both its blocks are copied, giving 3 objects, and
    // selecting it as well must not copy it twice. Nodes alone yield a null view, not an empty
    // one.
    struct Case {
        const char *name;
        std::vector<QvObject *> selection;
        size_t copies;  // 0: no view
    } cases[] = {
        {"both blocks", {a, b}, 3},
        {"one block", {a}, 1},
        {"both blocks and the wire", {a, b, wire}, 3},
        {"nodes only", {a->nodes[0].get(), b->nodes[0].get()}, 0},
        {"nothing", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view.ClearSelection();
        for (QvObject *o : c.selection)
            view.SetSelected(o, true);
        int before = Counted::live;
        std::unique_ptr<QvView> copy = view.CopySelected();
        if (!c.copies) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->Objects().size(), c.copies);
        EXPECT_EQ(copy->GetConfig(), nullptr);
        EXPECT_EQ(copy->GetTitle(), "");
        for (const auto &o : copy->Objects())
            EXPECT_FALSE(o->IsRegistered());
        if (c.copies == 3) {
            EXPECT_NE(dynamic_cast<EditWire *>(copy->Objects()[2].get()), nullptr);
        }
        copy.reset();
        EXPECT_EQ(Counted::live, before);
    }
}

TEST_F(ViewEditing, PlacingMovesTheJointTopLeftCornerToTheSnappedPoint) {
    QvView source;
    auto *first = new EditBox({40, 55, 60, 70});
    auto *second = new EditBox({70, 40, 80, 50});
    source.InsertObjects({first, second});
    // The joint corner is (40, 40): its left comes from first, its top from second. Moving it to
    // (9, 21) shifts both objects by (-31, -19), so first's top goes from 55 to 36 and their
    // distance stays.
    source.PlaceObjectsAt(10, 20);  // snaps to (9, 21)
    EXPECT_EQ(first->rect, (QvRect{9, 36, 29, 51}));
    EXPECT_EQ(second->rect, (QvRect{39, 21, 49, 31}));
}

TEST_F(ViewEditing, UndoneRemovalComesBackSelectedAtTheEnd) {
    EditBox *x = Put<EditBox>();
    EditBox *y = Put<EditBox>();
    Put<EditBox>();
    ObjectList removed{x};
    view.RemoveObjects(removed);
    view.SetSelected(y, true);
    shell.log.clear();
    view.UndoRemove(removed, MODE_EDIT);
    // The view owns x again, so the list must no longer offer it for deletion.
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    EXPECT_EQ(view.Objects().back().get(), x);
    EXPECT_EQ(view.GetSelection(), ObjectList{x});
    EXPECT_TRUE(x->IsRegistered());
    EXPECT_FALSE(y->IsSelected());
    EXPECT_NE(view.GetWindow(), nullptr);  // the undo shows what it does
    EXPECT_EQ(parentHost.log, std::vector<std::string>{"open "});
}

TEST_F(ViewEditing, RecordWithoutAConfigurationIsDeleted) {
    QvView loose;
    auto *object = new EditBox;
    loose.AppendObject(std::unique_ptr<QvObject>(object));
    ObjectList removed{object};
    loose.RemoveObjects(removed);
    // The record takes over the removed box. With no configuration to keep the record, AddUndo
    // destroys it and the box goes with it, which the count of 0 shows; the test must not delete
    // the box itself.
    loose.AddUndo(std::make_unique<UndoRemoveObject>(&loose, removed, "delete", MODE_EDIT));
    EXPECT_EQ(Counted::live, 0);
}

}  // namespace
