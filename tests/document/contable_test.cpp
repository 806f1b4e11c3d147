// Registration tables: lists and points, guards, value dispatch, fresh ids and renumbering.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/document/testobjects.h"

namespace {

using ::testing::ElementsAre;

// The id is shifted right by 16 as a signed number and XORed with itself. For 0x12345678 the low
// half becomes 0x5678 ^ 0x1234 = 0x444C and the high half stays. For 0x80000000 the shift gives
// 0xFFFF8000, so the sign bits flip the high half too and the result is 0x7FFF8000.
TEST(ConnectingPointHash, HighHalfWithSignCopiedXorId) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},
        {5, 5},
        {0x00010002, 0x00010003},
        {0x12345678, 0x1234444C},
        {0x80000000, 0x7FFF8000},
        {0xFFFFFFFF, 0x00000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConnectingPoint::Hash(c.first), c.second) << std::hex << c.first;
    // The hash of a point object must agree with the static function for the same id.
    EXPECT_EQ(ConnectingPoint(0x00010002).GetHash(), 0x00010003u);
}

// A point lives as long as it has a member or a referrer. Entries are counted, not merged, so an
// object added twice has to be removed twice.
TEST(ConnectingPointTable, DuplicatesAndThePointsLife) {
    ConnectingPointTable table(63);
    TestOwner a, b;
    table.AddMember(4, &a);
    table.AddMember(4, &a);
    table.AddMember(4, nullptr);  // ignored
    table.AddReferrer(4, &b);
    ObjectList list;
    EXPECT_EQ(table.GetMembers(4, list), 2);
    EXPECT_THAT(list, ElementsAre(&a, &a));

    table.RemoveMember(4, &a);  // one occurrence
    EXPECT_EQ(table.GetMembers(4, list), 1);
    table.RemoveMember(4, &a);
    EXPECT_FALSE(table.HasMembers(4));
    ASSERT_NE(table.Find(4), nullptr);  // still referred to
    EXPECT_EQ(table.CountReferrers(4), 1);
    // This takes the last entry of either kind, so the point itself disappears, and the calls
    // after it meet an id the table no longer knows.
    table.RemoveReferrer(4, &b);
    EXPECT_EQ(table.Find(4), nullptr);
    table.RemoveReferrer(4, &b);  // unknown id: nothing
    EXPECT_EQ(table.FirstMember(4), nullptr);
}

TEST(ConnectingPointTable, GetListsReplaceTheCallersList) {
    ConnectingPointTable table(1);
    TestOwner a, b, c;
    table.AddMember(1, &a);
    table.AddReferrer(1, &b);
    // The list starts with foreign entries, more of them than the result has, so both appending
    // and overwriting only the front would show.
    ObjectList list{&c, &c, &c};
    EXPECT_EQ(table.GetMembers(1, list), 1);
    EXPECT_THAT(list, ElementsAre(&a));
    list = {&c};
    EXPECT_EQ(table.GetReferrers(1, list), 1);
    EXPECT_THAT(list, ElementsAre(&b));
    list = {&c};
    // An unknown id empties the list as well as returning 0, so a caller never reads leftovers
    // from an earlier query.
    EXPECT_EQ(table.GetMembers(2, list), 0);
    EXPECT_TRUE(list.empty());
}

// A point's lists keep the order of entry as they grow from one object to many and shrink back.
TEST(ConnectingPointTable, ListsKeepTheirOrderAsTheyGrowAndShrink) {
    ConnectingPointTable table(63);
    TestOwner a, b, c, d, x, y;
    ObjectList list;
    for (QvObject *o : {&a, &b, &a, &c, &d})
        table.AddReferrer(9, o);
    table.GetReferrers(9, list);
    EXPECT_THAT(list, ElementsAre(&a, &b, &a, &c, &d));
    // With a listed twice, the first occurrence goes: a b a c d becomes b a c d. Taking out d then
    // leaves b a c.
    table.RemoveReferrer(9, &a);
    table.RemoveReferrer(9, &d);
    table.RemoveReferrer(9, &x);  // not there: nothing
    table.GetReferrers(9, list);
    EXPECT_THAT(list, ElementsAre(&b, &a, &c));
    // x is the only member and leaves again before y enters. The referrers keep the point alive
    // meanwhile, and the first member must be y, not a stale x.
    table.AddMember(9, &x);
    table.RemoveMember(9, &x);
    table.AddMember(9, &y);
    EXPECT_EQ(table.FirstMember(9), &y);
    for (QvObject *o : {&b, &a, &c})
        table.RemoveReferrer(9, o);
    // Now the referrers are gone and only y holds the point. The list of referrers must start
    // afresh with d.
    EXPECT_FALSE(table.HasReferrers(9));
    table.AddReferrer(9, &d);
    table.GetReferrers(9, list);
    EXPECT_THAT(list, ElementsAre(&d));
    table.RemoveMember(9, &y);
    table.RemoveReferrer(9, &d);
    EXPECT_EQ(table.Find(9), nullptr);
}

