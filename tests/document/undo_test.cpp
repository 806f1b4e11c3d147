// Undo records: who owns which objects before and after an Undo, the level limit, and records
// that point into views which go away. Every object is a Counted, so nothing leaked and
// nothing freed twice shows in the live count (and under the sanitizers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/config.h"
#include "document/docsettings.h"
#include "document/objparnt.h"
#include "document/undo.h"
#include "tests/document/editobjects.h"
#include "tests/document/parentfixture.h"
#include "tests/document/viewfixture.h"

namespace {

// Each test starts with an empty view registered in a config that keeps the undo records. Boxes
// and blocks are made with plain new; the view owns them while they are in it, and a delete or
// replace record owns what was taken out. Counted::live therefore tells at each step whether a
// hand-over lost or freed an object.
class Undo : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        SetParentHost(&parentHost);
        Counted::live = 0;
        Write(kUndoLevels, 10);
        config = std::make_unique<QvConfig>("undo.qvw");
        view = std::make_unique<QvView>();
        RegisterInfo info;
        info.table = config.get();
        // Registration ties the view to the config, which is how view->AddUndo() ends up in the
        // list that config->Undo() works on.
        view->Register(&info);
    }
    void TearDown() override {
        // An object may be held by the view or by a record in the config, so both must go before
        // the live count can be expected to be zero.
        view.reset();
        config.reset();
        EXPECT_EQ(Counted::live, 0);
        Write(kUndoLevels, 10);
        ViewTest::TearDown();
        SetParentHost(nullptr);
    }

    // The boxes are 10 wide at steps of 20, so they never overlap: the second spans 20 to 30. The
    // returned pointers own nothing and stay valid only while the view or a record holds the
    // boxes.
    ObjectList PutBoxes(int n) {
        ObjectList list;
        for (int i = 0; i < n; ++i)
            list.push_back(new EditBox({i * 20, 0, i * 20 + 10, 10}, -1));
        view->InsertObjects(list);
        return list;
    }
    // A delete of the given objects, recorded as the editor records it.
    void Delete(const ObjectList &objects) {
        // RemoveObjects takes its list by non-const reference, so it works on a copy and the
        // caller's list stays as it was. Removal comes first: from then on the view no longer owns
        // the objects and the record can take them over.
        ObjectList out = objects;
        view->RemoveObjects(out);
        view->AddUndo(std::make_unique<UndoRemoveObject>(view.get(), out, "delete", MODE_EDIT));
    }
    std::string UndoText() {
        std::string text;
        config->GetUndoMenuText(text);
        return text;
    }

    // SetParentHost gets this member's address, so TearDown clears it before the fixture is
    // destroyed.
    TestParentHost parentHost;
    std::unique_ptr<QvConfig> config;
    std::unique_ptr<QvView> view;
};

TEST_F(Undo, UndoneDeleteComesBackSelectedAndTheRecordFreesNothing) {
    ObjectList three = PutBoxes(3);
    Delete(three);
    EXPECT_EQ(Counted::live, 3);
    EXPECT_TRUE(view->Objects().empty());
    EXPECT_EQ(UndoText(), "&Undo delete \tCtrl+Z");
    EXPECT_TRUE(config->IsModified());
    config->Undo();
    EXPECT_FALSE(config->CanUndo());
    // The delete counted as one modification and undoing it takes that back; putting the boxes in
    // did not count.
    EXPECT_FALSE(config->IsModified());
    EXPECT_EQ(UndoText(), "&Undo \tCtrl+Z");
    EXPECT_EQ(view->Objects().size(), 3u);
    EXPECT_EQ(view->GetSelection().size(), 3u);
    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    EXPECT_EQ(Counted::live, 3);
}

TEST_F(Undo, RecordsBeyondTheLevelLimitAreDeletedWithTheObjectsOnlyTheyHeld) {
    // With room for one record, the second delete pushes out the first: 4 boxes less its 3 leaves
    // 1 live, held by the newer record.
    Write(kUndoLevels, 1);
    ObjectList boxes = PutBoxes(4);
    Delete({boxes[0], boxes[1], boxes[2]});
    Delete({boxes[3]});  // the first record falls out and frees its three
    EXPECT_EQ(config->GetUndoCount(), 1u);
    EXPECT_EQ(Counted::live, 1);
    // Dropping a record does not take back its modification, so the count is still 2 for the two
    // deletes.
    EXPECT_EQ(config->GetModificationCount(), 2);

    // At level 0 the new record is not kept and the older one goes too, which frees the 2 new
    // boxes and the 1 still held.
    Write(kUndoLevels, 0);
    ObjectList more = PutBoxes(2);
    Delete(more);
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(config->GetModificationCount(), 3);
}

