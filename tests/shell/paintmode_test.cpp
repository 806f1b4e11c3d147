// Paint mode through the view's mouse entry points: the selection painted in one step, the
// background painted by a double-click, each undone, and the palette open with the mode.
#include "foundation/palwin.h"
#include "tests/support/shell/beeps.h"
#include "shell/editor/paintmode.h"
#include "shell/editor/paintmode_testhooks.h"
#include "tests/shell/modefixture.h"

namespace {

// Presses, drags and double-clicks on a view of small coloured boxes, then reads back the boxes'
// colours, the background, the undo records and whether the palette is shown. The box answers
// QueryIsPaintable and keeps its colour in a plain field, so what SetColor was given can be
// compared directly. The paint colour is set by a free function, apart from the view and its mode.
class ColourBox : public BoxObject {
public:
    ColourBox(std::string name, QvRect r, QvColor c) : BoxObject(std::move(name), r, {QueryIsPaintable}) { colour = c; }
    QvColor GetColor() const override { return colour; }
    void SetColor(QvColor c) override { colour = c; }
};

constexpr QvColor kRed = 0x020000FF, kGreen = 0x0200FF00, kBlue = 0x02FF0000;

class PaintMode : public EditorModeTest {
protected:
    // The view owns the box. The raw pointer is taken before the move and is good only while the
    // view's object lives.
    ColourBox *Box(const std::string &name, QvRect r, QvColor c) {
        auto b = std::make_unique<ColourBox>(name, r, c);
        ColourBox *raw = b.get();
        view.AppendObject(std::move(b));
        return raw;
    }
    void Press(int32_t x, int32_t y) {
        view.MouseDown(x, y);
        view.MouseUp(x, y);
    }
    std::string UndoText() {
        std::string text;
        config.GetUndoMenuText(text);
        return text;
    }
    // The paint colour survives a change of mode, so it is put back to black here lest one test's
    // colour reach the next.
    void TearDown() override {
        SetPaintColor(kQvBlack);
        EditorModeTest::TearDown();
    }
};

TEST_F(PaintMode, APressPaintsTheWholeSelectionInOneStepAndUndoGivesEachItsColourBack) {
    ColourBox *a = Box("a", {10, 10, 40, 30}, kRed);
    ColourBox *b = Box("b", {60, 10, 90, 30}, kGreen);
    Start(MODE_PAINT);
    SetPaintColor(kBlue);
    // A band round both, then a press on one of them.
    view.MouseDown(0, 0);
    // The band from (0, 0) to (100, 40) takes in both boxes, which span 10 to 90 across and 10 to
    // 30 down.
    view.MouseMove(100, 40);
    view.MouseUp(100, 40);
    ASSERT_EQ(Selected(view), "a b");
    Press(20, 20);
    EXPECT_EQ(a->colour, kBlue);
    EXPECT_EQ(b->colour, kBlue);
    // Two boxes changed colour, yet there is a single record.
    EXPECT_EQ(config.GetUndoCount(), 1u);
    EXPECT_EQ(UndoText(), "&Undo painting \tCtrl+Z");
    EXPECT_FALSE(view.IsModeOperation());  // each press is a whole step
    // The same colour again is still a step.
    Press(20, 20);
    EXPECT_EQ(config.GetUndoCount(), 2u);

    // Leaving paint mode first proves that the undo itself brings the mode and its palette back.
    QvView::SetGlobalMode(MODE_EDIT);
    config.Undo();
    // The last press painted blue over blue, so red and green return only with this second undo.
    config.Undo();
    EXPECT_EQ(a->colour, kRed);
    EXPECT_EQ(b->colour, kGreen);
    EXPECT_EQ(QvView::GetMode(), MODE_PAINT);
    EXPECT_TRUE(IsPaletteShownForTest());
    EXPECT_EQ(Selected(view), "a b");
}

TEST_F(PaintMode, ADoubleClickOnEmptySpacePaintsTheBackgroundAndOnAnObjectBeeps) {
    Box("a", {10, 10, 40, 30}, kRed);
    Start(MODE_PAINT);
    const QvColor original = view.GetBackgroundColor();

    // Unlike a press on objects, painting the background in the colour it already has records
    // nothing.
    SetPaintColor(original);
    view.MouseDoubleClick(200, 200);
    EXPECT_EQ(config.GetUndoCount(), 0u);

    SetPaintColor(kGreen);
    // The beep count is a running total, so only its growth by one is checked.
    int beeps = BeepCountForTest();
    view.MouseDoubleClick(20, 20);
    EXPECT_EQ(BeepCountForTest(), beeps + 1);
    EXPECT_EQ(view.GetBackgroundColor(), original);
    EXPECT_EQ(config.GetUndoCount(), 0u);

    shell.log.clear();
    view.MouseDoubleClick(200, 200);
    EXPECT_EQ(view.GetBackgroundColor(), kGreen);
    EXPECT_EQ(TakeLog(), "Window.InvalidateAll");
    EXPECT_EQ(UndoText(), "&Undo paint background \tCtrl+Z");
    config.Undo();
    EXPECT_EQ(view.GetBackgroundColor(), original);
}

TEST_F(PaintMode, ThePaletteIsOpenExactlyWhileInPaintModeAndKeepsItsColour) {
    Start(MODE_WIRE);
    EXPECT_FALSE(IsPaletteShownForTest());
    QvView::SetGlobalMode(MODE_PAINT);
    EXPECT_TRUE(IsPaletteShownForTest());
    // Set before the palette closes and read after it opens again.
    SetPaintColor(kRed);
    QvView::SetGlobalMode(MODE_EDIT);
    EXPECT_FALSE(IsPaletteShownForTest());
    QvView::SetGlobalMode(MODE_PAINT);
    EXPECT_TRUE(IsPaletteShownForTest());
    EXPECT_EQ(GetPaintColor(), kRed);
}

}  // namespace
