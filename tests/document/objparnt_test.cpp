// Blocks: records and their checks, the pins' rectification and placement, preferred size,
// opening and closing the child window, lock passwords, ids handed down, virtual sets,
// algorithms and their trace steps, and a trace across blocks.
#include <gtest/gtest.h>

#include "document/docsettings.h"
#include "document/objalg.h"
#include "document/objvprnt.h"
#include "document/objwire.h"
#include "tests/document/fieldeditor.h"
#include "tests/document/parentfixture.h"
#include "tests/document/recordbytes.h"

namespace {

using Sides = std::array<int32_t, 4>;

// Counts the pins that exist on each side, in side order left, top, right, bottom. GetNodeCount
// gives the number that was set, which can differ from this until RectifyNodes has run.
Sides CountsOf(const QvParentWithNodesObject &b) {
    return {static_cast<int32_t>(b.GetNodes(0).size()), static_cast<int32_t>(b.GetNodes(1).size()),
            static_cast<int32_t>(b.GetNodes(2).size()), static_cast<int32_t>(b.GetNodes(3).size())};
}

// Keeps the list's own order, so comparing the result checks the order of the pins as well as
// their numbers.
std::vector<int16_t> Channels(const NodeList &list) {
    std::vector<int16_t> v;
    for (const auto &n : list)
        v.push_back(n->GetChannel());
    return v;
}

// ---- Records ----

TEST_F(Blocks, RecordsRoundTripWithChildViewPinsAndPassword) {
    QvHierarchialParentObject block;
    block.SetOpenFlags(QvParentObject::OpenDoubleClick | QvParentObject::OpenPassword);
    block.SetLockPassword("sesame");
    block.SetNodeCount(0, 2);
    block.SetNodeCount(2, 1);
    // The qualified call runs the base step alone, making pins from the counts without going
    // through the block class's own override. The child view then holds just the wire appended
    // next, and the size of 1 checked after reading depends on that.
    block.QvParentWithNodesObject::RectifyNodes();
    block.GetChildView()->AppendObject(std::make_unique<QvWireObject>(3, 4));
    const Bytes bytes = Save(block);
    // The password is stored scrambled, never in the clear.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("sesame"), std::end("sesame") - 1), bytes.end());

    // The record itself decides which class is built, so the cast is part of the test: a null
    // result means the wrong type was restored.
    auto back = Restore(bytes);
    auto *read = dynamic_cast<QvHierarchialParentObject *>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetLockPassword(), "sesame");
    EXPECT_EQ(read->GetOpenFlags(), block.GetOpenFlags());
    EXPECT_EQ(CountsOf(*read), (Sides{2, 0, 1, 0}));
    EXPECT_EQ(read->GetChildView()->Objects().size(), 1u);
    // Saving the restored block must give the same bytes, which catches a field that is read but
    // lost even when no check above names it.
    EXPECT_EQ(Save(*read), bytes);

    // Without the Password option no password is written.
    block.SetOpenFlags(QvParentObject::OpenSingleClick);
    // The flags now lack OpenPassword, so the restored block must come back with an empty
    // password. The cast to a reference throws on a wrong class, which fails the test without a
    // separate null check.
    auto plain = Restore(Save(block));
    EXPECT_EQ(dynamic_cast<QvParentObject &>(*plain).GetLockPassword(), "");

    QvAlgorithmObject alg;
    alg.SetAlgId(0x2A);
    alg.SetAlgorithmString("MIXER 4");
    auto a = Restore(Save(alg));
    EXPECT_EQ(dynamic_cast<QvAlgorithmObject &>(*a).GetAlgId(), 0x2Au);
    EXPECT_EQ(dynamic_cast<QvAlgorithmObject &>(*a).GetAlgorithmString(), "MIXER 4");

    // The older form of the counts reads the same.
    auto old = Restore(Record(52, [](ByteWriter &w) { w.I16(4004), w.I16(1), w.I16(2), w.I16(3), w.I16(4); }));
    // The four numbers after the tag are the counts in side order, so side 3, the bottom, gets 4.
    EXPECT_EQ(dynamic_cast<QvAlgorithmObject &>(*old).GetNodeCount(3), 4);
}

// Feeds the reader records that are well formed as bytes but carry a value or a nested class that
// does not belong there, and expects one error code for the whole table.
TEST_F(Blocks, BadCountsAndWrongNestedClassesAreCorruptData) {
    // Builds the body of a record: a tag followed by four counts in side order. The inner lambda
    // captures by copy because it runs after quad has returned and its parameters are gone.
    auto quad = [](int16_t tag, int16_t a, int16_t b, int16_t c, int16_t d) {
        return [=](ByteWriter &w) { w.I16(tag), w.I16(a), w.I16(b), w.I16(c), w.I16(d); };
    };
    // Puts a complete saved object behind a tag. The bytes are copied into the lambda, so the
    // writer does not depend on the caller's buffer.
    auto nested = [](int16_t tag, const Bytes &inner) {
        return [=](ByteWriter &w) {
            w.I16(tag);
            w.Bytes(inner.data(), inner.size());
        };
    };
    // Both of these are valid records in their own right. When one is refused below, the reason is
    // its class in that position and not damaged data.
    const Bytes wire = Save(QvWireObject(1, 2));
    const Bytes innerNode = Save(*NewAudioOutInternalNode());
    // Most rows break a single value. The last one needs the product: 255 channels with 100 left
    // pins apiece would make 25500 pins, so checking the two numbers separately is not enough.
    const struct {
        const char *name;
        Bytes record;
    } cases[] = {
        {"negative count", Record(51, quad(9001, 0, -1, 0, 0))},
        {"absurd count", Record(52, quad(9001, 30000, 0, 0, 0))},
        {"negative legacy count", Record(53, quad(4004, 0, 0, -5, 0))},
        {"child view that is a wire", Record(51, nested(8001, wire))},
        {"pin that is an internal node", Record(52, nested(8005, innerNode))},
        {"pin that is a wire", Record(51, nested(8003, wire))},
        {"no channels", Record(53, [](ByteWriter &w) { w.I16(1015), w.I16(0); })},
        {"too many channels", Record(53, [](ByteWriter &w) { w.I16(1015), w.I16(256); })},
        {"negative per-channel count", Record(53, quad(9002, 1, -1, 0, 0))},
        {"channels times pins too many", Record(53, [](ByteWriter &w) {
             w.I16(1015), w.I16(255);
             w.I16(9002), w.I16(100), w.I16(0), w.I16(0), w.I16(0);
         })},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RestoreError(c.record), FileError::Corrupt) << c.name;
    // The counterparts that must load, where -1 means no error was raised. They show that the tags
    // and the nesting used above are accepted, so those rows fail for the reason in their name.
    EXPECT_EQ(RestoreError(Record(53, quad(9002, 2, 0, 1, 0))), -1);
    EXPECT_EQ(RestoreError(Record(51, nested(8003, Save(*NewAudioInExternalNode())))), -1);
}

