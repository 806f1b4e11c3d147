// Wire mode through the view's mouse entry points, with real blocks, pins and wires in a
// configuration: where the direction is chosen, which pins pair with which, and what the status
// line and the undo list say afterwards.
#include <utility>

#include "document/objalg.h"
#include "document/objwire.h"
#include "document/objxnode.h"
#include "shell/editor/viewwire.h"
#include "tests/shell/modefixture.h"

namespace {

enum Side { Left = QvParentWithNodesObject::Left, Top = QvParentWithNodesObject::Top,
            Right = QvParentWithNodesObject::Right, Bottom = QvParentWithNodesObject::Bottom };

class WireMode : public EditorModeTest {
protected:
    // A block at (x, y) with its pins numbered from 100 on. Shown, it takes the size its pins
    // need (12 units a pin).
    QvAlgorithmObject *Block(int32_t x, int32_t y, int left, int top, int right, int bottom) {
        auto b = std::make_unique<QvAlgorithmObject>();
        b->SetPosition(x, y);
        b->SetAlgId(++algIds);
        b->SetNodeCount(Left, left);
        b->SetNodeCount(Top, top);
        b->SetNodeCount(Right, right);
        b->SetNodeCount(Bottom, bottom);
        b->RectifyNodes();
        for (int side = 0; side < 4; ++side)
            for (const auto &n : b->GetNodes(side))
                n->SetNodeId(++nodeIds);
        QvAlgorithmObject *raw = b.get();
        view.AppendObject(std::move(b));
        return raw;
    }
    static QvObject *Pin(QvAlgorithmObject *b, int side, int k) { return b->GetNodes(side)[size_t(k)].get(); }
    static uint32_t Id(QvAlgorithmObject *b, int side, int k) { return Pin(b, side, k)->GetId(IdNode); }
    static QvPoint Centre(QvObject *o) {
        QvRect r = o->GetBounds();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Press at a point, move on by way of another (the midpoint unless told), release at the
    // end; Shift as given during the moves.
    void Drag(QvPoint from, QvPoint to, bool withShift = false, const QvPoint *via = nullptr) {
        view.MouseMove(from.x, from.y);
        view.MouseDown(from.x, from.y);
        modes.shift = withShift;
        QvPoint mid = via ? *via : QvPoint{(from.x + to.x) / 2, (from.y + to.y) / 2};
        view.MouseMove(mid.x, mid.y);
        view.MouseMove(to.x, to.y);
        view.MouseUp(to.x, to.y);
        modes.shift = false;
    }
    using Pair = std::pair<uint32_t, uint32_t>;
    std::vector<Pair> Wires() {
        std::vector<Pair> out;
        for (const auto &o : view.Objects())
            if (auto *w = dynamic_cast<QvWireObject *>(o.get()))
                out.push_back({w->GetStartId(), w->GetEndId()});
        return out;
    }
    WireModeData *Data() { return WireModeHandler::GetWireData(view); }

    uint32_t algIds = 0, nodeIds = 99;
};

TEST_F(WireMode, TheDirectionIsChosenPastTwentyFourUnitsAndATieIsVertical) {
    // Every class of pin on one block; and blocks with only audio outputs or only audio inputs.
    // They are small, so that each move below leaves the block and meets no pin that fits.
    QvAlgorithmObject *all = Block(100, 100, 1, 1, 1, 1);
    QvAlgorithmObject *outs = Block(300, 100, 0, 0, 2, 0);
    QvAlgorithmObject *ins = Block(500, 100, 2, 0, 0, 0);
    Start(MODE_WIRE);
    struct Case {
        QvAlgorithmObject *block;
        int32_t dx, dy;
        int32_t wiringfrom;
    } cases[] = {
        {all, 24, 24, WireModeData::uncommitted}, {all, -24, 0, WireModeData::uncommitted},
        {all, 25, 0, WireModeData::FromAudioSources}, {all, -25, 3, WireModeData::FromAudioSinks},
        {all, 0, 25, WireModeData::FromControlSources}, {all, 10, -25, WireModeData::FromControlSinks},
        {all, 30, 30, WireModeData::FromControlSources}, {all, -30, -30, WireModeData::FromControlSinks},
        // No control output: audio outputs come first, then audio inputs.
        {outs, 30, 30, WireModeData::FromAudioSources}, {ins, 0, 40, WireModeData::FromAudioSinks},
    };
    for (const Case &c : cases) {
        QvRect b = c.block->GetBounds();
        QvPoint at{b.left + 2, b.top + 2};  // on the block, clear of its pins
        view.MouseMove(at.x, at.y);
        view.MouseDown(at.x, at.y);
        ASSERT_NE(Data(), nullptr);
        size_t starts = Data()->sourcelist.size();
        view.MouseMove(at.x + c.dx, at.y + c.dy);
        EXPECT_EQ(Data()->wiringfrom, c.wiringfrom) << c.dx << "," << c.dy;
        if (c.wiringfrom == WireModeData::uncommitted) {
            EXPECT_TRUE(Data()->lines.empty());
            EXPECT_EQ(Data()->sourcelist.size(), starts);
        } else {
            // Nothing under the pointer: one line from each kept pin's centre to the pointer.
            ASSERT_FALSE(Data()->lines.empty());
            const CollLine &l = Data()->lines.front();
            EXPECT_EQ((QvPoint{l.fromX, l.fromY}), Centre(Data()->sourcelist.front()));
            EXPECT_EQ((QvPoint{l.toX, l.toY}), (QvPoint{at.x + c.dx, at.y + c.dy}));
            EXPECT_TRUE(Data()->drawn);
        }
        view.AbortGesture();
    }
    EXPECT_TRUE(Wires().empty());
}

TEST_F(WireMode, ThreeOutputsPairWithACellOfInputsTopToBottom) {
    QvAlgorithmObject *a = Block(100, 100, 0, 0, 3, 0);
    QvAlgorithmObject *b = Block(300, 100, 4, 0, 0, 0);
    QvAlgorithmObject *two = Block(300, 300, 2, 0, 0, 0);
    Start(MODE_WIRE);
    // Selected out of order: the pairing follows the pins' places, not the clicks.
    Click(Centre(Pin(a, Right, 2)), true);
    Click(Centre(Pin(a, Right, 0)), true);
    Click(Centre(Pin(a, Right, 1)), true);
    Drag(Centre(Pin(a, Right, 0)), Centre(Pin(b, Left, 0)));
    EXPECT_EQ(Wires(), (std::vector<Pair>{{Id(a, Right, 0), Id(b, Left, 0)},
                                          {Id(a, Right, 1), Id(b, Left, 1)},
                                          {Id(a, Right, 2), Id(b, Left, 2)}}));
    EXPECT_EQ(Pane1(), "3 wires connected");
    EXPECT_EQ(config.GetUndoCount(), 1u);
    std::string undo;
    config.GetUndoMenuText(undo);
    EXPECT_EQ(undo, "&Undo wiring \tCtrl+Z");

    // Onto the body of a block: its free inputs of the class, top to bottom. The outputs are
    // sources and take any number of wires; the first block's inputs are taken now.
    Click(Centre(Pin(a, Right, 0)), true);
    Click(Centre(Pin(a, Right, 1)), true);
    Click(Centre(Pin(a, Right, 2)), true);
    Drag(Centre(Pin(a, Right, 0)), Centre(two));
    std::vector<Pair> wires = Wires();
    ASSERT_EQ(wires.size(), 5u);
    EXPECT_EQ(wires[3], (Pair{Id(a, Right, 0), Id(two, Left, 0)}));
    EXPECT_EQ(wires[4], (Pair{Id(a, Right, 1), Id(two, Left, 1)}));
    EXPECT_EQ(Pane1(), "2 wires connected");

    // Undo takes both out and leaves Wire mode with nothing selected.
    config.Undo();
    EXPECT_EQ(Wires().size(), 3u);
    EXPECT_EQ(QvView::GetMode(), MODE_WIRE);
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_TRUE(Pin(two, Left, 0)->Query(QueryCanAcceptWire));
}

TEST_F(WireMode, TheBandReachesPinsFarBelowInTheSameColumn) {
    QvAlgorithmObject *a = Block(100, 100, 0, 0, 3, 0);
    QvAlgorithmObject *near = Block(300, 100, 1, 0, 0, 0);
    // An unrelated block 100,000 units further down, 20 units to the side: still lined up.
    QvAlgorithmObject *far = Block(320, 100100, 1, 0, 0, 0);
    // Beyond 24 units sideways: not.
    Block(340, 200, 1, 0, 0, 0);
    Start(MODE_WIRE);
    Click(Centre(Pin(a, Right, 0)), true);
    Click(Centre(Pin(a, Right, 1)), true);
    Click(Centre(Pin(a, Right, 2)), true);
    Drag(Centre(Pin(a, Right, 0)), Centre(Pin(near, Left, 0)));
    EXPECT_EQ(Wires(), (std::vector<Pair>{{Id(a, Right, 0), Id(near, Left, 0)},
                                          {Id(a, Right, 1), Id(far, Left, 0)}}));
    EXPECT_EQ(Pane1(), "2 wires connected");
}

TEST_F(WireMode, ShiftWiresEveryInputToTheTopOutputButNeverChangesWiringFromOutputs) {
    struct Case {
        bool shift;
        bool fromInputs;
        std::vector<std::pair<int, int>> pairs;  // start pin, target pin
        const char *status;
    } cases[] = {
        {false, true, {{0, 0}, {1, 1}, {2, 2}}, "3 wires connected"},
        {true, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "4 wires connected"},
        {true, false, {{0, 0}, {1, 1}, {2, 2}}, "3 wires connected"},
    };
    // Each case in a column of its own: a column of three outputs, four inputs to their right
    // and three more inputs further right.
    struct Blocks {
        QvAlgorithmObject *outputs, *inputs, *sinks;
    } blocks[3];
    for (int i = 0; i < 3; ++i)
        blocks[i] = {Block(100 + 1000 * i, 100, 0, 0, 3, 0), Block(300 + 1000 * i, 100, 4, 0, 0, 0),
                     Block(500 + 1000 * i, 100, 3, 0, 0, 0)};
    Start(MODE_WIRE);
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        const Blocks &b = blocks[i];
        SCOPED_TRACE(i);
        size_t before = Wires().size();
        view.ClearSelection();
        QvAlgorithmObject *from = c.fromInputs ? b.inputs : b.outputs;
        int side = c.fromInputs ? Left : Right;
        for (int k = 0; k < int(from->GetNodes(side).size()); ++k)
            Click(Centre(Pin(from, side, k)), true);
        QvObject *onto = c.fromInputs ? Pin(b.outputs, Right, 0) : Pin(b.sinks, Left, 0);
        Drag(Centre(Pin(from, side, 0)), Centre(onto), c.shift);
        // A shown wire keeps its source end first, whichever end the wiring started from.
        std::vector<Pair> expected;
        for (auto [s, t] : c.pairs)
            expected.push_back(c.fromInputs ? Pair{Id(b.outputs, Right, t), Id(from, side, s)}
                                            : Pair{Id(from, side, s), Id(b.sinks, Left, t)});
        std::vector<Pair> wires = Wires();
        EXPECT_EQ(std::vector<Pair>(wires.begin() + long(before), wires.end()), expected);
        EXPECT_EQ(Pane1(), c.status);
    }
}

TEST_F(WireMode, StatusTextsAndWhatEndsAWiringWithoutWires) {
    QvAlgorithmObject *a = Block(100, 100, 1, 0, 1, 0);
    QvAlgorithmObject *b = Block(300, 100, 1, 0, 0, 0);
    // A pin of no class at all (damaged data): it cannot be wired either way.
    BoxObject *odd = Add(view, "odd", {100, 300, 112, 312}, {QueryIsNode, QueryCanAcceptWire});
    Start(MODE_WIRE);

    // Released over empty space: no wire, no undo step.
    Drag(Centre(Pin(a, Right, 0)), {200, 400});
    EXPECT_EQ(Pane1(), "No wires connected");
    EXPECT_EQ(config.GetUndoCount(), 0u);

    // An output to an input of its own block is allowed.
    QvPoint away{Centre(Pin(a, Right, 0)).x + 40, Centre(Pin(a, Right, 0)).y};
    Drag(Centre(Pin(a, Right, 0)), Centre(Pin(a, Left, 0)), false, &away);
    EXPECT_EQ(Wires(), (std::vector<Pair>{{Id(a, Right, 0), Id(a, Left, 0)}}));
    EXPECT_EQ(Pane1(), "One wire connected");

    // A wired input starts nothing: the press only selects it.
    view.MouseMove(Centre(Pin(a, Left, 0)).x, Centre(Pin(a, Left, 0)).y);
    view.MouseDown(Centre(Pin(a, Left, 0)).x, Centre(Pin(a, Left, 0)).y);
    EXPECT_EQ(Data(), nullptr);
    EXPECT_FALSE(view.IsModeOperation());
    view.MouseUp(0, 0);

    // Escape during a drag: the lines go, no wire, no status text, nothing selected.
    status.panes.erase(kProgressPane);
    QvPoint p = Centre(Pin(a, Right, 0));
    view.MouseMove(p.x, p.y);
    view.MouseDown(p.x, p.y);
    size_t before = window->dc.ops.size();
    view.MouseMove(p.x + 100, p.y + 5);
    ASSERT_NE(Data(), nullptr);
    EXPECT_TRUE(Data()->drawn);
    size_t drawn = window->dc.ops.size() - before;
    EXPECT_EQ(drawn, 1u);
    // A repaint draws the lines again into its own context and leaves them standing.
    QvRecordingDC repaint;
    view.DrawFeedback(repaint);
    EXPECT_EQ(repaint.ops.size(), 1u);
    EXPECT_TRUE(Data()->drawn);
    view.AbortGesture();
    EXPECT_EQ(window->dc.ops.size(), before + 2 * drawn);  // drawn again over itself: erased
    EXPECT_EQ(Data(), nullptr);
    EXPECT_EQ(Pane1(), "(unset)");
    EXPECT_TRUE(view.GetSelection().empty());
    view.MouseUp(0, 0);

    // The pin of no class ends its wiring at the commit as if cancelled, with a status text.
    view.MouseMove(106, 306);
    view.MouseDown(106, 306);
    ASSERT_NE(Data(), nullptr);
    view.MouseMove(106 + 40, 306);
    EXPECT_EQ(Data(), nullptr);
    EXPECT_FALSE(view.IsModeOperation());
    EXPECT_EQ(Pane1(), "No wires connected");
    view.MouseMove(Centre(Pin(b, Left, 0)).x, Centre(Pin(b, Left, 0)).y);
    view.MouseUp(Centre(Pin(b, Left, 0)).x, Centre(Pin(b, Left, 0)).y);
    EXPECT_EQ(Wires().size(), 1u);
    (void)odd;
}

// Opens on a double-click in Wire mode as a block opens its inside view.
class OpeningBlock : public BoxObject {
public:
    OpeningBlock() : BoxObject("block", {400, 400, 460, 460}, {QueryIsParentWithNodes, QueryOpensInEditMode}) {}
    void Gesture(const GestureInfo &info) override { kinds.push_back(info.kind); }
    std::vector<int32_t> kinds;
};

TEST_F(WireMode, ADoubleClickOpensTheSelectedBlock) {
    auto owned = std::make_unique<OpeningBlock>();
    OpeningBlock *block = owned.get();
    view.AppendObject(std::move(owned));
    Start(MODE_WIRE);
    view.MouseMove(430, 430);
    view.MouseDown(430, 430);  // no pin to wire from: only selects
    view.MouseUp(430, 430);
    view.MouseDoubleClick(430, 430);
    EXPECT_EQ(block->kinds, std::vector<int32_t>{GestureInfo::EditDoubleClick});
}

}  // namespace
