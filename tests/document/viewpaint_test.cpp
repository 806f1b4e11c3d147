// Painting a view into a recording context: background, grid dots, layer order, the paint
// record, printing, the outline of an operation in progress, the extent and the forwarding.
#include "tests/document/viewfixture.h"

#include "document/docsettings.h"

namespace {

class ViewPaint : public ViewTest {
protected:
    // Each dot as the one-pixel rectangle it covers.
    std::vector<QvRect> Dots() const {
        std::vector<QvRect> dots;
        for (const QvDrawOp &op : dc.ops)
            if (op.kind == QvDrawOp::SetPixels)
                for (QvPoint p : op.points)
                    dots.push_back({p.x, p.y, p.x + 1, p.y + 1});
        return dots;
    }
    QvRecordingDC dc;
    QvView view;
};

TEST_F(ViewPaint, LayersFromEightUpAndTheFirstObjectOnTop) {
    Add(view, "first-on-3", {0, 0, 20, 20}, {}, 2);
    Add(view, "on-1", {0, 0, 20, 20}, {}, 0);
    Add(view, "second-on-3", {5, 5, 25, 25}, {}, 2);
    Add(view, "on-2", {0, 0, 20, 20}, {}, 1);
    Add(view, "below-all", {0, 0, 20, 20}, {}, 0x7FFF);  // counts as "8"
    Add(view, "negative", {0, 0, 20, 20}, {}, -4);     // counts as "1"
    Add(view, "elsewhere", {100, 100, 120, 120}, {}, 0);
    view.Paint(dc, nullptr, 0, 0, 50, 50);
    EXPECT_EQ(BoxObject::paintLog(),
              (std::vector<std::string>{"below-all", "second-on-3", "first-on-3", "on-2", "negative", "on-1"}));
    EXPECT_EQ(view.Objects()[4]->GetLayer(), 0x7FFF);  // painting writes nothing back
}

TEST_F(ViewPaint, BackgroundThenObjects) {
    view.SetBackgroundColor(0x02204060);
    Add(view, "a", {2, 2, 8, 8});
    view.Paint(dc, nullptr, 1, 2, 30, 40);
    ASSERT_EQ(dc.ops.size(), 2u);
    EXPECT_EQ(dc.ops[0].kind, QvDrawOp::PatBlt);
    EXPECT_EQ(dc.ops[0].rect, (QvRect{1, 2, 30, 40}));
    EXPECT_EQ(dc.ops[0].brush, QvBrush::Solid(0x02204060));
    EXPECT_EQ(dc.ops[0].rop, kRopPatCopy);
    EXPECT_EQ(dc.ops[1].kind, QvDrawOp::FillRect);  // the object
}

TEST_F(ViewPaint, GridDotsStartBelowTheRectangle) {
    Write(kShowGrid, true);
    QvView::ReadGridSettings();
    view.Paint(dc, nullptr, 5, 5, 40, 40);
    std::vector<QvRect> dots = Dots();
    ASSERT_EQ(dots.size(), 16u);
    const int at[] = {0, 12, 24, 36};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dots[i], (QvRect{at[i % 4], at[i / 4], at[i % 4] + 1, at[i / 4] + 1})) << i;
    // Pixels, not filled rectangles: a brush per dot would cost a paint thousands of brushes.
    for (const QvDrawOp &op : dc.ops) {
        EXPECT_NE(op.kind, QvDrawOp::FillRect) << op.Describe();
        if (op.kind == QvDrawOp::SetPixels) {
            EXPECT_EQ(op.color, kQvBlack);  // the contrast of the default grey
        }
    }

    // Steps that are no multiple of the snap: the first dot moves to the nearest snap point.
    Write(kGridX, 10);
    QvView::ReadGridSettings();
    dc.ops.clear();
    view.Paint(dc, nullptr, 25, 0, 45, 1);
    std::vector<int32_t> xs;
    for (const QvRect &d : Dots())
        xs.push_back(d.left);
    EXPECT_EQ(xs, (std::vector<int32_t>{21, 31, 41}));

    // At the far end of the coordinates the next step would pass the largest int.
    Write(kGridX, 12);
    QvView::ReadGridSettings();
    dc.ops.clear();
    view.Paint(dc, nullptr, INT32_MAX - 5, 0, INT32_MAX, 1);
    ASSERT_EQ(Dots().size(), 1u);
    EXPECT_EQ(Dots()[0].left, INT32_MAX - 7);
}

TEST_F(ViewPaint, ThePaintRecord) {
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    QvRecordingDC bitmaps;
    view.SetBackgroundColor(0x02202020);  // dark: white ink
    view.Paint(dc, &bitmaps, 0, 0, 20, 20);
    EXPECT_EQ(a->lastPaint.dc, &dc);
    EXPECT_EQ(a->lastPaint.memDC, &bitmaps);
    EXPECT_FALSE(a->lastPaint.drawSelection);  // not the active view
    EXPECT_EQ(a->lastPaint.background, 0x02202020u);
    EXPECT_EQ(a->lastPaint.ink, kQvWhite);
    EXPECT_TRUE(a->lastPaint.lightInk);

    view.Activate();
    view.SetBackgroundColor(0x02E0E0E0);
    view.Paint(dc, &bitmaps, 0, 0, 20, 20);
    EXPECT_TRUE(a->lastPaint.drawSelection);
    EXPECT_EQ(a->lastPaint.ink, kQvBlack);
    EXPECT_FALSE(a->lastPaint.lightInk);
}