// ---- Pins ----

TEST_F(Blocks, RectificationMakesNumbersAndRemovesPins) {
    // One block goes through all the steps, so each row starts from the pins the row before left
    // behind. Going from 2 to 1 on the left drops the last pin and keeps number 1; going from 1 to
    // 3 adds numbers 2 and 3 after it; zero empties the list.
    QvParentWithNodesObject block;
    const struct {
        Sides counts;
        Sides sizes;
        std::vector<int16_t> left;
    } steps[] = {
        {{2, 0, 1, 0}, {2, 0, 1, 0}, {1, 2}},
        {{1, 0, 1, 0}, {1, 0, 1, 0}, {1}},
        {{3, 2, 0, 1}, {3, 2, 0, 1}, {1, 2, 3}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {}},
    };
    for (const auto &s : steps) {
        for (int side = 0; side < 4; ++side)
            block.SetNodeCount(side, s.counts[side]);
        // The four counts are set first and the pin lists are then brought in line with them in
        // one call.
        block.RectifyNodes();
        EXPECT_EQ(CountsOf(block), s.sizes);
        EXPECT_EQ(Channels(block.GetNodes(0)), s.left);
    }
    // Each side's factory: audio sinks left, control sinks top, audio sources right, control sources bottom.
    for (int side = 0; side < 4; ++side)
        block.SetNodeCount(side, 1);
    // The last step left no pins at all, so the four looked at here are newly made, one by each
    // side's factory.
    block.RectifyNodes();
    const uint16_t types[4] = {0x15, 0x26, 0x49, 0x8A};
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(block.GetNodes(side)[0]->GetNodeType(), types[side]) << side;

    // An unchanged side is not numbered again.
    block.GetNodes(0)[0]->SetChannel(9);
    // Channel 9 is a marker that renumbering would turn back into 1. Only the right side's count
    // changes, from 1 to 2, so the left pin must keep its 9 while the right side reads 1, 2.
    block.SetNodeCount(2, 2);
    block.RectifyNodes();
    EXPECT_EQ(block.GetNodes(0)[0]->GetChannel(), 9);
    EXPECT_EQ(Channels(block.GetNodes(2)), (std::vector<int16_t>{1, 2}));
}

// The block spans x 100 to 148 and y 50 to 86, and pins stand 12 apart from its top left corner.
// The second left pin is therefore at y 50 + 12 = 62, and the third top pin at x 100 + 2 * 12 =
// 124.
TEST_F(Blocks, PinsArePlacedAlongTheEdges) {
    QvParentWithNodesObject block;
    block.SetPosition(100, 50);
    block.SetSize(48, 36);
    const Sides counts = {2, 3, 1, 2};
    for (int side = 0; side < 4; ++side)
        block.SetNodeCount(side, counts[side]);
    block.RectifyNodes();
    // Rectifying makes the pins and placing gives them positions, so the order of these two calls
    // matters: a pin has to exist before it can be placed.
    block.PlaceNodes();
    const struct {
        int side;
        size_t index;
        QvPoint at;
    } cases[] = {
        {0, 0, {88, 50}},  {0, 1, {88, 62}},                   // left: left - 12, downwards
        {1, 0, {100, 38}}, {1, 2, {124, 38}},                  // top: top - 12, rightwards
        {2, 0, {148, 50}},                                     // right: at the right edge
        {3, 0, {100, 86}}, {3, 1, {112, 86}},                  // bottom: at the bottom edge
    };
    for (const auto &c : cases) {
        const QvNodeObject &n = *block.GetNodes(c.side)[c.index];
        EXPECT_EQ((QvPoint{n.GetX(), n.GetY()}), c.at) << c.side << "/" << c.index;
    }
    // An offset move carries the pins along without another PlaceNodes: the right pin goes from
    // (148, 50) to (158, 51).
    block.Move(MoveInfo{MoveInfo::Offset, 10, 1});
    EXPECT_EQ(block.GetNodes(2)[0]->GetX(), 158);
    EXPECT_EQ(block.GetNodes(2)[0]->GetY(), 51);
}

// The fixed size acts as a lower bound. Each axis takes 12 per pin for the fuller of its two
// opposite sides: three top pins need 36 and stay within 48, five need 60, and six at the bottom
// need 72. Three pins on the left raise the height from 24 to 36.
TEST_F(Blocks, PreferredSizeMakesRoomForThePins) {
    QvParentWithNodesObject block;
    block.SetFlags(QvPrettyObject::FlagFixedSize);
    block.SetFixedSize(48, 24);
    const struct {
        Sides counts;
        QvSize size;
    } cases[] = {
        {{0, 3, 0, 0}, {48, 24}},
        {{0, 5, 0, 0}, {60, 24}},
        {{0, 1, 0, 6}, {72, 24}},
        {{3, 0, 1, 0}, {48, 36}},
    };
    for (const auto &c : cases) {
        for (int side = 0; side < 4; ++side)
            block.SetNodeCount(side, c.counts[side]);
        // No RectifyNodes has run, so the size has to come from the counts and not from existing
        // pins.
        EXPECT_EQ(block.GetPreferredSize(), c.size);
    }
}

