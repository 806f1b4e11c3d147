// The internal nodes of a block's inside view against the block's pins.
#include <gtest/gtest.h>

#include "document/objwire.h"
#include "document/undo.h"
#include "shell/view/viewnode.h"
#include "tests/document/nodefixture.h"

namespace {

// Gives RectifyNodesOnGrid pins for up to four sides and checks which internal nodes the view then
// holds, in what order, where they stand and which pin each is linked to. Pins fills the fixture's
// lists, Info packs their counts and addresses, Run applies them to the one inside view and Nodes
// reads the outcome back. Lists and view last for the whole test, so a second Run meets the nodes
// the first one left. Cell width and height differ, so swapped axes would show in the expected
// points.
constexpr int32_t W = 10, H = 12;

class InsideNodes : public ObjectClasses {
protected:
    // A pin of a side with its external-node id.
    void Pins(int side, std::initializer_list<uint32_t> ids) {
        for (uint32_t id : ids) {
            // The side index also picks the slot in counts and lists: 0 audio in, 1 control in, 2
            // audio out, 3 control out.
            std::unique_ptr<QvExternalNodeObject> pin =
                side == 0 ? NewAudioInExternalNode()
                : side == 1 ? NewControlInExternalNode()
                : side == 2 ? NewAudioOutExternalNode()
                            : NewControlOutExternalNode();
            pin->SetLinkedId(id);
            // Pins are appended, so a later call for the same side adds to the earlier ones.
            pins[side].push_back(std::move(pin));
        }
    }
    RectifyNodeInfo Info(int32_t mode = RectifyNodeInfo::Hierarchical) {
        RectifyNodeInfo info;
        info.mode = mode;
        info.view = &inside;
        for (int side = 0; side < 4; ++side) {
            // The count is taken now, so Info has to be called again after Pins adds to a side.
            info.counts[side] = static_cast<int32_t>(pins[side].size());
            info.lists[side] = mode == RectifyNodeInfo::Hierarchical ? &pins[side] : nullptr;
        }
        return info;
    }
    void Run(const RectifyNodeInfo &info) { RectifyNodesOnGrid(inside, info, W, H); }
    // The internal nodes: their top-left corner and reference, in list order.
    struct Node {
        QvPoint at;
        uint32_t ref;
        uint16_t type;
        friend bool operator==(const Node &a, const Node &b) {
            return a.at == b.at && a.ref == b.ref && a.type == b.type;
        }
    };
    std::vector<Node> Nodes() {
        std::vector<Node> out;
        for (const auto &o : inside.Objects())
            if (auto *n = dynamic_cast<QvInternalNodeObject *>(o.get()))
                out.push_back({{n->GetBounds().left, n->GetBounds().top}, n->GetLinkedId(), n->GetNodeType()});
        return out;
    }
    QvInternalNodeObject *Add(std::unique_ptr<QvInternalNodeObject> n, int32_t x, int32_t y, uint32_t ref,
                              uint32_t nodeId = 0) {
        n->Move(MoveInfo{MoveInfo::Absolute, x, y});
        n->SetLinkedId(ref);
        n->SetNodeId(nodeId);
        // Taken before the view becomes the owner, and valid only while the view keeps the node.
        QvInternalNodeObject *raw = n.get();
        inside.AppendObject(std::move(n));
        return raw;
    }