// A long list takes out what it removes through an index and squeezes the holes when next
// read: against a plain vector doing the same, in every order of removal, with adds between,
// reads between, and an object listed twice (which the index cannot tell apart).
TEST(ConnectingPointTable, LongListsRemoveLikeAPlainList) {
    constexpr int kCount = 300;
    // The table and the model hold addresses into this vector, so it gets its full size at once
    // and never grows.
    std::vector<TestOwner> owners(kCount);
    struct Case {
        const char *name;
        int stride;    // removal order: every stride-th, wrapping; negative from the back
        int readEvery;  // a read after this many removals; 0: only at the end
        int twice;     // owner 7 listed a second time: 1 before the removals, 2 after the first
        bool addBack;  // each removed owner of an even index comes back at the end
    };
    const Case cases[] = {
        {"front to back", 1, 0, 0, false},  {"back to front", -1, 0, 0, false},
        {"every seventh", 7, 0, 0, false},  {"reads between", 7, 5, 0, false},
        {"listed twice", 7, 0, 1, false},   {"twice, reads between", -1, 9, 1, false},
        {"twice later", 7, 4, 2, false},    {"adds between", 7, 0, 0, true},
        {"adds and reads between", 1, 3, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectingPointTable table(63);
        std::vector<QvObject *> model;
        for (TestOwner &o : owners) {
            table.AddMember(5, &o);
            model.push_back(&o);
        }
        auto listSevenAgain = [&] {
            table.AddMember(5, &owners[7]);
            model.push_back(&owners[7]);
        };
        if (c.twice == 1)
            listSevenAgain();
        ObjectList list;
        int removed = 0;
        for (int k = 0; k < kCount; ++k) {
            // A stride of 7 visits 0, 7, ... 294, then 301 % 300 = 1, and so on, reaching each
            // owner exactly once. A negative stride simply counts down from 299.
            int i = c.stride < 0 ? kCount - 1 - k : k * c.stride % kCount;  // 7 and 300 share no factor
            QvObject *o = &owners[i];
            table.RemoveMember(5, o);
            // The model drops the first occurrence, which is what the table has to do for owner 7
            // when it is listed twice: the later entry at the end stays.
            auto at = std::find(model.begin(), model.end(), o);
            if (at != model.end())
                model.erase(at);
            // Here the second entry of owner 7 arrives once removals have begun, so it meets a
            // list that has already started taking entries out.
            if (c.twice == 2 && k == 0)
                listSevenAgain();
            // An owner that comes back is not visited again by this loop. In the first 150 steps
            // every other index is even, so 75 owners are back in the list at the end.
            if (c.addBack && i % 2 == 0 && k < kCount / 2) {
                table.AddMember(5, o);
                model.push_back(o);
            }
            // Reading squeezes the holes, so the table is compared only at the chosen steps. A
            // check after each removal would hide the cases where many holes pile up.
            if (c.readEvery && ++removed % c.readEvery == 0) {
                table.GetMembers(5, list);
                ASSERT_EQ(list, model) << "after " << k + 1 << " removals";
            }
        }
        table.GetMembers(5, list);
        EXPECT_EQ(list, model);
        EXPECT_EQ(table.HasMembers(5), !model.empty());
        // What is left, the 75 returned owners or the second entry of owner 7, is removed too. The
        // point must then vanish, just as it does for a short list.
        for (QvObject *o : std::vector<QvObject *>(model))
            table.RemoveMember(5, o);
        EXPECT_EQ(table.Find(5), nullptr);
    }
}

// Points leaving a long bucket keep the others' walk order, however many go and in what order;
// an id that comes back joins the end.
TEST(ConnectingPointTable, TheWalkKeepsItsOrderAsPointsLeave) {
    // The table is built with 1 so that all 40 ids share a bucket and the walk shows that bucket's
    // own order.
    ConnectingPointTable table(1);
    TestOwner a;
    std::vector<uint32_t> expected;
    for (uint32_t id = 1; id <= 40; ++id) {
        table.AddMember(id, &a);
        expected.push_back(id);
    }
    auto walk = [&table] {
        std::vector<uint32_t> ids;
        // The callback is a plain function with a void pointer, so the lambda captures nothing and
        // gets the vector through the argument.
        table.ForEachId([](uint32_t id, void *v) { static_cast<std::vector<uint32_t> *>(v)->push_back(id); }, &ids);
        return ids;
    };
    // The id must still be in expected, since erasing at end() is undefined. A failed ASSERT
    // leaves only this lambda; the calling loop goes on.
    auto leave = [&](uint32_t id) {
        table.RemoveMember(id, &a);
        expected.erase(std::find(expected.begin(), expected.end(), id));
        ASSERT_EQ(walk(), expected) << "after " << id << " left";
        ASSERT_EQ(table.Find(id), nullptr);
    };
    // These are the two ends, the middle, and then the neighbours that have become the new ends.
    for (uint32_t id : {1u, 40u, 20u, 2u, 3u, 39u})
        leave(id);
    // Thirteen more ids leave, which makes 19 of 40 with the six before. Id 20 is skipped because
    // it has already gone.
    for (uint32_t id = 4; id <= 30; id += 2)  // enough to squeeze the holes out
        if (id != 20)
            leave(id);
    table.AddMember(2, &a);
    expected.push_back(2);
    EXPECT_EQ(walk(), expected);
    // Ids 39 and 40 have left, so 38 is the highest although 2 is now last in the walk.
    EXPECT_EQ(table.GetHighestId(), 38u);
    // The loop runs over a copy because leave() erases from expected.
    for (uint32_t id : std::vector<uint32_t>(expected))
        leave(id);
    EXPECT_EQ(table.GetHighestId(), 0u);
    // An emptied bucket has to take new points again.
    table.AddMember(7, &a);
    EXPECT_EQ(walk(), std::vector<uint32_t>{7});
}

// As signed numbers 0xFFFFFFFE is -2 and 0x80000000 is the lowest value, so neither beats the
// starting 0. Comparing unsigned would return one of them and spoil the numbering that continues
// from the highest id.
TEST(ConnectingPointTable, HighestIdComparesSigned) {
    ConnectingPointTable table(63);
    TestOwner a;
    EXPECT_EQ(table.GetHighestId(), 0u);
    table.AddMember(0xFFFFFFFE, &a);
    table.AddMember(0x80000000, &a);
    EXPECT_EQ(table.GetHighestId(), 0u);
    table.AddMember(70, &a);
    // A point with only a referrer, entered after the highest one, must not replace 70.
    table.AddReferrer(9, &a);
    EXPECT_EQ(table.GetHighestId(), 70u);
}

TEST(QvRegTable, BadKindsAndClearedTablesDoNothing) {
    QvRegTable reg;
    TestOwner a;
    // Every valid kind gets a member at id 9 first, so a bad kind that slipped through to a real
    // table would find something.
    for (int kind = 0; kind < IdKindCount; ++kind) {
        reg.AddMember(kind, 9, &a);
        EXPECT_EQ(reg.FindMember(kind, 9), &a) << kind;
    }
    auto expectInert = [&](int32_t kind) {
        SCOPED_TRACE(kind);
        ObjectList list{&a};
        reg.AddMember(kind, 0, &a);
        reg.AddReferrer(kind, 9, &a);
        reg.RemoveMember(kind, 9, &a);
        reg.RemoveReferrer(kind, 9, &a);
        EXPECT_EQ(reg.FindMember(kind, 9), nullptr);
        EXPECT_EQ(reg.GetMembers(kind, 9, list), 0);
        EXPECT_EQ(reg.GetReferrers(kind, 9, list), 0);
        EXPECT_EQ(reg.CountReferrers(kind, 9), 0);
        EXPECT_FALSE(reg.HasMembers(kind, 9));
        EXPECT_FALSE(reg.HasReferrers(kind, 9));
        EXPECT_EQ(reg.FindReferrerOf(kind, 9, [](QvObject *, void *) { return true; }, nullptr), nullptr);
        EXPECT_EQ(reg.GetHighestId(kind), 0u);
        // With nothing to number, the counter comes back unchanged, so a caller can pass it on
        // from kind to kind.
        EXPECT_EQ(reg.NumberUnassigned(kind, 41), 41u);
        EXPECT_EQ(reg.RenumberOwned(kind, 41), 41u);
        int calls = 0;
        reg.ForEachMember(kind, [](QvObject *, void *n) { ++*static_cast<int *>(n); }, &calls);
        reg.ForEachId(kind, [](uint32_t, void *n) { ++*static_cast<int *>(n); }, &calls);
        EXPECT_EQ(calls, 0);
    };
    expectInert(-1);
    expectInert(8);
    // Clear does more than empty the tables: the adds inside expectInert must have no effect
    // either, for every kind.
    reg.Clear();
    for (int kind = 0; kind < IdKindCount; ++kind)
        expectInert(kind);
}

class Registration : public ::testing::Test {
protected:
    void Register(QvObject &o) {
        RegisterInfo info;
        info.table = &reg;
        o.Register(info);
    }
    // The table belongs to the fixture and so outlives the objects, which are locals of the test
    // bodies.
    QvRegTable reg;
};

// A wire refers to the nodes at its two ends, a control to its algorithm and its parameter. Each
// is entered as a referrer only, with no member behind the id.
TEST_F(Registration, ObjectsEnterAndLeaveByTheirIds) {
    TestWire wire;
    wire.start = 11;
    wire.end = 12;
    TestControl control;
    control.algId = 4;
    control.paramId = 0x40000104;
    Register(wire);
    Register(control);
    EXPECT_EQ(reg.CountReferrers(IdNode, 11), 1);
    EXPECT_EQ(reg.CountReferrers(IdNode, 12), 1);
    EXPECT_EQ(reg.CountReferrers(IdAlgorithm, 4), 1);
    EXPECT_EQ(reg.CountReferrers(IdParameter, 0x40000104), 1);

    wire.Unregister();
    control.Unregister();
    // No owner was registered, so each point has to go with its single referrer; a count of 0
    // alone would not show that.
    for (auto [kind, id] : {std::pair<int32_t, uint32_t>{IdNode, 11}, {IdNode, 12}, {IdAlgorithm, 4},
                            {IdParameter, 0x40000104}})
        EXPECT_EQ(reg.TableOf(kind)->Find(id), nullptr) << kind << " " << id;
}

TEST_F(Registration, AfterClearRegistrationChangesNothing) {
    TestWire wire;
    wire.start = 1;
    wire.end = 2;
    Register(wire);
    reg.Clear();  // as a configuration does before unregistering its view
    // The wire's points are already gone, yet it must still end up marked as unregistered.
    wire.Unregister();
    EXPECT_FALSE(wire.IsRegistered());
    // An object that registers late is not entered either, so its count stays 0.
    TestWire other;
    other.start = 1;
    Register(other);
    EXPECT_EQ(reg.CountReferrers(IdNode, 1), 0);
}

TEST_F(Registration, ValuesReachEveryControlOfTheirParameterInOrder) {
    TestControl a, b, c;
    a.paramId = b.paramId = 0x104;
    c.paramId = 0x105;
    Register(a);
    Register(b);
    Register(c);
    // The callback gets one pointer, so the record to deliver and the order of delivery travel
    // together.
    struct Log {
        std::vector<QvObject *> order;
        NotifyInfo record;
    } log;
    log.record = {NotifyInfo::ParameterValue, 0x104, 0, -12, "-12 dB"};
    // Only referrers of 0x104 are visited, in the order they registered: a, then b. Control c
    // listens to 0x105 and keeps its initial value and text.
    reg.ForEachReferrerOf(IdParameter, 0x104, [](QvObject *o, void *arg) {
        auto *l = static_cast<Log *>(arg);
        l->order.push_back(o);
        o->Notify(l->record);
    }, &log);
    EXPECT_THAT(log.order, ElementsAre(&a, &b));
    EXPECT_EQ(a.value, -12);
    EXPECT_EQ(b.text, "-12 dB");
    EXPECT_EQ(c.value, 0);
    EXPECT_EQ(c.text, "");
}

TEST_F(Registration, WholeTableWalks) {
    TestControl a, b, c;
    a.paramId = b.paramId = 0x104;
    c.paramId = 0x205;
    Register(a);
    Register(b);
    Register(c);
    // The first referrer that accepts, once per id; a refuses.
    std::vector<QvObject *> accepted;
    struct Arg {
        QvObject *refuse;
        std::vector<QvObject *> *accepted;
    } arg{&a, &accepted};
    // Returning false passes the id on to its next referrer, returning true ends that id. For
    // 0x104 a refuses and b accepts; for 0x205 c accepts at once.
    reg.ForEachIdFirstReferrer(IdParameter, [](QvObject *o, void *p) {
        auto *x = static_cast<Arg *>(p);
        if (o == x->refuse)
            return false;
        x->accepted->push_back(o);
        return true;
    }, &arg);
    EXPECT_THAT(accepted, ::testing::UnorderedElementsAre(&b, &c));

    std::vector<QvObject *> all;
    reg.ForEachReferrer(IdParameter, [](QvObject *o, void *p) { static_cast<std::vector<QvObject *> *>(p)->push_back(o); },
                        &all);
    EXPECT_THAT(all, ::testing::UnorderedElementsAre(&a, &b, &c));

    // Owners enter as members, unlike the controls above, so this walk finds them and not the
    // referrers.
    TestOwner alg1(IdAlgorithm, 1), alg2(IdAlgorithm, 2);
    alg1.RegisterIds(reg);
    alg2.RegisterIds(reg);
    std::vector<QvObject *> members;
    reg.ForEachMember(IdAlgorithm, [](QvObject *o, void *p) { static_cast<std::vector<QvObject *> *>(p)->push_back(o); },
                      &members);
    EXPECT_THAT(members, ::testing::UnorderedElementsAre(&alg1, &alg2));
    reg.ForEachId(IdAlgorithm, nullptr, nullptr);  // no callback: nothing
}

TEST(Numbering, OwnersOfIdZeroGetTheNextIdsInEntryOrder) {
    QvRegTable scratch;
    TestOwner a(IdAlgorithm), b(IdAlgorithm), c(IdAlgorithm), kept(IdAlgorithm, 3);
    for (TestOwner *o : {&b, &a, &kept, &c})
        o->RegisterIds(scratch);
    // The counter is raised before each use: from 7 the owners get 8, 9 and 10 in the order they
    // registered, and the last id given out is returned. Id 3 is already set and is left alone.
    EXPECT_EQ(scratch.NumberUnassigned(IdAlgorithm, 7), 10u);
    EXPECT_EQ(b.id, 8u);
    EXPECT_EQ(a.id, 9u);
    EXPECT_EQ(c.id, 10u);
    EXPECT_EQ(kept.id, 3u);
    ObjectList stillZero;
    // Numbering changes the objects, not the keys, so afterwards the table still files all three
    // under 0 and no longer matches their ids.
    EXPECT_EQ(scratch.GetMembers(IdAlgorithm, 0, stillZero), 3);  // the point of id 0 stays
    EXPECT_EQ(scratch.NumberUnassigned(IdNode, 7), 7u);  // no id 0 in that kind
}

TEST(Numbering, OwnedIdsMoveWithTheirReferrersOthersStay) {
    QvRegTable scratch;
    TestOwner alg(IdAlgorithm, 4);
    TestControl bound1, bound2, outside;
    bound1.algId = bound2.algId = 4;
    outside.algId = 6;  // its algorithm was not copied
    for (QvObject *o : std::initializer_list<QvObject *>{&alg, &bound1, &bound2, &outside})
        o->RegisterIds(scratch);
    // Only ids with a member are renumbered. Id 4 becomes 11 in the owner and in both bound
    // controls, while 6 has no owner here and uses up no number.
    EXPECT_EQ(scratch.RenumberOwned(IdAlgorithm, 10), 11u);
    EXPECT_EQ(alg.id, 11u);
    EXPECT_EQ(bound1.algId, 11u);
    EXPECT_EQ(bound2.algId, 11u);
    EXPECT_EQ(outside.algId, 6u);
}

// Pasted nodes 11 and 12 with wires between them: whatever the counter, every node gets its
// new id and every wire end follows its own node, also where a new id equals an old one that
// is still to be renumbered.
TEST(Numbering, WireEndsFollowTheirNodesWhenNewIdsMeetOldOnes) {
    // With counter 10 the new ids equal the old ones. With 11, node 11 becomes 12 while the old 12
    // is still waiting for 13: the start of forward, just set to 12, must not be moved on to 13
    // with it.
    for (uint32_t counter : {0u, 10u, 11u, 12u, 500u}) {
        SCOPED_TRACE(counter);
        QvRegTable scratch;
        TestOwner n11(IdNode, 11), n12(IdNode, 12);
        TestWire forward, backward, loop, outside;
        forward.start = 11, forward.end = 12;
        backward.start = 12, backward.end = 11;
        // Both ends name the same node, so one referrer has two fields to change.
        loop.start = 11, loop.end = 11;
        outside.start = 12, outside.end = 40;  // node 40 is not pasted
        for (QvObject *o : std::initializer_list<QvObject *>{&n11, &n12, &forward, &backward, &loop, &outside})
            o->RegisterIds(scratch);

        // Two nodes are owned, so the counter rises by 2; id 40 is only referred to and takes no
        // number.
        EXPECT_EQ(scratch.RenumberOwned(IdNode, counter), counter + 2);
        // Buckets in id order here: 11 is renumbered first.
        const uint32_t new11 = counter + 1, new12 = counter + 2;
        EXPECT_EQ(n11.id, new11);
        EXPECT_EQ(n12.id, new12);
        EXPECT_EQ(forward.start, new11);
        EXPECT_EQ(forward.end, new12);
        EXPECT_EQ(backward.start, new12);
        EXPECT_EQ(backward.end, new11);
        EXPECT_EQ(loop.start, new11);
        EXPECT_EQ(loop.end, new11);
        EXPECT_EQ(outside.start, new12);
        EXPECT_EQ(outside.end, 40u);
    }
}

TEST(Numbering, ChainedCollisionsOverManyIds) {
    // Ids 1..20 owned, wires from each id to the id 5 above it, counter 5: the new id of each
    // wire's start is the old id of its end.
    QvRegTable scratch;
    // The table keeps the objects' addresses, so each is allocated on its own and stays put when
    // the vector grows.
    std::vector<std::unique_ptr<TestOwner>> nodes;
    std::vector<std::unique_ptr<TestWire>> wires;
    for (uint32_t id = 1; id <= 20; ++id) {
        nodes.push_back(std::make_unique<TestOwner>(IdNode, id));
        nodes.back()->RegisterIds(scratch);
    }
    // This makes 15 wires, the last from 15 to 20, so both ends always have an owner.
    for (uint32_t id = 1; id + 5 <= 20; ++id) {
        wires.push_back(std::make_unique<TestWire>());
        wires.back()->start = id;
        wires.back()->end = id + 5;
        wires.back()->RegisterIds(scratch);
    }
    EXPECT_EQ(scratch.RenumberOwned(IdNode, 5), 25u);
    // Node i had id i + 1 and now has i + 6, because the ids are taken in ascending order.
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(nodes[i]->id, i + 6);
    // The first wire ran from 1 to 6 and must now run from 6 to 11. If its new start were taken
    // for the old 6, it would be moved a second time and end up at 11.
    for (uint32_t i = 0; i < wires.size(); ++i) {
        EXPECT_EQ(wires[i]->start, nodes[i]->id) << i;
        EXPECT_EQ(wires[i]->end, nodes[i + 5]->id) << i;
    }
}

}  // namespace