// Follows one registration through its effects: the shell is asked to rectify, pins and inside
// nodes come into being and get ids, and unregistering the block takes them out of the table
// again.
TEST_F(Blocks, RegisteringEntersBlockPinsAndChildView) {
    QvView top;
    QvHierarchialParentObject block;
    block.SetLayer(3);
    block.SetNodeCount(0, 1);
    block.SetNodeCount(2, 1);
    RegisterInfo info = Info(nullptr, &top);
    block.Register(info);
    EXPECT_EQ(shell.rectified, 1);
    // The child view got one inside node per pin, linked to it.
    ASSERT_EQ(block.GetChildView()->Objects().size(), 2u);
    // A reference into the block's own pin list. It stays usable after Unregister below, because
    // the block still owns the pin and only its registration has ended.
    const QvExternalNodeObject &in = *block.GetNodes(0)[0];
    EXPECT_EQ(in.GetParentObject(), &block);
    EXPECT_EQ(in.GetLayer(), 3);
    EXPECT_NE(in.GetLinkedId(), 0u);
    ObjectList inside;
    // The outer pin and its inside node share the linked id. Asking the table who refers to it
    // must give exactly one object; none would mean a broken link, and two an ambiguous one for a
    // trace going through the block.
    table.GetReferrers(IdExternalNode, in.GetLinkedId(), inside);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_TRUE(inside[0]->Query(QueryIsSourceNode));  // a block input is a source inside
    EXPECT_EQ(block.GetChildView()->GetOwnerObject(), &block);
    std::vector<QvObject *> deps;
    block.CollectDependents(deps);
    EXPECT_EQ(deps.size(), 2u);
    int32_t count = 0;
    block.CountObjects(count);
    EXPECT_EQ(count, 1 + 1 + 2 + 2);  // block, child view, its two nodes, the two pins
    block.Unregister();
    EXPECT_FALSE(in.IsRegistered());
    // A highest node id of 0 shows that the pins and the inside nodes have all left the table, not
    // just the block.
    EXPECT_EQ(table.GetHighestId(IdNode), 0u);
}

// ---- Child window ----

TEST_F(Blocks, GesturesOpenAndCloseTheChildWindowByTheOpenMode) {
    // Each row uses a new block and sends its gesture twice. The first either opens the window or
    // does nothing, and the second must leave it closed in both cases. The OpenWindowOpen flag has
    // to follow the window throughout, since it is what a later showing goes by.
    QvView top;
    const struct {
        uint16_t flags;
        int32_t kind;
        bool opens;
    } cases[] = {
        {QvParentObject::OpenSingleClick, GestureInfo::Press, true},
        {QvParentObject::OpenSingleClick, GestureInfo::ControlDoubleClick, false},
        {QvParentObject::OpenDoubleClick, GestureInfo::Press, false},
        {QvParentObject::OpenDoubleClick, GestureInfo::ControlDoubleClick, true},
        {QvParentObject::OpenLocked, GestureInfo::Press, false},
        {QvParentObject::OpenLocked, GestureInfo::ControlDoubleClick, false},
        {QvParentObject::OpenLocked, GestureInfo::EditDoubleClick, true},
        {QvParentObject::OpenSingleClick, GestureInfo::Drag, false},
    };
    for (const auto &c : cases) {
        QvParentObject block;
        block.SetOpenFlags(c.flags);
        block.Register(Info(nullptr, &top));
        block.Gesture(GestureInfo{c.kind});
        EXPECT_EQ(block.IsChildWindowOpen(), c.opens) << c.flags << "/" << c.kind;
        EXPECT_EQ((block.GetOpenFlags() & QvParentObject::OpenWindowOpen) != 0, c.opens);
        // The same gesture closes it again.
        block.Gesture(GestureInfo{c.kind});
        EXPECT_FALSE(block.IsChildWindowOpen());
        EXPECT_EQ(block.GetOpenFlags() & QvParentObject::OpenWindowOpen, 0);
        block.Unregister();
    }
    EXPECT_TRUE(QvParentObject().Query(QueryOpensInEditMode));
}

// `shell.typed` stands for what the person enters at the prompt. It is empty at first, so both the
// gesture and the property query are refused, and each logs its own prompt.
TEST_F(Blocks, APasswordBlockOpensOnlyWithItsPassword) {
    QvView top;
    QvParentObject block;
    block.SetOpenFlags(QvParentObject::OpenSingleClick | QvParentObject::OpenPassword);
    block.SetLockPassword("lock");
    block.Register(Info(nullptr, &top));
    block.Gesture(GestureInfo{GestureInfo::Press});
    EXPECT_FALSE(block.IsChildWindowOpen());
    EXPECT_EQ(TakeLog(), "check lock 1; Insufficient Privilege");
    EXPECT_FALSE(block.Query(QueryCanEditProperties));
    EXPECT_EQ(TakeLog(), "check lock 1; Insufficient Privilege");

    // The typed text stays in place, so the later prompts succeed as well. The log below shows two
    // checks, one for the query and one for opening; a password accepted once is not remembered
    // for the next request.
    shell.typed = "lock";
    EXPECT_TRUE(block.Query(QueryCanEditProperties));
    block.Gesture(GestureInfo{GestureInfo::Press});
    EXPECT_TRUE(block.IsChildWindowOpen());
    block.Gesture(GestureInfo{GestureInfo::Press});  // closing asks nothing
    EXPECT_EQ(TakeLog(), "check lock 1; check lock 1; open ; close ");
    block.Unregister();

    // Without the Password option the query is granted and nothing is logged, so no prompt was
    // shown.
    QvParentObject open;
    EXPECT_TRUE(open.Query(QueryCanEditProperties));
    EXPECT_EQ(TakeLog(), "");
}