TEST_F(Undo, UndonePasteFreesThePastedObjectsAndADroppedOneFreesNothing) {
    ObjectList pasted = PutBoxes(2);
    // While the paste stands, the view owns the boxes and the record only points at them. Undoing
    // it takes them out and frees them.
    view->AddUndo(std::make_unique<UndoInsertObject>(view.get(), pasted, "paste", MODE_EDIT));
    config->Undo();
    EXPECT_TRUE(view->Objects().empty());
    EXPECT_EQ(Counted::live, 0);

    ObjectList kept = PutBoxes(2);
    view->AddUndo(std::make_unique<UndoInsertObject>(view.get(), kept, "paste", MODE_EDIT));
    Write(kUndoLevels, 0);
    // An empty delete is enough, since adding a record applies the limit. The pasted boxes survive
    // because they are still the view's.
    Delete({});  // any record added now drops the paste record
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(view->Objects().size(), 2u);
    EXPECT_EQ(Counted::live, 2);
}

TEST_F(Undo, UndoneReplacementRestoresTheOldBlockSelected) {
    auto *old = new EditBlock({0, 0, 20, 20}, 4);
    view->InsertObjects({old});
    ObjectList oldList{old};
    view->RemoveObjects(oldList);
    auto *replacement = new EditBlock({0, 0, 20, 20}, 5);
    view->InsertObjects({replacement});
    auto record = std::make_unique<UndoReplaceObject>(view.get(), oldList, ObjectList{replacement}, MODE_EDIT);
    EXPECT_EQ(record->GetName(), "replace");
    EXPECT_TRUE(record->GetObjects().empty());
    view->AddUndo(std::move(record));
    // The old block is held by the record and the replacement by the view. Undo swaps them back
    // and frees the replacement, leaving 1.
    EXPECT_EQ(Counted::live, 2);
    config->Undo();
    ASSERT_EQ(view->Objects().size(), 1u);
    EXPECT_EQ(view->Objects()[0].get(), old);
    EXPECT_EQ(view->GetSelection(), ObjectList{old});
    // Coming back into the view also enters the block's algorithm id in the config again.
    EXPECT_EQ(config->FindMember(IdAlgorithm, 4), old);
    EXPECT_EQ(Counted::live, 1);

    // Never undone: the record frees the old block, the new one stays the view's.
    auto *other = new EditBlock({0, 0, 20, 20}, 6);
    oldList = {old};
    view->RemoveObjects(oldList);
    view->InsertObjects({other});
    view->AddUndo(std::make_unique<UndoReplaceObject>(view.get(), oldList, ObjectList{other}, MODE_EDIT));
    // Destroys the undo list while the view lives on, so only what the record owned is freed.
    config.reset();
    EXPECT_EQ(Counted::live, 1);
    EXPECT_EQ(view->Objects()[0].get(), other);
}

// A block whose child view has edits recorded, freed by an edit that keeps no record.
TEST_F(Undo, RecordsIntoAFreedChildViewAreDropped) {
    auto *block = new EditBlock({0, 0, 20, 20}, 1);
    block->child = std::make_unique<QvView>();
    view->InsertObjects({block});
    QvView *inside = block->child.get();
    ASSERT_EQ(inside->GetConfig(), config.get());
    ObjectList inner = {new EditBox({0, 0, 5, 5}, -1), new EditBox({10, 0, 15, 5}, -1)};
    inside->InsertObjects(inner);
    // Names just the first inner box, so the two records into the child view refer to one box
    // each: this one is the view's, the other is held by the delete record.
    inside->AddUndo(std::make_unique<UndoInsertObject>(inside, ObjectList{inner[0]}, "paste", MODE_EDIT));
    ObjectList removed{inner[1]};
    inside->RemoveObjects(removed);
    inside->AddUndo(std::make_unique<UndoRemoveObject>(inside, removed, "delete", MODE_EDIT));
    ObjectList top = PutBoxes(1);
    Delete(top);
    ASSERT_EQ(config->GetUndoCount(), 3u);

    ObjectList gone{block};
    view->RemoveObjects(gone);
    // After RemoveObjects the block belongs to the caller. Deleting it destroys the child view,
    // and both records into that view go with it, including the box the delete record held.
    delete block;
    EXPECT_EQ(config->GetUndoCount(), 1u);
    EXPECT_EQ(Counted::live, 1);  // the top box, held by the delete record
    config->Undo();
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(view->Objects().size(), 1u);
}

TEST_F(Undo, ReplacingAChildViewDropsTheRecordsIntoTheOldOne) {
    auto *block = new EditBlock({0, 0, 20, 20}, 1);
    block->child = std::make_unique<QvView>();
    view->InsertObjects({block});
    ObjectList inner = {new EditBox({0, 0, 5, 5}, -1)};
    block->child->InsertObjects(inner);
    block->child->AddUndo(std::make_unique<UndoInsertObject>(block->child.get(), inner, "paste", MODE_EDIT));
    ObjectList top = PutBoxes(1);
    Delete(top);
    ASSERT_EQ(config->GetUndoCount(), 2u);

    // As a property edit does: the block takes a new inside.
    block->child->Unregister();
    // The assignment destroys the old view with its box and the paste record that points into it.
    // The block and the top box remain, hence 2 live at the end.
    block->child = std::make_unique<QvView>();
    EXPECT_EQ(config->GetUndoCount(), 1u);
    EXPECT_EQ(UndoText(), "&Undo delete \tCtrl+Z");
    config->Undo();
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(Counted::live, 2);
}