TEST_F(ViewPaint, PrintingOnWhite) {
    Write(kShowGrid, true);
    QvView::ReadGridSettings();
    view.SetBackgroundColor(0x02000080);
    BoxObject *a = Add(view, "a", {0, 0, 10, 10});
    view.Activate();
    view.PaintForPrint(dc, nullptr, 0, 0, 24, 24, true);
    EXPECT_EQ(dc.ops[0].brush.color, kQvWhite);
    EXPECT_FALSE(a->lastPaint.drawSelection);  // no marks on paper
    EXPECT_EQ(a->lastPaint.background, kQvWhite);
    // What the paper stands in for, so that objects of the view's own colour print as paper.
    EXPECT_TRUE(a->lastPaint.whitePaper);
    EXPECT_EQ(a->lastPaint.viewBackground, 0x02000080u);
    ASSERT_FALSE(Dots().empty());
    EXPECT_EQ(dc.ops[1].color, kQvBlack);

    dc.ops.clear();
    view.PaintForPrint(dc, nullptr, 0, 0, 24, 24, false);
    EXPECT_EQ(dc.ops[0].brush.color, 0x02000080u);
    EXPECT_FALSE(a->lastPaint.whitePaper);
    EXPECT_EQ(dc.ops[1].color, kQvWhite);  // dots in the contrast of dark red
}

TEST_F(ViewPaint, FeedbackOfAnOperationInProgress) {
    auto w = std::make_unique<RecordingWindow>(shell.log);
    RecordingWindow *window = w.get();
    view.AttachWindow(std::move(w));
    view.Activate();
    view.MouseDown(10, 10);
    view.MouseMove(30, 20);  // the band is on screen
    view.Paint(dc, nullptr, 0, 0, 50, 50);
    ASSERT_FALSE(dc.ops.empty());
    EXPECT_EQ(dc.ops.back().kind, QvDrawOp::Rectangle);
    EXPECT_EQ(dc.ops.back().rect, (QvRect{10, 10, 30, 20}));
    EXPECT_EQ(dc.ops.back().pen.mix, 6);
    EXPECT_TRUE(view.GetRubberBand()->drawn);  // a repaint leaves it marked drawn
    view.MouseUp(30, 20);
    EXPECT_EQ(window->dc.ops.size(), 2u);  // drawn once, erased once

    // Wire mode draws the rubber wire; Control mode has nothing to draw.
    Add(view, "node", {0, 0, 10, 10}, {QueryIsNode, QueryIsControllable});
    view.MouseDown(5, 5);
    shell.log.clear();
    dc.ops.clear();
    view.Paint(dc, nullptr, 0, 0, 50, 50);
    EXPECT_EQ(TakeLog(), "");
    view.MouseUp(5, 5);
    view.ChangeMode(MODE_WIRE);
    view.MouseDown(5, 5);
    shell.log.clear();
    view.Paint(dc, nullptr, 0, 0, 50, 50);
    EXPECT_EQ(TakeLog(), "Wire.DrawFeedback");
    view.MouseUp(5, 5);
}

TEST_F(ViewPaint, Extent) {
    EXPECT_EQ(view.GetExtent(), (QvPoint{3, 3}));  // empty: the snap steps
    auto w = std::make_unique<RecordingWindow>(shell.log);
    view.AttachWindow(std::move(w));
    shell.log.clear();
    Add(view, "a", {-10, 5, 40, 60});
    EXPECT_EQ(TakeLog(), "Window.AdjustScroller");
    Add(view, "b", {20, -8, 90, 30});
    EXPECT_EQ(view.GetExtent(), (QvPoint{90, 60}));

    // Cached until invalidated.
    static_cast<BoxObject *>(view.Objects()[1].get())->rect = {0, 0, 200, 10};
    EXPECT_EQ(view.GetExtent(), (QvPoint{90, 60}));
    view.InvalidateExtent();
    EXPECT_EQ(view.GetExtent(), (QvPoint{200, 60}));
}

TEST_F(ViewPaint, SelectionBounds) {
    EXPECT_EQ(view.GetSelectionBounds(), (QvRect{0x7fffffff, 0x7fffffff, 0, 0}));
    BoxObject *a = Add(view, "a", {10, 20, 30, 40});
    BoxObject *b = Add(view, "b", {25, 5, 60, 35});
    Add(view, "c", {0, 0, 100, 100});
    view.Select(a);
    view.Select(b);
    EXPECT_EQ(view.GetSelectionBounds(), (QvRect{10, 5, 60, 40}));
}

TEST_F(ViewPaint, ForwardingToTheWindow) {
    view.InvalidateRect(1, 2, 3, 4);  // no window: nothing
    view.PaintRect(1, 2, 3, 4);
    view.InvalidateWindow();
    view.UpdateWindow();
    view.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
    view.InvalidateRect(1, 2, 3, 4);
    view.PaintRect(1, 2, 3, 4);
    view.InvalidateWindow();
    view.UpdateWindow();
    EXPECT_EQ(TakeLog(), "Window.Invalidate 1,2,3,4; Window.PaintRect; Window.InvalidateAll; Window.Update");
}

}  // namespace
