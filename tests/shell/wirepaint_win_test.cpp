// A wire from a block's output to its own input, made in Wire mode by a drag as a designer makes
// it, painted through GDI: it shows around the block, not only under it.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/objalg.h"
#include "document/objwire.h"
#include "document/objxnode.h"
#include "tests/shell/modefixture.h"
#include "tests/support/surface_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

enum Side { Left = QvParentWithNodesObject::Left, Right = QvParentWithNodesObject::Right };

class FeedbackWire : public EditorModeTest {
protected:
    QvAlgorithmObject *Block(int32_t x, int32_t y) {
        auto b = std::make_unique<QvAlgorithmObject>();
        b->SetPosition(x, y);
        b->SetAlgId(1);
        // A named block as the samples dress theirs, wider than its pins.
        b->SetFlags(QvPrettyObject::FlagText | QvPrettyObject::FlagBlock | QvPrettyObject::FlagFixedSize);
        b->SetLabel("Delay");
        b->SetFont(1);
        b->SetFixedSize(72, 48);
        b->SetNodeCount(Left, 1);
        b->SetNodeCount(Right, 1);
        b->RectifyNodes();
        uint32_t id = 100;
        for (int side : {Left, Right})
            for (const auto &n : b->GetNodes(side))
                n->SetNodeId(++id);
        QvAlgorithmObject *raw = b.get();
        view.AppendObject(std::move(b));
        return raw;
    }
    static QvPoint Centre(const QvRect &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    int WireCount() {
        return static_cast<int>(std::count_if(view.Objects().begin(), view.Objects().end(), [](const auto &o) {
            return dynamic_cast<QvWireObject *>(o.get()) != nullptr;
        }));
    }
};

TEST_F(FeedbackWire, OutputToItsOwnInputIsDrawnAroundTheBlock) {
    QvAlgorithmObject *block = Block(100, 100);
    Start(MODE_WIRE);
    const QvRect out = block->GetNodes(Right)[0]->GetBounds(), in = block->GetNodes(Left)[0]->GetBounds();
    // The block and its pins, which stand on its sides.
    QvRect area = block->GetBounds();
    for (const QvRect &pin : {out, in})
        area = {std::min(area.left, pin.left), std::min(area.top, pin.top), std::max(area.right, pin.right),
                std::max(area.bottom, pin.bottom)};

    // Pressed on the output, out to the right to choose the direction, released on the input.
    const QvPoint from = Centre(out), to = Centre(in), away{from.x + 40, from.y};
    view.MouseMove(from.x, from.y);
    view.MouseDown(from.x, from.y);
    view.MouseMove(away.x, away.y);
    view.MouseMove(to.x, to.y);
    view.MouseUp(to.x, to.y);
    ASSERT_EQ(WireCount(), 1);
    EXPECT_EQ(Pane1(), "One wire connected");

    Surface s(400, 400, 0x00FFFFFF);
    {
        QvGdiDC dc(s.dc);
        view.Paint(dc, nullptr, 0, 0, s.width, s.height);
    }
    s.Save("feedback_wire.bmp");
    const uint32_t background = Shown(view.GetBackgroundColor());
    // Drawn pixels outside the block and its pins: to its right, left and below.
    int right = 0, left = 0, below = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (s.At(x, y) == background)
                continue;
            if (x >= area.right)
                ++right;
            else if (x < area.left)
                ++left;
            else if (y >= area.bottom)
                ++below;
        }
    EXPECT_GT(right, 0) << "no wire leaves the output";
    EXPECT_GT(left, 0) << "no wire enters the input";
    EXPECT_GE(below, area.right - area.left) << "no wire passes below the block";
}

}  // namespace