// Only the property command may ask a Password block for its password: no mode's choice of
// objects, and no walk, does.
TEST_F(Blocks, ChoosingObjectsForTheModesNeverAsksForThePassword) {
    QvView top;
    auto block = std::make_unique<QvHierarchialParentObject>();
    block->SetOpenFlags(QvParentObject::OpenSingleClick | QvParentObject::OpenPassword);
    block->SetLockPassword("lock");
    // The view takes ownership in the next line, so the plain pointer is taken first for calling
    // the mode predicates.
    QvObject *b = block.get();
    top.AppendObject(std::move(block));
    RegisterInfo info = Info(nullptr, &top);
    top.Register(&info);
    // Registration may log on its own account; clearing here leaves just what the predicates and
    // the walk cause.
    shell.log.clear();
    // The answers are thrown away on purpose. What counts is that asking them has no side effect
    // on the person, which would otherwise be a prompt for each such block whenever objects are
    // chosen.
    for (auto eligible : {QvView::IsControlModeObject, QvView::IsWireModeObject, QvView::IsEditModeObject,
                          QvView::IsPasteModeObject, QvView::IsPaintModeObject})
        eligible(b);
    top.ForEachObjectDeep([](QvObject *, void *) {}, nullptr);
    EXPECT_EQ(TakeLog(), "");
    top.Unregister();
}

TEST_F(Blocks, OpeningAnExclusiveBlockClosesTheOthers) {
    QvView top;
    // The view owns the new block and the caller gets a borrowed pointer, valid as long as `top`
    // keeps it.
    auto make = [&](uint16_t flags) {
        auto block = std::make_unique<QvParentObject>();
        block->SetOpenFlags(flags);
        QvParentObject *raw = block.get();
        top.AppendObject(std::move(block));
        return raw;
    };
    QvParentObject *a = make(QvParentObject::OpenSingleClick | QvParentObject::OpenExclusive);
    QvParentObject *b = make(QvParentObject::OpenSingleClick | QvParentObject::OpenExclusive);
    QvParentObject *c = make(QvParentObject::OpenSingleClick);
    RegisterInfo info = Info(nullptr, &top);
    top.Register(&info);
    // The order matters: `a` and `c` are open before `b`, so opening `b` meets one exclusive and
    // one ordinary window and must close just the exclusive one.
    a->Gesture(GestureInfo{GestureInfo::Press});
    c->Gesture(GestureInfo{GestureInfo::Press});
    b->Gesture(GestureInfo{GestureInfo::Press});
    EXPECT_FALSE(a->IsChildWindowOpen());
    // Being closed by another block clears the flag too, so `a` does not reopen at the next
    // showing. Hiding the view behaves differently and keeps the flag.
    EXPECT_EQ(a->GetOpenFlags() & QvParentObject::OpenWindowOpen, 0);
    EXPECT_TRUE(b->IsChildWindowOpen());
    EXPECT_TRUE(c->IsChildWindowOpen());  // not Exclusive: left open
    top.Unregister();
    EXPECT_FALSE(b->IsChildWindowOpen());
}

TEST_F(Blocks, ABlockRemembersItsOpenWindowWhileHidden) {
    QvView top;
    auto block = std::make_unique<QvParentObject>();
    // The flag is set while no window exists, as after reading a block that was saved open.
    // ShowAll turns it into a window once the block is registered.
    block->SetOpenFlags(QvParentObject::OpenSingleClick | QvParentObject::OpenWindowOpen);  // saved open
    QvParentObject *b = block.get();
    top.AppendObject(std::move(block));
    RegisterInfo info = Info(nullptr, &top);
    top.Register(&info);
    top.ShowAll();
    EXPECT_TRUE(b->IsChildWindowOpen());
    top.HideAll();
    EXPECT_FALSE(b->IsChildWindowOpen());
    // Hiding closes the window but leaves the flag, and that is how the next ShowAll knows to open
    // it again. Clearing it here would lose the state on each change of view.
    EXPECT_NE(b->GetOpenFlags() & QvParentObject::OpenWindowOpen, 0);
    top.ShowAll();
    EXPECT_TRUE(b->IsChildWindowOpen());
    // The options dialog's choice holds from the next hiding on.
    Write(kCloseChildWindows, false);
    top.HideAll();
    EXPECT_TRUE(b->IsChildWindowOpen());
    // Back to the value the first hiding acted on, so the changed setting does not reach the tests
    // that follow.
    Write(kCloseChildWindows, true);
    top.Unregister();
}

// Nests an algorithm in a plain block inside a virtual set, all before registering. Registering
// the outer set alone must pass its set id 3 down both levels, through the inner block to the
// algorithm, and enter the algorithm under its own id 7.
TEST_F(Blocks, IdsAreHandedDownToTheChildView) {
    QvView top;
    QvVirtualSetParentObject outer;
    outer.SetSetId(3);
    auto inner = std::make_unique<QvParentObject>();
    QvParentObject *block = inner.get();
    auto alg = std::make_unique<QvAlgorithmObject>();
    alg->SetAlgId(7);
    QvAlgorithmObject *a = alg.get();
    block->GetChildView()->AppendObject(std::move(alg));
    outer.GetChildView()->AppendObject(std::move(inner));
    outer.Register(Info(nullptr, &top));
    EXPECT_EQ(block->GetSetId(), 3u);
    EXPECT_EQ(a->GetSetId(), 3u);
    EXPECT_EQ(a->GetId(IdVirtualSet), 3u);
    EXPECT_EQ(table.FindMember(IdVirtualSet, 3), &outer);
    EXPECT_EQ(table.FindMember(IdAlgorithm, 7), a);
    outer.Unregister();
    // Unregistering the outermost block must also reach the algorithm two levels down, or its id
    // would stay taken in the table.
    EXPECT_FALSE(table.HasMembers(IdAlgorithm, 7));
}

// ---- Virtual sets ----

