// The arithmetic of the view windows.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/settings.h"
#include "shell/base/shellsettings.h"
#include "shell/view/viewgeom.h"
#include "shell/view/viewgeom_testhooks.h"

namespace {

TEST(Zoom, CurrentZoomComesFromZoomPercentAndAnUnknownPercentIsUnity) {
    for (auto [percent, num, den, unit] : {std::tuple{50, 1, 2, 12}, {175, 7, 4, 14}, {33, 1, 1, 12}}) {
        Write(kZoomPercent, percent);
        ResetZoomForTest();
        const Zoom &z = CurrentZoom();
        EXPECT_EQ(z.percent, percent == 33 ? 100 : percent);
        EXPECT_EQ(z.num, num);
        EXPECT_EQ(z.den, den);
        EXPECT_EQ(z.unit, unit);
    }
    SetCurrentZoom(*ZoomRowForCommand(630));
    EXPECT_EQ(ReadIniInt("ZoomPercent", 0), 90);
    EXPECT_EQ(ZoomRowForCommand(635), nullptr);
    ResetZoomForTest();
    Write(kZoomPercent, 100);
}

TEST(Zoom, EveryScrollUnitIsWholeViewUnits) {
    for (const ZoomRow &r : kZoomRows)
        EXPECT_EQ(r.unit % r.num, 0) << r.percent;
}

TEST(Zoom, RectanglesGrowOutwardToWholeCells) {
    Zoom z = ZoomForPercent(175);
    // View 5..10 covers the cells 4..12 of 4 view units = 7 pixels each.
    QvRect w = ViewToWindowRect(z, {0, 0}, {5, 5, 10, 10});
    EXPECT_EQ(w, (QvRect{7, 7, 21, 21}));
    EXPECT_EQ(WindowToViewRect(z, {0, 0}, w), (QvRect{4, 4, 12, 12}));
    // The scroll offset shifts window pixels only.
    EXPECT_EQ(ViewToWindowRect(z, {14, 7}, {5, 5, 10, 10}), (QvRect{-7, 0, 7, 14}));
    Zoom half = ZoomForPercent(50);
    EXPECT_EQ(ViewToWindowPoint(half, {12, 0}, {101, 7}), (QvPoint{38, 3}));
    EXPECT_EQ(WindowToViewPoint(half, {12, 0}, {38, 3}), (QvPoint{100, 6}));
    EXPECT_EQ(ViewToWindowSize(ZoomForPercent(90), {640, 480}), (QvPoint{576, 432}));
    EXPECT_EQ(WindowToViewSize(ZoomForPercent(90), {576, 432}), (QvPoint{640, 480}));
}

TEST(Scroller, RangesLeaveRoomForTheBarsTheyBring) {
    struct Case {
        QvPoint content, client;
        QvPoint range;
    } cases[] = {
        {{100, 100}, {200, 200}, {0, 0}},    // everything fits
        {{300, 100}, {200, 200}, {9, 0}},    // wider: the horizontal bar alone
        {{300, 195}, {200, 200}, {10, 1}},   // wider, and the bar's height makes it taller
        {{100, 300}, {200, 200}, {0, 9}},    // taller: the vertical bar alone
        {{195, 300}, {200, 200}, {1, 10}},   // taller, and the bar's width makes it wider
        {{300, 300}, {200, 200}, {10, 10}},  // both
    };
    for (const Case &c : cases) {
        ScrollInput in;
        in.content = c.content;
        in.limit = {0x3FFFFFFF, 0x3FFFFFFF};
        in.client = c.client;
        in.vbarWidth = in.hbarHeight = 16;
        in.unit = 12;
        ScrollResult r = ComputeScrollRanges(in);
        EXPECT_EQ(r.range, c.range) << c.content.x << "x" << c.content.y;
    }
    // The limit of a fixed-size view and the children's extent; the position kept in range.
    ScrollInput in;
    in.content = {100, 100};
    in.children = {500, 150};
    in.limit = {400, 0x3FFFFFFF};
    in.client = {200, 200};
    in.unit = 12;
    in.offset = {1000, -5};
    ScrollResult r = ComputeScrollRanges(in);
    EXPECT_EQ(r.range, (QvPoint{17, 0}));
    EXPECT_EQ(r.position, (QvPoint{17, 0}));
}

TEST(Scroller, PageIsOneUnitLessThanFitsAndAtLeastOne) {
    EXPECT_EQ(PageUnits(120, 12), 9);
    EXPECT_EQ(PageUnits(131, 12), 10);
    EXPECT_EQ(PageUnits(5, 12), 1);
    EXPECT_EQ(PageUnits(0, 12), 0);
}

TEST(Scroller, ScrollIntoViewMovesJustEnough) {
    Zoom z = ZoomForPercent(100);
    EXPECT_EQ(ScrollIntoViewOffset(z, {300, 10, 340, 20}, {0, 0}, {200, 200}), (QvPoint{140, 0}));
    EXPECT_EQ(ScrollIntoViewOffset(z, {10, 10, 20, 20}, {100, 100}, {200, 200}), (QvPoint{10, 10}));
    EXPECT_EQ(ScrollIntoViewOffset(z, {150, 150, 160, 160}, {100, 100}, {200, 200}), (QvPoint{100, 100}));
}

TEST(Placement, AWindowLargerThanItsParentShrinksAndKeepsRoomForItsBar) {
    // Too wide for the parent, and the content needs a horizontal bar there.
    Placement p = FitIntoParent({50, 20, 500, 200}, {450, 150}, 400, 300, 16, 16, true);
    EXPECT_EQ(p.w, 400);
    EXPECT_EQ(p.h, 200);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 20);
    p = FitIntoParent({0, 0, 300, 200}, {500, 250}, 400, 300, 16, 16, true);
    EXPECT_EQ(p.h, 200);
    p = FitIntoParent({0, 0, 500, 200}, {450, 290}, 400, 300, 16, 16, true);
    EXPECT_EQ(p.h, 300);  // grown for the bar, then held to the parent
    // Too tall: the width grows for the vertical bar.
    p = FitIntoParent({0, 0, 200, 500}, {300, 450}, 400, 300, 16, 16, true);
    EXPECT_EQ(p.h, 300);
    EXPECT_EQ(p.w, 316);
    // A fixed window keeps its place, but never above or left of the parent.
    p = FitIntoParent({390, -5, 100, 100}, {10, 10}, 400, 300, 16, 16, false);
    EXPECT_EQ(p.x, 390);
    EXPECT_EQ(p.y, 0);
    p = FitIntoParent({390, 250, 100, 100}, {10, 10}, 400, 300, 16, 16, true);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 200);
}

