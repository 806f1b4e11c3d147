// The outline of a pending paste or duplicate: shown at the pointer as soon as the set is
// taken, following the pointer, drawn again by a repaint and taken away when the set goes.
#include "tests/shell/modefixture.h"

#include "document/objprety.h"
#include "shell/editor/viewpast.h"

namespace {

class PasteOutline : public EditorModeTest {
protected:
    void SetUp() override {
        EditorModeTest::SetUp();
        PasteMode::SetPointerQuery([](QvView &, QvPoint *at) {
            *at = {41, 50};
            return true;
        });
        Start(MODE_EDIT);
    }
    void TearDown() override {
        GetPasteMode().Leave();
        PasteMode::SetPointerQuery(nullptr);
        EditorModeTest::TearDown();
    }
    // Two labels, 40 apart, as a duplicate of them hands them over.
    std::unique_ptr<QvView> Pending() {
        auto source = std::make_unique<QvView>();
        for (int32_t x : {100, 140}) {
            auto label = std::make_unique<QvInertObject>();
            label->SetPosition(x, 200);
            label->SetSize(24, 16);
            source->AppendObject(std::move(label));
        }
        return source;
    }
    // The inverted rectangles drawn into the window since the last call.
    std::vector<QvRect> Drawn() {
        std::vector<QvRect> rects;
        for (const QvDrawOp &op : window->dc.ops)
            if (op.kind == QvDrawOp::Rectangle && op.pen.mix == 6)
                rects.push_back(op.rect);
        window->dc.ops.clear();
        return rects;
    }
};

TEST_F(PasteOutline, ShownAtThePointerAtOnceFollowingItAndGoneWithTheSet) {
    window->dc.ops.clear();
    GetPasteMode().StartPaste(view, Pending(), "duplicate");
    ASSERT_EQ(GetPasteMode().OutlineView(), &view);
    const QvPoint at = QvView::SnapPoint(41, 50);
    const std::vector<QvRect> first{{at.x, at.y, at.x + 24, at.y + 16}, {at.x + 40, at.y, at.x + 64, at.y + 16}};
    EXPECT_EQ(GetPasteMode().OutlineRects(), first);
    EXPECT_EQ(Drawn(), first) << "drawn before the pointer moves";

    view.MouseMove(120, 90);
    const QvPoint next = QvView::SnapPoint(120, 90);
    std::vector<QvRect> moved = first;
    moved.push_back({next.x, next.y, next.x + 24, next.y + 16});
    moved.push_back({next.x + 40, next.y, next.x + 64, next.y + 16});
    EXPECT_EQ(Drawn(), moved) << "the old outline inverted back, the new one drawn";

    QvRecordingDC repaint;
    view.DrawFeedback(repaint);
    EXPECT_EQ(repaint.ops.size(), 2u);

    GetPasteMode().Cancel(view);
    EXPECT_EQ(GetPasteMode().OutlineView(), nullptr);
    EXPECT_EQ(Drawn().size(), 2u) << "taken away with the set";
}

TEST_F(PasteOutline, APointerOutsideTheViewShowsNothingUntilItComesIn) {
    PasteMode::SetPointerQuery([](QvView &, QvPoint *) { return false; });
    window->dc.ops.clear();
    GetPasteMode().StartPaste(view, Pending(), "paste");
    EXPECT_EQ(GetPasteMode().OutlineView(), nullptr);
    EXPECT_TRUE(Drawn().empty());
    view.MouseMove(8, 8);
    EXPECT_EQ(Drawn().size(), 2u);
    view.MouseDown(8, 8);  // placed: the outline goes before the objects are inserted
    EXPECT_EQ(GetPasteMode().OutlineView(), nullptr);
    EXPECT_EQ(view.Objects().size(), 2u);
}

}  // namespace