TEST_F(Blocks, AVirtualSetHasThePinsOfEveryChannel) {
    // Outside, the counts are multiplied by the channels: 4 * 2 = 8 on the left and 4 * 1 = 4 on
    // the right. Inside there is a single channel, so the child view holds 2 + 1 = 3 nodes.
    QvView top;
    QvVirtualSetParentObject set;
    set.SetChannels(4);
    set.SetPerChannel(0, 2);
    set.SetPerChannel(2, 1);
    set.Register(Info(nullptr, &top));
    EXPECT_EQ(CountsOf(set), (Sides{8, 0, 4, 0}));
    EXPECT_EQ(Channels(set.GetNodes(0)), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(set.GetChildView()->Objects().size(), 3u);  // one channel inside
    std::string text;
    EXPECT_TRUE(set.QueryValue(QueryAlgorithmString, &text));
    EXPECT_EQ(text, "VIRCHNSEL 4");
    const struct {
        int32_t code, value;
    } values[] = {{QueryChannelCount, 4}, {QueryChannelNodesLeft, 2}, {QueryChannelNodesRight, 1},
                  {QueryChannelNodesTop, 0}, {QueryChannelNodesBottom, 0}};
    for (const auto &v : values) {
        // Starts at -1 so that a value left unwritten cannot pass for the zeros expected at the
        // top and bottom.
        int32_t got = -1;
        EXPECT_TRUE(set.QueryValue(v.code, &got));
        EXPECT_EQ(got, v.value) << v.code;
    }
    // Its pins are named by channel.
    ChangeStringInfo name;
    // Index 5 with two pins per channel is 5 / 2 = 2, the third channel, with remainder 1, the
    // second input of that channel.
    set.GetNodes(0)[5]->AccessText(name);
    EXPECT_EQ(name.text, "Ch. 3 Input 2");
    set.Unregister();
}

// Covers the two index conversions of a virtual set. Entry turns a pin's position into channel and
// number, and exit goes the other way. Mind the bases: entry gives the channel counted from 0,
// exit takes it counted from 1, and the number counts from 1 in both.
TEST(VirtualSetIndex, EntryAndExitTables) {
    const struct {
        int32_t pos, perChannel;
        bool ok;
        int32_t channel, number;
    } entries[] = {
        {2, 1, true, 2, 1}, {0, 1, true, 0, 1}, {5, 2, true, 2, 2}, {4, 2, true, 2, 1},
        {3, 0, false, 0, 0}, {-1, 2, false, 0, 0},
    };
    // Position 5 with 2 per channel gives channel 5 / 2 = 2 and number 5 % 2 + 1 = 2. Zero pins
    // per channel must be refused before any division, and so must a negative position.
    for (const auto &e : entries) {
        int32_t channel = 0, number = 0;
        EXPECT_EQ(VirtualSetEntry(e.pos, e.perChannel, &channel, &number), e.ok) << e.pos;
        if (e.ok) {
            EXPECT_EQ(channel, e.channel) << e.pos;
            EXPECT_EQ(number, e.number) << e.pos;
        }
    }
    const struct {
        int32_t sourceChannel, channels, perChannel, number, listSize;
        bool ok;
        int32_t pos;
    } exits[] = {
        {3, 4, 2, 2, 8, true, 5},   {1, 4, 2, 1, 8, true, 0},   {4, 4, 2, 2, 8, true, 7},
        {0, 4, 2, 1, 8, false, 0},  {5, 4, 2, 1, 8, false, 0},  {4, 4, 2, 3, 8, false, 0},  // past the list
        {1, 4, 2, 0, 8, false, 0},  {2, 4, 2, 1, 2, false, 0},  // node number 0; a list shorter than the counts
    };
    // The position is (channel - 1) * perChannel + number - 1: channel 3, number 2 of 2 gives 4 +
    // 1 = 5. It must also lie within the real list: channel 4, number 3 gives 8 in a list of 8 and
    // is refused, as is 2 in a list of 2.
    for (const auto &x : exits) {
        int32_t pos = -1;
        EXPECT_EQ(VirtualSetExit(x.sourceChannel, x.channels, x.perChannel, x.number, x.listSize, &pos), x.ok)
            << x.sourceChannel << "/" << x.number;
        if (x.ok) {
            EXPECT_EQ(pos, x.pos);
        }
    }
}

// ---- Algorithms ----

TEST_F(Blocks, AlgorithmQuestionsAndIds) {
    // The match looks for "subpreset" anywhere in the text and ignores case; a space inside the
    // word breaks it.
    QvAlgorithmObject alg;
    const struct {
        const char *text;
        bool subPreset;
    } strings[] = {{"xSubPresetY", true}, {"subpreset", true}, {"SUB PRESET", false}, {"", false}};
    for (const auto &s : strings) {
        alg.SetAlgorithmString(s.text);
        EXPECT_EQ(alg.Query(QueryIsSubPreset), s.subPreset) << s.text;
    }
    EXPECT_TRUE(alg.Query(QueryIsAlgorithm));
    EXPECT_TRUE(alg.Query(QueryIsParentWithNodes));
    // The input counts are answered from the set numbers, without pins having been made.
    alg.SetNodeCount(0, 3);
    alg.SetNodeCount(1, 2);
    int32_t n = 0;
    EXPECT_TRUE(alg.QueryValue(QueryAudioInputs, &n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(alg.QueryValue(QueryControlInputs, &n));
    EXPECT_EQ(n, 2);

    QvView top;
    QvAlgorithmObject a, b;
    // The two ways of giving an id, through ChangeIdInfo and through the setter, must lead to the
    // same entry in the table.
    a.ChangeId(ChangeIdInfo{IdAlgorithm, ChangeIdInfo::Owned, 0, 5});
    b.SetAlgId(5);
    a.Register(Info(nullptr, &top));
    b.Register(Info(nullptr, &top));
    // Two owners of one id are allowed to coexist. FindMember gives the one registered first,
    // while GetMembers lists both.
    EXPECT_EQ(table.FindMember(IdAlgorithm, 5), &a);
    ObjectList both;
    EXPECT_EQ(table.GetMembers(IdAlgorithm, 5, both), 2);
    a.Unregister();
    b.Unregister();
    QvAlgorithmObject fresh;
    fresh.Register(Info(nullptr, &top));
    EXPECT_EQ(table.FindMember(IdAlgorithm, 0), &fresh);  // numbered later
    fresh.Unregister();
}

// An algorithm is both ends of a trace. At the start it picks the input pin to leave by and
// records its own ids as the destination; on arrival through one of its outputs it ends the trace
// as the source.
TEST_F(Blocks, AlgorithmTraceSteps) {
    QvView top;
    QvAlgorithmObject alg;
    alg.SetAlgId(9);
    alg.SetSetId(2);
    alg.SetNodeCount(0, 3);
    alg.SetNodeCount(2, 2);
    alg.Register(Info(nullptr, &top));
    TraceWireInfo start;
    start.destalg = &alg;
    start.currobject = &alg;
    // Inputs count from 0, so 2 is the third left pin and the last one valid with three.
    start.destinput = 2;
    alg.Trace(start);
    EXPECT_EQ(start.state, TraceWireInfo::stateworking);
    EXPECT_EQ(start.nextobject, alg.GetNodes(0)[2].get());
    EXPECT_EQ(start.destAlgId, 9u);
    EXPECT_EQ(start.destSetId, 2u);

    // One past the last pin and one before the first: both must end the trace instead of indexing
    // the pin list.
    for (int32_t bad : {3, -1}) {
        TraceWireInfo t;
        t.destalg = t.currobject = &alg;
        t.destinput = bad;
        alg.Trace(t);
        EXPECT_EQ(t.state, TraceWireInfo::StateUnfollowable) << bad;
    }
    // Builds the state of a trace already under way that reaches the algorithm from the given
    // object. `lastobject` is how the step learns which pin it came through.
    auto arrive = [&](QvObject *from) {
        TraceWireInfo t;
        t.state = TraceWireInfo::stateworking;
        t.currobject = &alg;
        t.lastobject = from;
        alg.Trace(t);
        return t;
    };
    // The right pin at index 1 is reported as output 1, also counted from 0.
    TraceWireInfo found = arrive(alg.GetNodes(2)[1].get());
    EXPECT_EQ(found.state, TraceWireInfo::StateFound);
    EXPECT_EQ(found.sourceObject, &alg);
    EXPECT_EQ(found.sourceOutput, 1);
    EXPECT_EQ(found.sourceAlgId, 9u);
    EXPECT_EQ(found.sourceSetId, 2u);
    EXPECT_EQ(arrive(alg.GetNodes(0)[0].get()).state, TraceWireInfo::StateUnfollowable);  // through an input
    alg.Unregister();
}

// ---- A trace across blocks ----

// Algorithm A feeds a block B, whose output feeds channel 2 of a two-channel virtual set V, whose
// channel-2 output feeds algorithm D: the four in `top` with their pins numbered and wired.
struct BlockChain {
    // Borrowed pointers: the view passed to BuildBlockChain owns the four blocks, so they are
    // valid only as long as it is.
    QvAlgorithmObject *a;
    QvHierarchialParentObject *b;
    QvVirtualSetParentObject *v;
    QvAlgorithmObject *d;
};

BlockChain BuildBlockChain(QvView &top) {
    // One counter serves all four blocks. Wires name their ends by node id alone, so a number used
    // twice would leave an end ambiguous.
    uint32_t ids = 1;
    auto pins = [&](QvParentWithNodesObject &b) {
        // The pins must exist before they can be numbered, and the counts must be set before this.
        // For the virtual set it yields one pin per channel on each used side, so index 1, used by
        // the wires below, is there.
        b.RectifyNodes();
        for (int side = 0; side < 4; ++side)
            for (const auto &n : b.GetNodes(side))
                n->SetNodeId(ids++);
    };
    auto add = [&](std::unique_ptr<QvObject> o) {
        QvObject *raw = o.get();
        top.AppendObject(std::move(o));
        return raw;
    };
    // `add` returns the base type; the cast goes back to the class made in the same expression.
    auto *a = static_cast<QvAlgorithmObject *>(add(std::make_unique<QvAlgorithmObject>()));
    a->SetAlgId(11);
    a->SetNodeCount(2, 1);
    auto *b = static_cast<QvHierarchialParentObject *>(add(std::make_unique<QvHierarchialParentObject>()));
    b->SetNodeCount(0, 1);
    b->SetNodeCount(2, 1);
    auto *v = static_cast<QvVirtualSetParentObject *>(add(std::make_unique<QvVirtualSetParentObject>()));
    v->SetSetId(4);
    v->SetChannels(2);
    v->SetPerChannel(0, 1);
    v->SetPerChannel(2, 1);
    auto *d = static_cast<QvAlgorithmObject *>(add(std::make_unique<QvAlgorithmObject>()));
    d->SetAlgId(12);
    d->SetNodeCount(0, 1);
    for (QvParentWithNodesObject *blk : {static_cast<QvParentWithNodesObject *>(a), static_cast<QvParentWithNodesObject *>(b),
                                         static_cast<QvParentWithNodesObject *>(v), static_cast<QvParentWithNodesObject *>(d)})
        pins(*blk);
    // Wires come last because they need the final node ids. Index 1 on the virtual set is channel
    // 2 on both sides, as it has one pin per channel.
    add(std::make_unique<QvWireObject>(a->GetNodes(2)[0]->GetNodeId(), b->GetNodes(0)[0]->GetNodeId()));
    add(std::make_unique<QvWireObject>(b->GetNodes(2)[0]->GetNodeId(), v->GetNodes(0)[1]->GetNodeId()));
    add(std::make_unique<QvWireObject>(v->GetNodes(2)[1]->GetNodeId(), d->GetNodes(0)[0]->GetNodeId()));
    return {a, b, v, d};
}

// The chain above, everything traced back from D's input.
TEST_F(Blocks, TraceFromAnAlgorithmThroughABlockAndAVirtualSet) {
    QvView top;
    const auto [a, b, v, d] = BuildBlockChain(top);

    RegisterInfo info = Info(nullptr, &top);
    top.Register(&info);  // the shell makes the inside nodes
    // Inside each of B and V a wire runs from the input's inside node to the output's.
    for (QvParentObject *blk : {static_cast<QvParentObject *>(b), static_cast<QvParentObject *>(v)}) {
        // With one input and one output per channel, each child view holds exactly one source node
        // and one other, so sorting them by that question finds both ends. The ids are collected
        // before the wire is appended, so the list does not change under the loop.
        QvView &child = *blk->GetChildView();
        uint32_t from = 0, to = 0;
        for (const auto &o : child.Objects())
            (o->Query(QueryIsSourceNode) ? from : to) = o->GetId(IdNode);
        auto w = std::make_unique<QvWireObject>(to, from);  // drawn backwards: Show turns it round
        // The outer view is registered already and will not do this for a wire added now, so the
        // wire is registered with its own block and child view by hand.
        RegisterInfo in = Info(blk, &child);
        w->Register(in);
        w->Show();
        child.AppendObject(std::move(w));
    }

    // The expected way back: D's input, the wire, V's second output, V's inside wire on channel 2,
    // V's second input, the wire, B's output, B's inside, B's input, the wire, A's output and then
    // A itself.
    TraceWireInfo t;
    t.destalg = t.currobject = d;
    t.destinput = 0;
    int steps = 0;
    // Each object performs one step and names the next; the caller moves on. `lastobject` tells
    // the next step where the trace comes from, and `nextobject` is cleared so that a step which
    // names nothing ends the loop. The limit of 100 stops a trace that runs in a circle.
    for (;;) {
        QvObject *at = t.currobject;
        at->Trace(t);
        if (t.state != TraceWireInfo::stateworking || !t.nextobject || ++steps > 100)
            break;
        t.lastobject = at;
        t.currobject = t.nextobject;
        t.nextobject = nullptr;
    }
    EXPECT_EQ(t.state, TraceWireInfo::StateFound);
    EXPECT_EQ(t.sourceObject, a);
    EXPECT_EQ(t.sourceAlgId, 11u);
    EXPECT_EQ(t.sourceSetId, 0u);   // left the set again
    EXPECT_EQ(t.sourcechanid, 0);
    EXPECT_EQ(t.sourceOutput, 0);
    EXPECT_EQ(t.destAlgId, 12u);
    // The visited list must hold both kinds of stop, the virtual set itself and a pin of the block
    // in the middle.
    EXPECT_NE(std::find(t.visited.begin(), t.visited.end(), v), t.visited.end());
    EXPECT_NE(std::find(t.visited.begin(), t.visited.end(), b->GetNodes(0)[0].get()), t.visited.end());

    // With V's inside wire gone the trace fails inside the set, and the program goes on.
    QvView &inside = *v->GetChildView();
    for (const auto &o : inside.Objects())
        if (o->Query(QueryIsWire))
            o->Unregister();
    TraceWireInfo u;
    u.destalg = u.currobject = d;
    for (steps = 0; steps < 100; ++steps) {
        QvObject *at = u.currobject;
        at->Trace(u);
        if (u.state != TraceWireInfo::stateworking || !u.nextobject)
            break;
        u.lastobject = at;
        u.currobject = u.nextobject;
        u.nextobject = nullptr;
    }
    // Unconnected means that a node was reached and no wire leads on from it. Unfollowable,
    // checked in the next test, is kept for positions or numbers that do not fit.
    EXPECT_EQ(u.state, TraceWireInfo::StateUnconnected);
    top.Unregister();
}

TEST_F(Blocks, VirtualSetTraceFailuresFromViewDataEndTheTrace) {
    QvView top;
    QvVirtualSetParentObject set;
    set.SetChannels(2);
    set.SetPerChannel(0, 1);
    set.SetPerChannel(2, 1);
    set.Register(Info(nullptr, &top));
    // Performs a single step at the set, coming from a chosen object on a chosen channel, without
    // running a whole trace. `sourcechanid` counts channels from 1, and 0 means no channel.
    auto step = [&](QvObject *from, int32_t chan) {
        TraceWireInfo t;
        t.state = TraceWireInfo::stateworking;
        t.currobject = &set;
        t.lastobject = from;
        t.sourcechanid = chan;
        set.Trace(t);
        return t;
    };
    // One left pin per channel gives one source node inside, so the search has a single match.
    QvInternalNodeObject *innerSource = nullptr;
    for (const auto &o : set.GetChildView()->Objects())
        if (o->Query(QueryIsSourceNode))
            innerSource = static_cast<QvInternalNodeObject *>(o.get());
    ASSERT_NE(innerSource, nullptr);
    // Leaving on channel 2 with pin number 1 gives (2 - 1) * 1 + 0 = 1, the second left pin. On
    // channel 3 the same sum gives 2, past the two pins there are.
    EXPECT_EQ(step(innerSource, 2).nextobject, set.GetNodes(0)[1].get());
    EXPECT_EQ(step(innerSource, 0).state, TraceWireInfo::StateUnfollowable);  // no channel
    EXPECT_EQ(step(innerSource, 3).state, TraceWireInfo::StateUnfollowable);  // beyond the channels
    // Number 5 on channel 1 gives position 4 in a list of two. The number is stored data and may
    // hold anything, so the step has to check it before using it as an index.
    innerSource->SetChannel(5);                                               // a number from the file
    EXPECT_EQ(step(innerSource, 1).state, TraceWireInfo::StateUnfollowable);
    EXPECT_EQ(step(set.GetNodes(0)[0].get(), 1).state, TraceWireInfo::StateUnfollowable);  // a sink pin
    // A right pin of the proper kind that belongs to another block. It must be looked up in the
    // set's own list, since its kind alone would let it through.
    QvAlgorithmObject stranger;
    stranger.SetNodeCount(2, 1);
    stranger.RectifyNodes();
    EXPECT_EQ(step(stranger.GetNodes(2)[0].get(), 1).state, TraceWireInfo::StateUnfollowable);  // not its pin
    // Entering through channel 2's output goes on inside on channel 2.
    TraceWireInfo in = step(set.GetNodes(2)[1].get(), 0);
    // Output index 1 with one pin per channel is channel 1 counted from 0, stored as 2 because 0
    // is taken for no channel.
    EXPECT_EQ(in.sourcechanid, 2);
    EXPECT_EQ(in.sourceSetId, set.GetSetId());
    set.Unregister();

    // A child view without the inner sink: unfollowable.
    QvVirtualSetParentObject bare;
    // This set is never registered, so the shell makes no inside nodes. The two right pins are
    // therefore asked for by hand, 2 channels * 1 pin, and made by the base step.
    bare.SetChannels(2);
    bare.SetPerChannel(2, 1);
    bare.SetNodeCount(2, 2);
    bare.QvParentWithNodesObject::RectifyNodes();
    TraceWireInfo t;
    t.state = TraceWireInfo::stateworking;
    t.currobject = &bare;
    t.lastobject = bare.GetNodes(2)[1].get();
    bare.Trace(t);
    EXPECT_EQ(t.state, TraceWireInfo::StateUnfollowable);
    // The pointer stays null as well, so a caller that tests either the state or the next object
    // stops here.
    EXPECT_EQ(t.nextobject, nullptr);
}

}  // namespace

namespace {

// Takes one algorithm through its page in both directions. The block is not registered, so the
// transfers have to work on the fields alone.
TEST_F(Blocks, PropertyPagesShowAndTakeBackTheFields) {
    FieldEditor page;
    QvAlgorithmObject alg;
    alg.SetOpenFlags(QvParentObject::OpenDoubleClick | QvParentObject::OpenExclusive);
    alg.SetNodeCount(0, 2);
    alg.SetNodeCount(3, 1);
    alg.SetAlgId(0xAB);
    alg.SetAlgorithmString("EQ 3");
    alg.TransferToDialog(page);
    // `at` throws when the page was never given the button, so a button that was not set cannot be
    // taken for one set to false.
    EXPECT_FALSE(page.buttons.at(IDC_PROP_SINGLE_CLICK));
    EXPECT_TRUE(page.buttons.at(IDC_PROP_DOUBLE_CLICK));
    EXPECT_FALSE(page.buttons.at(IDC_PROP_LOCKED));
    EXPECT_EQ(page.checks[IDC_PROP_EXCLUSIVE], 1);
    EXPECT_EQ(page.checks[IDC_PROP_PASSWORD], 0);
    EXPECT_EQ(page.ints[IDC_PROP_AUDIO_INPUTS], 2);
    EXPECT_EQ(page.ints[IDC_PROP_CONTROL_OUTPUTS], 1);
    EXPECT_EQ(page.texts[IDC_PROP_ALG_STRING], "EQ 3");
    EXPECT_EQ(page.hexes[IDC_PROP_ALG_ID], 0xABu);

    // Controls left alone keep every field; the person changes a few.
    page.Clear();
    // After Clear the page holds just the controls set here. The left count of 2 and the text "EQ
    // 3" are not among them and must survive the transfer.
    page.buttons[IDC_PROP_LOCKED] = true;
    page.checks[IDC_PROP_EXCLUSIVE] = 0;
    page.ints[IDC_PROP_CONTROL_INPUTS] = -4;  // no negative counts
    page.ints[IDC_PROP_AUDIO_OUTPUTS] = 3;
    page.hexes[IDC_PROP_ALG_ID] = 0x10;
    alg.TransferFromDialog(page);
    // Compared whole, not bit by bit: the new open mode must replace OpenDoubleClick, and
    // unticking must remove OpenExclusive.
    EXPECT_EQ(alg.GetOpenFlags(), QvParentObject::OpenLocked);
    EXPECT_EQ(alg.GetNodeCount(0), 2);
    EXPECT_EQ(alg.GetNodeCount(1), 0);
    EXPECT_EQ(alg.GetNodeCount(2), 3);
    EXPECT_EQ(alg.GetAlgId(), 0x10u);
    EXPECT_EQ(alg.GetAlgorithmString(), "EQ 3");
    // Nothing here touched the Password box, so no prompt may have appeared.
    EXPECT_EQ(TakeLog(), "");

    // Ticking Password asks for a new one; a cancelled prompt leaves the block unlocked.
    page.Clear();
    page.checks[IDC_PROP_PASSWORD] = 1;
    // The answer the fake shell gives when the block asks for a new password.
    shell.typed = "pw";
    alg.TransferFromDialog(page);
    EXPECT_NE(alg.GetOpenFlags() & QvParentObject::OpenPassword, 0);
    EXPECT_EQ(alg.GetLockPassword(), "pw");
    // An empty answer is a cancelled prompt. The box is still ticked on the page, so the second
    // transfer asks again, and this time both the option and the password stored a moment ago must
    // go.
    shell.typed.clear();
    alg.TransferFromDialog(page);
    EXPECT_EQ(alg.GetOpenFlags() & QvParentObject::OpenPassword, 0);
    EXPECT_EQ(alg.GetLockPassword(), "");
    EXPECT_EQ(TakeLog(), "query 2; query 2");
}

// Typed channel counts are brought into 1 to 255 and negative pin counts become 0. The record
// reader refuses 0 and 256 channels, so an unlimited value typed here could be saved and then not
// be read back.
TEST_F(Blocks, VirtualSetPageKeepsChannelsInRange) {
    FieldEditor page;
    QvVirtualSetParentObject set;
    const struct {
        int32_t typed;
        int16_t kept;
    } cases[] = {{0, 1}, {300, 255}, {4, 4}, {-2, 1}};
    for (const auto &c : cases) {
        page.Clear();
        page.ints[IDC_PROP_CHANNELS] = c.typed;
        page.ints[IDC_PROP_CHANNEL_AUDIO_INPUTS] = -1;
        page.ints[IDC_PROP_CHANNEL_AUDIO_OUTPUTS] = 2;
        set.TransferFromDialog(page);
        EXPECT_EQ(set.GetChannels(), c.kept) << c.typed;
        EXPECT_EQ(set.GetPerChannel(0), 0);
        EXPECT_EQ(set.GetPerChannel(2), 2);
    }
    // The page still holds the -2 typed in the last row, so reading 1 shows that the transfer
    // wrote the limited value over it.
    set.TransferToDialog(page);
    EXPECT_EQ(page.ints[IDC_PROP_CHANNELS], 1);
    EXPECT_EQ(page.ints[IDC_PROP_CHANNEL_AUDIO_OUTPUTS], 2);
}

}  // namespace