    NodeList pins[4];
    QvView inside;
};

constexpr uint16_t kAudioSource = 73, kControlSource = 138, kAudioSink = 21;

TEST_F(InsideNodes, NewPartnersStandWhereTheTableSays) {
    Pins(0, {1, 2});
    Pins(2, {3});
    Run(Info());
    EXPECT_EQ(Nodes(), (std::vector<Node>{{{0, 2 * H}, 1, kAudioSource},
                                          {{0, 3 * H}, 2, kAudioSource},
                                          {{3 * W, 2 * H}, 3, kAudioSink}}));

}

TEST_F(InsideNodes, ControlInputsMakeARowAndMoveTheSinksColumn) {
    Pins(0, {1, 2});
    Pins(1, {4, 5, 6, 7});
    Pins(2, {3});
    Run(Info());
    std::vector<Node> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 7u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(nodes[2 + i], (Node{{(2 + i) * W, 0}, static_cast<uint32_t>(4 + i), kControlSource}));
    // The four control inputs fill columns 2 to 5 of row 0, so the sinks' column moves from 3 to
    // 7, x = 70 instead of 30.
    EXPECT_EQ(nodes[6], (Node{{7 * W, 2 * H}, 3, kAudioSink}));
}

TEST_F(InsideNodes, ASecondRunChangesNothingAndMovedNodesKeepTheirPlaces) {
    Pins(0, {1, 2});
    Run(Info());
    // The designer moves the second source; a third pin is placed one step after it.
    inside.Objects()[1]->Move(MoveInfo{MoveInfo::Absolute, 40, 80});
    Run(Info());
    EXPECT_EQ(Nodes(), (std::vector<Node>{{{0, 2 * H}, 1, kAudioSource}, {{40, 80}, 2, kAudioSource}}));
    Pins(0, {9});
    Run(Info());
    // The new place is counted from where the last source stands now, (40, 92), and not from the
    // third row of the first column, (0, 48).
    EXPECT_EQ(Nodes().back(), (Node{{40, 80 + H}, 9, kAudioSource}));
}

TEST_F(InsideNodes, AnUnmatchedNodeIsRelinkedAndKeepsItsPlace) {
    // Reference 77 belongs to no pin, so this node is free to be taken over by pin 5.
    Add(NewAudioOutInternalNode(), 50, 60, 77);
    Pins(0, {5});
    Run(Info());
    EXPECT_EQ(Nodes(), (std::vector<Node>{{{50, 60}, 5, kAudioSource}}));
}

TEST_F(InsideNodes, SpareNodesGoWithTheirWiresAndTheUndoStepsOnThem) {
    Pins(0, {1, 2});
    Add(NewAudioOutInternalNode(), 0, 2 * H, 1, 101);
    Add(NewAudioOutInternalNode(), 0, 3 * H, 2, 102);
    QvInternalNodeObject *third = Add(NewAudioOutInternalNode(), 0, 4 * H, 3, 103);
    // Wires name nodes by node id, not by reference: this one starts at the spare node 103 and
    // goes with it, while the one from 101 stays.
    inside.AppendObject(std::make_unique<QvWireObject>(103, 200));
    inside.AppendObject(std::make_unique<QvWireObject>(101, 201));
    UndoList undo;
    // The step points at the third node, so it may not outlive that node in the list.
    undo.Add(std::make_unique<UndoInsertObject>(&inside, ObjectList{third}, "move", MODE_EDIT), 10);
    Run(Info());
    EXPECT_EQ(Nodes(), (std::vector<Node>{{{0, 2 * H}, 1, kAudioSource}, {{0, 3 * H}, 2, kAudioSource}}));
    int wires = 0;
    for (const auto &o : inside.Objects())
        wires += o->Query(QueryIsWire) ? 1 : 0;
    EXPECT_EQ(wires, 1);
    EXPECT_TRUE(undo.IsEmpty());
}

TEST_F(InsideNodes, AVirtualSetMatchesByChannel) {
    RectifyNodeInfo info = Info(RectifyNodeInfo::VirtualSet);
    // A virtual set has no pin lists, only counts, which are therefore set by hand.
    info.counts[0] = 1;
    info.counts[2] = 1;
    Run(info);
    std::vector<Node> nodes = Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].at, (QvPoint{0, 2 * H}));
    EXPECT_EQ(nodes[1].at, (QvPoint{3 * W, 2 * H}));
    int32_t channel = 0;
    inside.Objects()[0]->QueryValue(QueryChannel, &channel);
    EXPECT_EQ(channel, 1);
    // Two channels: the first keeps its place, the second follows it.
    info.counts[0] = 2;
    Run(info);
    // One row below the first source, 24 + 12 = 36. It is last in the list because it was appended
    // after the sink, which stays at index 1.
    EXPECT_EQ(Nodes().back().at, (QvPoint{0, 3 * H}));
    EXPECT_EQ(FindInternalSinkNode(inside, 1, false), inside.Objects()[1].get());
    EXPECT_EQ(FindInternalSinkNode(inside, 1, true), nullptr);
}

TEST_F(InsideNodes, ATopLevelViewIsInsideNoView) {
    QvView other;
    EXPECT_FALSE(IsInside(inside, &other));
    EXPECT_FALSE(IsInside(inside, &inside));
    EXPECT_EQ(inside.GetOwnerObject(), nullptr);
}

TEST(CollectableLong, ComparesWithoutOverflowAndHashesAsSpecified) {
    // Subtracting would wrap here: INT32_MIN - INT32_MAX comes out as 1 and would order the two
    // the wrong way round.
    EXPECT_LT(CollectableLong::Compare({INT32_MIN}, {INT32_MAX}), 0);
    EXPECT_GT(CollectableLong::Compare({INT32_MAX}, {-1}), 0);
    EXPECT_EQ(CollectableLong::Compare({7}, {7}), 0);
    EXPECT_EQ((CollectableLong{0x12345678}.Hash()), 0x12345678u ^ 0x1234u);
    // The shift by 16 keeps the sign: -65536 becomes -1, and the hash is 0x0000FFFF. Shifting in
    // zeros would give 0xFFFFFFFF.
    EXPECT_EQ((CollectableLong{-65536}.Hash()), static_cast<uint32_t>(-1 ^ -65536));
}

}  // namespace