TEST(Placement, CascadePositionsAndNestedCaptions) {
    EXPECT_EQ(CascadePositions(480, 20), 2);
    EXPECT_EQ(CascadePositions(100, 20), 1);
    EXPECT_EQ(CascadePositions(1024, 19), 5);
    // A new MDI window at its cascade position, 7/8 of a 1280 x 1024 screen, held to the room
    // the frame's client leaves from there (the placement would move a larger one back to 0, 0).
    struct {
        int n;
        QvPoint client;
        Placement want;
    } cascade[] = {
        {0, {1280, 964}, {0, 0, 1120, 896}},   // room enough
        {3, {1280, 964}, {57, 57, 1120, 896}},
        {4, {1280, 964}, {76, 76, 1120, 888}},  // only the height held
        {1, {880, 640}, {19, 19, 861, 621}},
        {2, {880, 640}, {38, 38, 842, 602}},
        {1, {0, 0}, {19, 19, 1120, 896}},       // no client known
    };
    for (const auto &c : cascade) {
        Placement p = CascadedPlacement(c.n, 19, {1280, 1024}, c.client);
        EXPECT_EQ((std::vector<int32_t>{p.x, p.y, p.w, p.h}),
                  (std::vector<int32_t>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << "position " << c.n << " in " << c.client.x << " x " << c.client.y;
    }
    EXPECT_EQ(NestedCaption("Two\r\nlines"), "Two lines");
    std::string long48(48, 'x');
    EXPECT_EQ(NestedCaption(long48), long48);
    EXPECT_EQ(NestedCaption(long48 + "y"), long48 + "...");
}

}  // namespace
