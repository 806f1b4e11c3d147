// Nodes: the record and its type check, names, sizes and images, wire acceptance, moves, the
// channel handed inside, and the trace steps.
#include <gtest/gtest.h>

#include "document/view.h"
#include "tests/document/nodefixture.h"
#include "tests/document/recordbytes.h"
#include "ui/gfx/recdc.h"

namespace {

class Nodes : public ObjectClasses {};

// Gives null when the record restored an object of another class. The object stays owned by p.
template <typename T>
T *As(std::unique_ptr<QvCollectable> &p) {
    return dynamic_cast<T *>(p.get());
}

TEST_F(Nodes, RecordHoldsEveryFieldAfterTheRectangle) {
    auto node = NewAudioOutExternalNode();
    node->SetPosition(1, 2);
    node->SetSize(12, 12);
    node->SetNodeId(5);
    node->SetLinkedId(0x01020304);
    node->SetChannel(-2);
    node->SetName("in");
    // Numbers stand low byte first: tag 1001 is 0x03E9 and reads E9 03, channel -2 reads FE FF.
    // The type 0x49 is 0x01 audio + 0x08 source + 0x40 right. The name is a two-byte length and
    // its characters, and a zero tag ends the record.
    const Bytes want = {0x01, 0x00, 21, 0x00,                    // version, class 21
                        0xE9, 0x03, 0x00, 0x00,                  // 1001 layer
                        0xA1, 0x0F, 0x01, 0x00, 0x02, 0x00,      // 4001 position
                        0xA2, 0x0F, 0x0C, 0x00, 0x0C, 0x00,      // 4002 size
                        0xF1, 0x03, 0x49, 0x00,                  // 1009 audio source right
                        0xD3, 0x07, 0x05, 0x00, 0x00, 0x00,      // 2003 node id
                        0xD6, 0x07, 0x04, 0x03, 0x02, 0x01,      // 2006 linked id
                        0xED, 0x03, 0xFE, 0xFF,                  // 1005 channel
                        0x70, 0x17, 0x02, 0x00, 'i', 'n',        // 6000 name
                        0x00, 0x00};
    EXPECT_EQ(Save(*node), want);
    auto back = Restore(want);
    auto *read = As<QvExternalNodeObject>(back);
    ASSERT_NE(read, nullptr);
    // Saving the restored node must give the same bytes, so a field that is written but not read
    // back shows up here.
    EXPECT_EQ(Save(*read), want);

    auto inside = Restore(Save(*NewControlInInternalNode()));
    ASSERT_NE(As<QvInternalNodeObject>(inside), nullptr);
    // 0x02 control + 0x04 sink + 0x20 top.
    EXPECT_EQ(As<QvInternalNodeObject>(inside)->GetNodeType(), 0x26);
}

TEST_F(Nodes, ARecordWithoutAUsableTypeIsCorruptData) {
    // A type needs a bit for the kind (0x01 audio, 0x02 control), one for the direction (0x04
    // sink, 0x08 source) and one for the side (such as 0x10 left, 0x40 right). The rows leave out
    // one of these or all of them: 0x01 + 0x04 is an audio sink on no side.
    const struct {
        const char *name;
        int16_t id;
        int nt;  // -1: no tag 1009
    } cases[] = {
        {"no type tag", 21, -1}, {"no bits", 22, 0}, {"no side", 21, 0x01 | 0x04},
        {"no direction", 22, 0x02 | 0x10}, {"no kind", 21, 0x08 | 0x40},
    };
    for (const auto &c : cases) {
        Bytes bytes = Record(c.id, [&](ByteWriter &w) {
            if (c.nt >= 0)
                w.I16(1009), w.I16(static_cast<int16_t>(c.nt));
            w.I16(2003), w.U32(7);
        });
        EXPECT_EQ(RestoreError(bytes), FileError::Corrupt) << c.name;
    }
    // 0x15 = 0x01 + 0x04 + 0x10, an audio sink on the left, is complete. RestoreError answers -1
    // when the record restores without error.
    EXPECT_EQ(RestoreError(Record(22, [](ByteWriter &w) { w.I16(1009), w.I16(0x15); })), -1);
}

TEST_F(Nodes, AViewHoldingALooseExternalNodeIsCorruptData) {
    QvCollectable::RegisterClass(1, NewShortHandView, nullptr);
    Bytes node = Save(*NewAudioInExternalNode());
    Bytes view = Record(1, [&](ByteWriter &w) {
        // Tag 8002 is followed by the child's own complete record, with its version and class.
        w.I16(8002);
        w.Bytes(node.data(), node.size());
    });
    // An external node is part of a block and cannot stand in a view by itself. The same view with
    // an internal node, below, restores without error.
    EXPECT_EQ(RestoreError(view), FileError::Corrupt);
    Bytes inside = Save(*NewAudioInInternalNode());
    Bytes good = Record(1, [&](ByteWriter &w) {
        w.I16(8002);
        w.Bytes(inside.data(), inside.size());
    });
    EXPECT_EQ(RestoreError(good), -1);
}

TEST_F(Nodes, Names) {
    StubBlock set({QueryIsVirtualSet, QueryIsParentWithNodes});
    // With k nodes per channel on its side, node n is named after channel (n - 1) / k + 1 and
    // number (n - 1) % k + 1. On the left k is 2: node 3 gives 2 / 2 + 1 = 2 and 2 % 2 + 1 = 1, so
    // "Ch. 2 Input 1"; node 0 gives -1 / 2 + 1 = 1 and -1 % 2 + 1 = 0, so "Ch. 1 Input 0". A count
    // of 0 must lead to the plain name, as it cannot be divided by.
    set.values = {{QueryChannelNodesLeft, 2}, {QueryChannelNodesRight, 1}, {QueryChannelNodesTop, 0}};
    StubBlock block({QueryIsParentWithNodes});
    struct Case {
        std::unique_ptr<QvNodeObject> node;
        QvObject *parent;
        int16_t channel;
        const char *name;
    };
    // Internal nodes are named as seen from outside the block: a sink inside is where the signal
    // leaves, so NewAudioInInternalNode reads "Audio Output 1".
    Case cases[] = {
        {NewAudioInExternalNode(), &set, 3, "Ch. 2 Input 1"},
        {NewAudioInExternalNode(), &set, 4, "Ch. 2 Input 2"},
        {NewAudioOutExternalNode(), &set, 3, "Ch. 3 Output 1"},
        {NewAudioInExternalNode(), &set, 0, "Ch. 1 Input 0"},  // C division of -1
        {NewControlInExternalNode(), &set, 2, "Cntrl Input 2"},  // no nodes per channel on top
        {NewAudioOutExternalNode(), &block, 4, "Audio Output 4"},
        {NewControlOutExternalNode(), &block, 1, "Cntrl Output 1"},
        {NewControlInExternalNode(), &block, 7, "Cntrl Input 7"},
        {NewAudioInInternalNode(), nullptr, 1, "Audio Output 1"},
        {NewAudioOutInternalNode(), nullptr, 2, "Audio Input 2"},
        {NewControlInInternalNode(), nullptr, 3, "Cntrl Output 3"},
        {NewControlOutInternalNode(), nullptr, 4, "Cntrl Input 4"},
    };
    for (Case &c : cases) {
        c.node->SetChannel(c.channel);
        // The node learns its parent by registering, and its name depends on that parent, so the
        // text is asked for while it is registered.
        c.node->Register(Info(c.parent));
        ChangeStringInfo text;
        c.node->AccessText(text);
        EXPECT_EQ(text.text, c.name);
        c.node->Unregister();
    }
}

TEST_F(Nodes, TheInternalFactoryOfABlockSideNamesThePinAsTheBlockDoes) {
    StubBlock block({QueryIsParentWithNodes});
    // In the order of the side numbers that InternalNodeForBlockSide takes: 0 audio in, 1 control
    // in, 2 audio out, 3 control out.
    std::unique_ptr<QvExternalNodeObject> (*outside[4])() = {NewAudioInExternalNode, NewControlInExternalNode,
                                                              NewAudioOutExternalNode, NewControlOutExternalNode};
    for (int side = 0; side < 4; ++side) {
        auto pin = outside[side]();
        auto inner = InternalNodeForBlockSide(side);
        ASSERT_NE(inner, nullptr);
        pin->Register(Info(&block));
        ChangeStringInfo a, b;
        pin->AccessText(a);
        // The inner node is not registered, so its name has to come without a parent.
        inner->AccessText(b);
        EXPECT_EQ(a.text, b.text) << side;
        EXPECT_NE(pin->IsSink(), inner->IsSink()) << side;  // a block input is a source inside
        pin->Unregister();
    }
    EXPECT_EQ(InternalNodeForBlockSide(4), nullptr);
}

TEST_F(Nodes, SizesImagesAndAttachPoint) {
    auto pin = NewControlOutExternalNode();
    // The size in use has no say in the preferred size, which stays 12 by 12.
    pin->SetSize(40, 40);
    EXPECT_EQ(pin->GetPreferredSize(), (QvSize{12, 12}));
    EXPECT_EQ(pin->GetBitmap()->name, UpperPath(JoinBitmapPath(GetBitmapPath(), "wireov.bmp")));
    auto inner = NewAudioInInternalNode();
    // Twice as wide as its 14 by 14 bitmap; the channel number is drawn in the other half.
    EXPECT_EQ(inner->GetPreferredSize(), (QvSize{28, 14}));
    EXPECT_EQ(inner->GetBitmap()->name, UpperPath(JoinBitmapPath(GetBitmapPath(), "nodeoh.bmp")));
    EXPECT_EQ(QvInternalNodeObject::GetMaxBitmapSize(), (QvSize{14, 14}));

    pin->SetPosition(10, 20);
    pin->SetSize(12, 12);
    // The centre, with the right and bottom edges moved in by one: (10 + 22 - 1) / 2 = 15 and (20
    // + 32 - 1) / 2 = 25.
    EXPECT_EQ(pin->GetAttachPoint(), (QvPoint{15, 25}));
    pin->SetPosition(-10, -3);
    EXPECT_EQ(pin->GetAttachPoint(), (QvPoint{-4, 2}));  // (-10 + 2 - 1) / 2 towards zero
}

TEST_F(Nodes, PaintingUsesTheInkToPickTheRasterOperation) {
    auto inner = NewAudioInInternalNode();
    inner->SetPosition(100, 50);
    inner->SetChannel(7);
    QvRecordingDC dc;
    PaintInfo info;
    info.dc = &dc;
    info.ink = kQvBlack;
    inner->Paint(info);
    ASSERT_EQ(dc.ops.size(), 2u);
    EXPECT_EQ(dc.ops[0].kind, QvDrawOp::DrawImage);
    // ANDing leaves the background where the picture is white and puts down its black parts as
    // black, which goes with dark ink.
    EXPECT_EQ(dc.ops[0].rop, kRopSrcAnd);
    EXPECT_EQ(dc.ops[0].points.at(0), (QvPoint{100, 50}));
    EXPECT_EQ(dc.ops[1].text, "7");
    EXPECT_EQ(dc.ops[1].color, kQvBlack);
    EXPECT_EQ(dc.ops[1].back, kQvNoBackground);

    dc.ops.clear();
    // For light ink the inverted picture is ORed onto the background: its white parts still leave
    // the background alone, but its black parts come out white. The external node paints its
    // picture and no channel number, hence a single operation.
    info.lightInk = true;
    info.ink = kQvWhite;
    NewAudioOutExternalNode()->Paint(info);
    ASSERT_EQ(dc.ops.size(), 1u);
    EXPECT_EQ(dc.ops[0].rop, kRopMergePaint);
}

TEST_F(Nodes, ChannelTextRectangleBySide) {
    const struct {
        std::unique_ptr<QvInternalNodeObject> (*make)();
        QvRect bounds;
        QvRect text;
    } cases[] = {
        {NewAudioInInternalNode, {0, 0, 28, 14}, {17, 3, 21, 14}},     // left: {cx+3, cy-h/2, (cx+r)/2, b}
        {NewAudioOutInternalNode, {0, 0, 28, 14}, {3, 3, 7, 14}},      // right: {l+3, cy-h/2, (l+cx)/2, b}
        {NewControlInInternalNode, {0, 0, 14, 28}, {0, 17, 14, 28}},   // top: {l, cy+3, r, b}
        {NewControlOutInternalNode, {0, 0, 14, 28}, {0, 3, 14, 28}},   // bottom: {l, t+3, r, b}
    };
    for (const auto &c : cases) {
        auto node = c.make();
        node->SetPosition(c.bounds.left, c.bounds.top);
        node->SetSize(c.bounds.Width(), c.bounds.Height());
        // The argument is the text height. In the left case the centre is (14, 7), so the left
        // edge is 14 + 3 = 17, the top 7 - 8 / 2 = 3 and the right edge (14 + 28) / 2 = 21. The
        // centre here is (l + r) / 2 = 14, whereas the attach point of the same node would be at
        // (28 - 1) / 2 = 13.
        EXPECT_EQ(node->ChannelTextRect(8), c.text) << node->GetNodeType();
    }
}

TEST_F(Nodes, ASinkTakesOneWireASourceAny) {
    auto sink = NewAudioInInternalNode();
    auto source = NewAudioOutInternalNode();
    sink->SetNodeId(3);
    source->SetNodeId(4);
    sink->Register(Info());
    source->Register(Info());
    EXPECT_TRUE(sink->Query(QueryCanAcceptWire));
    TestWire wire;
    wire.start = 4;
    wire.end = 3;
    // Registering enters the wire under both node ids, and the nodes see it through the table: the
    // sink has its one wire and declines another, while the source still accepts.
    wire.Register(Info());
    EXPECT_FALSE(sink->Query(QueryCanAcceptWire));
    EXPECT_TRUE(source->Query(QueryCanAcceptWire));
    wire.Unregister();
    EXPECT_TRUE(sink->Query(QueryCanAcceptWire));
    sink->Unregister();
    source->Unregister();
}

TEST_F(Nodes, AMovedNodeTellsEachOfItsWires) {
    auto node = NewAudioOutInternalNode();
    node->SetNodeId(9);
    node->SetSize(28, 14);
    node->Register(Info());
    MoveLog wires[3];
    // Entered by hand as referrers of node 9, which is where the node looks for its wires.
    for (MoveLog &w : wires)
        table.AddReferrer(IdNode, 9, &w);
    node->Move(MoveInfo{MoveInfo::Absolute, 100, 40});
    for (MoveLog &w : wires) {
        // One message for each wire, sent after the node itself has moved, so it carries the new
        // attach point: x = 100 + 27 / 2 = 113 and y = (40 + 54 - 1) / 2 = 46.
        ASSERT_EQ(w.moves.size(), 1u);
        EXPECT_EQ(w.moves[0].mode, MoveInfo::EndNodeMoved);
        EXPECT_EQ(w.moves[0].nodeId, 9u);
        EXPECT_EQ((QvPoint{w.moves[0].x, w.moves[0].y}), node->GetAttachPoint());
        EXPECT_EQ(w.moves[0].x, 100 + (28 - 1) / 2);
        table.RemoveReferrer(IdNode, 9, &w);
    }
    node->Unregister();
}

TEST_F(Nodes, RegistrationEntersTheIdsOfEachKind) {
    StubBlock block;
    auto pin = NewAudioInExternalNode();
    pin->SetNodeId(11);
    pin->SetLinkedId(70);
    pin->SetGroupId(3);
    auto inner = NewAudioOutInternalNode();
    inner->SetNodeId(12);
    inner->SetLinkedId(70);
    auto unlinked = NewAudioOutInternalNode();
    unlinked->SetNodeId(13);
    // The pin owns linked id 70 and is entered as its member, while the inner node only refers to
    // it. This pairing ties a pin to the node that stands for it inside, and it is why one
    // referrer is counted below.
    pin->Register(Info(&block));
    inner->Register(Info());
    unlinked->Register(Info());
    EXPECT_EQ(pin->GetParentObject(), &block);
    EXPECT_EQ(table.FindMember(IdNode, 11), pin.get());
    EXPECT_EQ(table.FindMember(IdExternalNode, 70), pin.get());
    EXPECT_EQ(table.FindMember(IdGroup, 3), pin.get());
    EXPECT_EQ(table.FindMember(IdNode, 12), inner.get());
    ObjectList refs;
    EXPECT_EQ(table.GetReferrers(IdExternalNode, 70, refs), 1);
    EXPECT_FALSE(table.HasReferrers(IdExternalNode, 0));  // a zero link is not entered

    // Showing the pin hands its channel to the node inside.
    pin->SetChannel(4);
    pin->Show();
    EXPECT_EQ(inner->GetChannel(), 4);

    pin->Unregister();
    inner->Unregister();
    unlinked->Unregister();
    EXPECT_EQ(pin->GetParentObject(), nullptr);
    // With the three nodes out of the table no id of these kinds may remain; an empty kind answers
    // 0.
    for (int32_t kind : {IdNode, IdExternalNode, IdGroup})
        EXPECT_EQ(table.GetHighestId(kind), 0u) << kind;
}

TEST_F(Nodes, ChangeIdTakesOnlyTheMatchingRole) {
    auto pin = NewAudioInExternalNode();
    pin->SetNodeId(1);
    pin->SetLinkedId(2);
    // The pin owns its linked id and follows an Owned change; an internal node refers to it and
    // follows a Referred one. A change in the other role is ignored, so renumbering a linked pair
    // takes both.
    pin->ChangeId(ChangeIdInfo{IdExternalNode, ChangeIdInfo::Referred, 2, 9});
    EXPECT_EQ(pin->GetLinkedId(), 2u);
    pin->ChangeId(ChangeIdInfo{IdExternalNode, ChangeIdInfo::Owned, 2, 9});
    EXPECT_EQ(pin->GetLinkedId(), 9u);
    pin->ChangeId(ChangeIdInfo{IdNode, ChangeIdInfo::Owned, 1, 8});
    EXPECT_EQ(pin->GetNodeId(), 8u);
    auto inner = NewAudioOutInternalNode();
    inner->SetLinkedId(2);
    inner->ChangeId(ChangeIdInfo{IdExternalNode, ChangeIdInfo::Owned, 2, 9});
    EXPECT_EQ(inner->GetLinkedId(), 2u);
    inner->ChangeId(ChangeIdInfo{IdExternalNode, ChangeIdInfo::Referred, 2, 9});
    EXPECT_EQ(inner->GetLinkedId(), 9u);
    EXPECT_EQ(inner->GetId(IdExternalNode), 9u);
}

TEST_F(Nodes, QuestionsByClass) {
    auto pin = NewAudioInExternalNode();
    auto inner = NewControlOutInternalNode();
    const struct {
        int32_t code;
        bool pin, inner;
    } cases[] = {
        {QueryIsEditable, false, true}, {QueryCanEditProperties, false, false}, {QueryCanDelete, false, false},
        {QueryCanCopy, false, false},   {QueryIsNode, true, true},              {QueryIsExternalNode, true, false},
        {QueryIsInternalNode, false, true}, {QueryIsSinkNode, true, false},     {QueryIsSourceNode, false, true},
        {QueryIsAudioNode, true, false}, {QueryIsControlNode, false, true},     {QueryIsWire, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pin->Query(c.code), c.pin) << c.code;
        EXPECT_EQ(inner->Query(c.code), c.inner) << c.code;
    }
    int32_t channel = 0x12345;
    // The channel has 16 bits, so 0x12345 is cut to 0x2345. The pointer carries the value in here
    // and out for QueryChannel, which is why the variable is zeroed in between.
    EXPECT_TRUE(inner->QueryValue(QuerySetChannel, &channel));
    EXPECT_EQ(inner->GetChannel(), 0x2345);
    channel = 0;
    EXPECT_TRUE(inner->QueryValue(QueryChannel, &channel));
    EXPECT_EQ(channel, 0x2345);
}

// ---- Trace steps ----

class NodeTrace : public Nodes {
protected:
    // Runs a single trace step: at is where the trace stands, from is where it came from. The
    // answer is in state, nextobject and visited. As the record is new for each call, repeated
    // steps on one node do not count as a loop.
    TraceWireInfo Step(QvObject &at, QvObject *from) {
        TraceWireInfo info;
        info.state = TraceWireInfo::stateworking;
        info.currobject = &at;
        info.lastobject = from;
        at.Trace(info);
        return info;
    }
    // Wires ending at a node id, as the table sees them.
    void Wires(uint32_t nodeId, std::initializer_list<QvObject *> wires) {
        for (QvObject *w : wires)
            table.AddReferrer(IdNode, nodeId, w);
    }
    // A stub says yes to the codes listed and no to others, and a step tells from the last
    // object's answers which way the trace is going. label says yes to none, so a trace that comes
    // from it cannot be followed.
    StubBlock algorithm{{QueryIsAlgorithm, QueryIsParentWithNodes}};
    StubBlock virtualSet{{QueryIsVirtualSet, QueryIsParentWithNodes}};
    StubBlock block{{QueryIsParentWithNodes}};
    StubBlock wireA{{QueryIsWire}}, wireB{{QueryIsWire}};
    StubBlock label;
};

TEST_F(NodeTrace, ExternalNode) {
    auto pin = NewAudioOutExternalNode();
    pin->SetNodeId(5);
    pin->SetLinkedId(40);
    pin->Register(Info(&block));
    auto inner = NewAudioInInternalNode();
    inner->SetLinkedId(40);
    inner->Register(Info());
    const int32_t working = TraceWireInfo::stateworking;

    // Leaving the block: the one wire at the node goes on, none or two end the trace.
    TraceWireInfo t = Step(*pin, &algorithm);
    EXPECT_EQ(t.state, TraceWireInfo::StateUnconnected);
    Wires(5, {&wireA});
    // Each of these as the last object means that the signal is coming out of the block.
    for (QvObject *from : ObjectList{&algorithm, &virtualSet, inner.get()}) {
        t = Step(*pin, from);
        EXPECT_EQ(t.state, working);
        EXPECT_EQ(t.nextobject, &wireA);
        EXPECT_EQ(t.visited, ObjectList{pin.get()});
    }
    Wires(5, {&wireB});
    EXPECT_EQ(Step(*pin, &algorithm).state, TraceWireInfo::StateAmbiguous);

    // Entering a plain block: the internal node standing for the pin.
    t = Step(*pin, &wireA);
    EXPECT_EQ(t.state, working);
    // Found by linked id 40, to which the inner node refers. A twin with the same link makes the
    // choice ambiguous, and with both unregistered there is nowhere to go.
    EXPECT_EQ(t.nextobject, inner.get());
    auto twin = NewAudioInInternalNode();
    twin->SetLinkedId(40);
    twin->Register(Info());
    EXPECT_EQ(Step(*pin, &wireA).state, TraceWireInfo::StateAmbiguous);
    twin->Unregister();
    inner->Unregister();
    EXPECT_EQ(Step(*pin, &wireA).state, TraceWireInfo::StateUnconnected);

    EXPECT_EQ(Step(*pin, &label).state, TraceWireInfo::StateUnfollowable);

    // Met twice by one trace: a loop.
    t = Step(*pin, &algorithm);
    // The record still lists the pin as visited from the step before. That step ended ambiguous,
    // since node 5 now has two wires, so the state is put back to working before the trace goes
    // on.
    t.state = working;
    t.lastobject = &wireA;
    pin->Trace(t);
    EXPECT_EQ(t.state, TraceWireInfo::StateLoop);
    pin->Unregister();

    // Entering an algorithm or a virtual set: the block itself goes on.
    for (StubBlock *parent : {&algorithm, &virtualSet}) {
        // The same pin under another parent: the block's answers about itself decide whether the
        // trace goes inside or carries on with the block.
        pin->Register(Info(parent));
        t = Step(*pin, &wireA);
        EXPECT_EQ(t.state, working);
        EXPECT_EQ(t.nextobject, parent);
        pin->Unregister();
    }
    for (QvObject *w : {&wireA, &wireB})
        table.RemoveReferrer(IdNode, 5, w);
}

TEST_F(NodeTrace, InternalNode) {
    QvView *child = reinterpret_cast<QvView *>(&block);  // only its address is used
    auto inner = NewAudioOutInternalNode();
    inner->SetNodeId(6);
    inner->SetLinkedId(41);
    // Registered with a view but no parent object; the host is later asked for an owner under that
    // view.
    inner->Register(Info(nullptr, child));
    auto pin = NewAudioInExternalNode();
    pin->SetLinkedId(41);
    pin->Register(Info(&block));

    // Entering the child view: the one wire at the node.
    EXPECT_EQ(Step(*inner, pin.get()).state, TraceWireInfo::StateUnconnected);
    Wires(6, {&wireA});
    for (QvObject *from : ObjectList{pin.get(), &virtualSet}) {
        TraceWireInfo t = Step(*inner, from);
        EXPECT_EQ(t.state, TraceWireInfo::stateworking);
        EXPECT_EQ(t.nextobject, &wireA);
    }
    Wires(6, {&wireB});
    EXPECT_EQ(Step(*inner, pin.get()).state, TraceWireInfo::StateAmbiguous);

    // Leaving it: the block's pin, or the virtual set that owns the view.
    TraceWireInfo t = Step(*inner, &wireA);
    EXPECT_EQ(t.nextobject, pin.get());
    // Once the host names an owner for the view, the virtual set comes before the pin, which is
    // still registered under link 41. With the owner cleared and the pin unregistered, no way out
    // is left.
    host.owners[child] = &virtualSet;
    t = Step(*inner, &wireA);
    EXPECT_EQ(t.nextobject, &virtualSet);
    host.owners.clear();
    pin->Unregister();
    EXPECT_EQ(Step(*inner, &wireA).state, TraceWireInfo::StateUnconnected);
    EXPECT_EQ(Step(*inner, &label).state, TraceWireInfo::StateUnfollowable);

    // No loop test: met again, it is simply visited again.
    t = Step(*inner, &virtualSet);
    // The visited list is kept and the state put back, as for the external node. Here the second
    // visit is simply added, and the trace ends ambiguous only because node 6 has two wires.
    t.state = TraceWireInfo::stateworking;
    inner->Trace(t);
    EXPECT_EQ(t.visited, (ObjectList{inner.get(), inner.get()}));
    EXPECT_EQ(t.state, TraceWireInfo::StateAmbiguous);
    inner->Unregister();
    // Wires put these into the table by hand, so they have to be taken out the same way.
    for (QvObject *w : {&wireA, &wireB})
        table.RemoveReferrer(IdNode, 6, w);
}

}  // namespace