// The real block: a property edit copies the edited clone back, which gives it a new inside.
TEST_F(Undo, PropertyEditOfARealBlockDropsTheRecordsIntoItsOldInside) {
    auto *block = new QvHierarchialParentObject;
    view->InsertObjects({block});
    QvView *inside = block->GetChildView();
    ObjectList inner = {new EditBox({0, 0, 5, 5}, -1)};
    inside->InsertObjects(inner);
    inside->AddUndo(std::make_unique<UndoInsertObject>(inside, inner, "paste", MODE_EDIT));
    ASSERT_EQ(config->GetUndoCount(), 1u);

    // The clone has its own inside with a copy of the box, so 2 are live here; the block itself is
    // not a Counted.
    std::unique_ptr<QvObject> edited = block->Clone();
    ObjectList taken{block};
    view->RemoveObjects(taken);
    // Gives the block a fresh inside with a third box and frees the old inside with the first, so
    // 2 remain.
    edited->CopyTo(*block);
    view->InsertObjects(taken);
    EXPECT_NE(block->GetChildView(), inside);
    EXPECT_FALSE(config->CanUndo());
    EXPECT_EQ(Counted::live, 2);  // the copies inside the block and inside the edited clone
    edited.reset();
    EXPECT_EQ(Counted::live, 1);
}

// Before objects go, every record that refers to any of them is dropped, whatever its kind, and
// the others stay in their order.
TEST_F(Undo, ForgettingObjectsDropsTheRecordsThatReferToAnyOfThem) {
    // The values index the objects array below, so both must keep the same order.
    enum { A, B, C, X, Old, New };
    const struct {
        const char *name;
        std::vector<int> doomed;
        std::vector<std::string> left;  // newest first
    } cases[] = {
        {"a member of a paste", {B}, {"replace", "paste c"}},
        {"the new block of a replacement", {New}, {"paste c", "paste ab"}},
        {"the old block of a replacement", {Old}, {"paste c", "paste ab"}},
        {"two records at once", {C, A}, {"replace"}},
        {"nothing recorded", {X}, {"replace", "paste c", "paste ab"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectList boxes = PutBoxes(4);
        // The old block is never put in the view: as after a real replacement, only the record
        // holds it.
        auto *old = new EditBlock({0, 40, 20, 60}, 4), *replacement = new EditBlock({0, 40, 20, 60}, 5);
        view->InsertObjects({replacement});
        QvObject *objects[] = {boxes[0], boxes[1], boxes[2], boxes[3], old, replacement};
        UndoList list;
        list.Add(std::make_unique<UndoInsertObject>(view.get(), ObjectList{boxes[0], boxes[1]}, "paste ab", MODE_EDIT),
                 10);
        list.Add(std::make_unique<UndoInsertObject>(view.get(), ObjectList{boxes[2]}, "paste c", MODE_EDIT), 10);
        list.Add(std::make_unique<UndoReplaceObject>(view.get(), ObjectList{old}, ObjectList{replacement}, MODE_EDIT),
                 10);
        ObjectList doomed;
        for (int i : c.doomed)
            doomed.push_back(objects[i]);
        // The call is static and is not given the list, yet it must reach this local one, which
        // belongs to no config. For {C, A} it drops "paste c" and also "paste ab", although B is
        // not doomed, and leaves "replace".
        UndoList::ForgetObjects(doomed);
        std::vector<std::string> left;
        // TakeNewest hands over ownership and gives null once the list is empty. Each record is
        // destroyed after its name is noted, without being undone.
        while (std::unique_ptr<UndoObject> record = list.TakeNewest())
            left.push_back(record->GetName());
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(Undo, HalvingKeepsTheNewestHalf) {
    ObjectList boxes = PutBoxes(5);
    for (QvObject *box : boxes)
        Delete({box});
    // Of 5 records 5 / 2 = 2 are kept; the 3 oldest go and free their boxes.
    config->HalveUndoList();
    EXPECT_EQ(config->GetUndoCount(), 2u);
    EXPECT_EQ(Counted::live, 2);
    config->Undo();
    config->Undo();
    ASSERT_EQ(view->Objects().size(), 2u);
    // The newest record is undone first, so boxes[4] enters the empty view ahead of boxes[3].
    EXPECT_EQ(view->Objects()[0].get(), boxes[4]);
    EXPECT_EQ(view->Objects()[1].get(), boxes[3]);
}

}  // namespace
