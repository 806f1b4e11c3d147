// The status bar window under Wine: texts and red highlight on screen, repaints only on
// change, and a screenshot of a frame with its bar and an open progress dialog.
#include <gtest/gtest.h>

#include "foundation/pmdialog_win.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "tests/foundation/testframe_win.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/wait_win.h"

namespace {

// Pixels of one colour inside a pane, read back from the screen.
int CountColour(HWND bar, const QvRect &r, COLORREF colour) {
    // The rectangle is in the bar's client coordinates, with right and bottom exclusive. GetPixel
    // gives CLR_INVALID for a point outside the clipping region, which equals no RGB value, so
    // such points are not counted.
    HDC dc = GetDC(bar);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += GetPixel(dc, x, y) == colour;
    ReleaseDC(bar, dc);
    return n;
}

// The bar belongs to the frame, and the plain pointer here is a shortcut to it. A test that resets
// frame.bar must go through frame.bar afterwards, as the pointer still names the old window.
class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The edition and the switch are settled before any text is sent, so that pane numbers
        // reach the bar unchanged.
        ResetEditionForTest(EditionFull);
        ResetStatusComplementForTest();
        UseTestPrivileges(0xFFFFFFFFu);  // the progress box asks whether Cancel is allowed
        ASSERT_TRUE(frame.Create());
        bar = frame.bar.get();
        // The first painting has to be over before a test starts, or it would be added to the
        // paint counts compared later.
        ASSERT_TRUE(PumpPainted(frame.Handle()));
    }
    void TearDown() override {
        ResetEditionForTest();
        ResetStatusComplementForTest();
    }
    TestFrame frame;
    QvStatusBar *bar = nullptr;
};

TEST_F(StatusBarTest, WindowAlongTheBottomOfTheFrame) {
    EXPECT_EQ(GetStatusBar(), bar);
    char cls[32];
    GetClassNameA(bar->Handle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "QvStatusBar");
    EXPECT_EQ(bar->GetText(), "QvStatusBar");
    RECT fr, br;
    GetClientRect(frame.Handle(), &fr);
    GetWindowRect(bar->Handle(), &br);
    // GetWindowRect answers in screen coordinates. Both corners are mapped into the frame's client
    // area so that they can be compared with its client rectangle, whose left and top are 0.
    MapWindowPoints(nullptr, frame.Handle(), reinterpret_cast<POINT *>(&br), 2);
    EXPECT_EQ(br.bottom, fr.bottom);
    EXPECT_EQ(br.right - br.left, fr.right);
    EXPECT_EQ(br.bottom - br.top, bar->BarHeight());
    EXPECT_EQ(bar->Panes().Pane(kLastPane).rect.right, fr.right);
}

TEST_F(StatusBarTest, TextsShowAndRepaintOnlyWhenChanged) {
    SetStatusText(kProgressPane, "Initializing...", 0);  // already stored: nothing
    EXPECT_EQ(bar->Panes().Pane(kProgressPane).width, 0);

    // The bar has been painted during set-up already, so the counts are compared with this value
    // and not with zero.
    int before = bar->PaintCount();
    SetStatusText(kProgressPane, "Ready", 0);
    EXPECT_EQ(bar->PaintCount(), before + 1);  // painted at once, not at the next loop
    SetStatusText(kProgressPane, "Ready", 0);
    EXPECT_EQ(bar->PaintCount(), before + 1);
    // Taken after the text is set, since the pane had no width before. It stays valid for the
    // highlight below because the same text keeps the same width.
    QvRect pane1 = bar->Panes().Pane(kProgressPane).rect;
    EXPECT_EQ(CountColour(bar->Handle(), pane1, RGB(255, 0, 0)), 0);
    // How many pixels a text covers depends on the font, so the test asks for some and not for a
    // number.
    EXPECT_GT(CountColour(bar->Handle(), pane1, RGB(0, 0, 0)), 0);

    SetStatusText(kProgressPane, "Ready", 1);
    EXPECT_EQ(bar->PaintCount(), before + 2);
    EXPECT_GT(CountColour(bar->Handle(), pane1, RGB(255, 0, 0)), 0);

    SetStatusText(15, "ignored", 1);
    SetStatusText(-1, "ignored", 1);
    EXPECT_EQ(bar->PaintCount(), before + 2);

    SetStatusText(kModePane, "Edit", 0);
    int x2 = bar->Panes().Pane(kModePane).rect.left;
    SetStatusText(kProgressPane, nullptr, 0);
    EXPECT_EQ(bar->Panes().Pane(kModePane).rect.left, 0);
    // With the left edge now at 0, this shows that x2 was above 0, so the pane really moved.
    EXPECT_LT(bar->Panes().Pane(kModePane).rect.left, x2);
}

TEST_F(StatusBarTest, NothingBeforeTheBarAndAfterIt) {
    frame.bar.reset();
    EXPECT_EQ(GetStatusBar(), nullptr);
    SetStatusText(kProgressPane, "nobody listens", 1);  // must not crash
}

TEST_F(StatusBarTest, TextSetBeforeTheWindowIsMeasuredWhenItIsCreated) {
    // Assignment alone would build the new bar while the old one still exists. The reset ends the
    // old one first.
    frame.bar.reset();
    frame.bar = std::make_unique<QvStatusBar>(frame.Handle());
    SetStatusText(kUserPane, "Supervisor", 0);
    SetStatusText(kProgressPane, "Connecting to Dpu...", 1);
    // Without a window the text measures 0, which leaves just the 10 pixels of margin.
    EXPECT_EQ(frame.bar->Panes().Pane(kUserPane).width, 10);  // nothing to measure with yet
    ASSERT_TRUE(frame.bar->Create());
    // The expected widths are asked of Windows on the bar's own device context, as they depend on
    // the font. The lengths 10 and 20 are the character counts of the two texts.
    HDC dc = GetDC(frame.bar->Handle());
    SIZE supervisor{}, connecting{};
    GetTextExtentPoint32A(dc, "Supervisor", 10, &supervisor);
    GetTextExtentPoint32A(dc, "Connecting to Dpu...", 20, &connecting);
    ReleaseDC(frame.bar->Handle(), dc);
    // A failed measurement would leave 0 and make the expected width 10, the same as before the
    // window existed.
    ASSERT_GT(supervisor.cx, 0);
    const StatusPane &p1 = frame.bar->Panes().Pane(kProgressPane), &p3 = frame.bar->Panes().Pane(kUserPane);
    EXPECT_EQ(p1.width, connecting.cx + 10);
    EXPECT_EQ(p3.width, supervisor.cx + 10);
    // Pane 2 has no text and takes no room, so pane 3 starts where pane 1 ends.
    EXPECT_EQ(p3.rect.left, p1.rect.right);  // laid out again
}

TEST_F(StatusBarTest, ScreenshotOfFrameWithStatusBarAndProgressDialog) {
    SetStatusText(kProgressPane, "Loading Views...", 0);
    SetStatusText(kModePane, "Control", 0);
    SetStatusText(kUserPane, "Supervisor", 0);
    SetStatusText(kPrimaryLinkPane, "Loc1 Dead", 1);
    QvcancelWindow wait(nullptr, 0, "Loading View File", "Reading show.qvw ...");
    // The open wait box keeps its owner from taking input, so the frame must be disabled here.
    EXPECT_FALSE(IsWindowEnabled(frame.Handle()));
    // The picture is read from the screen, so both windows have to be drawn before it is taken.
    ASSERT_TRUE(PumpPainted(frame.Handle()));
    ASSERT_TRUE(PumpPainted(wait.Handle()));
    ASSERT_TRUE(WaitDrawn(wait.Handle()));
    ScreenPixels shot;
    EXPECT_TRUE(SaveScreenshot("foundation-statusbar-progress.bmp", &shot));
    // The saved picture shows the red pane 6, and the wait box in front of the frame.
    auto onScreen = [](HWND w, QvRect r) {
        RECT s{r.left, r.top, r.right, r.bottom};
        // Pane rectangles are relative to the bar, while the screenshot is counted in screen
        // coordinates. The two corners are mapped as points.
        MapWindowPoints(w, nullptr, reinterpret_cast<POINT *>(&s), 2);
        return s;
    };
    EXPECT_GT(shot.Count(onScreen(bar->Handle(), bar->Panes().Pane(kPrimaryLinkPane).rect), RGB(255, 0, 0)), 0);
    // The progress text was set without highlight, so red here would mean that the colour spread
    // beyond its pane.
    EXPECT_EQ(shot.Count(onScreen(bar->Handle(), bar->Panes().Pane(kProgressPane).rect), RGB(255, 0, 0)), 0);
    RECT box;
    GetWindowRect(wait.Handle(), &box);
    int area = (box.right - box.left) * (box.bottom - box.top);
    // If the frame covered the box, its face colour would not fill more than half of this area.
    EXPECT_GT(shot.Count(box, GetSysColor(COLOR_BTNFACE)), area / 2);
}

}  // namespace
