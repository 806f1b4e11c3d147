// The paint intervals: the worked examples for fitted texts, fader caps, needles and meter
// rectangles, range tests, wide value ranges and the colour each mode draws in.
#include <gtest/gtest.h>

#include "document/interval.h"
#include "foundation/palette.h"
#include "tests/document/stylefixture.h"

namespace {

// Builds intervals with known faces, margins and ranges, then checks the geometry they expose or
// the calls they record on a QvRecordingDC, so no screen is needed. Constructors may change the
// sizes passed to them: pictures and crosshairs enlarge the face, fader caps and crosshairs write
// the travel, so the order of construction over one face matters. At packs one paint's value,
// origin, colour and text; PositionAt, TipAt and RectAt only compute, and get a null dc here.
IntervalPaintInfo At(QvDC *dc, int16_t value, int32_t x = 0, int32_t y = 0, QvColor color = 0x020000FF,
                     const std::string &text = "") {
    IntervalPaintInfo info;
    info.dc = dc;
    info.x = x;
    info.y = y;
    info.value = value;
    info.color = color;
    info.text = text;
    return info;
}

class Intervals : public ArtworkTest {};

}  // namespace

TEST(FitText, KeepsNumberAndPrefixOrCentres) {
    // A number too long for its width loses the unit before it is centred: "12dB" in 3 gives "
    // 12", not "12d", while the k of "1.5kHz" stays. An odd blank goes to the left, so "7" in 6
    // has three before it and two after. A length of zero or less gives an empty string.
    struct {
        const char *text;
        int n;
        const char *fitted;
    } cases[] = {
        {"-12.50dB", 5, "-12.5"}, {"1.5kHz", 4, "1.5k"}, {"ABCDEFGH", 6, "ABCDEF"}, {"7", 6, "   7  "},
        {"12dB", 3, " 12"},       {"-3.0dB", 6, "-3.0dB"}, {"", 3, "   "},        {"7.5 dB", 5, " 7.5 "},
        {"abc", 0, ""},           {"abc", -2, ""},
    };
    for (auto &c : cases)
        EXPECT_EQ(FitText(c.text, c.n), c.fitted) << c.text << " to " << c.n;
}

// normknob.bmp is 20 x 12, hknob.bmp 12 x 20.
TEST_F(Intervals, FaderCapEndsAndTravel) {
    // Margin 4 is kept at both ends when there is room: 32 - 12 - 4 = 16 at lo and 4 at hi. In a
    // face 18 high only 6 are spare, less than two margins, so both ends sit at 3. With kIvAxis
    // the sum runs along x, and the far end, 40 - 12 - 4 = 24, is hi.
    struct {
        const char *file;
        uint32_t style;
        QvSize face;
        QvPoint lo, hi;
    } cases[] = {
        {"normknob.bmp", 2, {20, 32}, {0, 16}, {0, 4}},               // 20 taller than the cap
        {"normknob.bmp", 2, {20, 18}, {0, 3}, {0, 3}},                // only 6 taller: the halves win
        {"normknob.bmp", 2 | kIvRight, {40, 32}, {16, 16}, {16, 4}},  // right with margin 4 on dx 20
        {"normknob.bmp", 2 | kIvLeft, {40, 32}, {4, 16}, {4, 4}},
        {"hknob.bmp", 2 | kIvAxis, {40, 20}, {4, 0}, {24, 0}},        // as tall as its track
        {"hknob.bmp", 2 | kIvAxis | kIvBottom, {40, 30}, {4, 6}, {24, 6}},
    };
    for (auto &c : cases) {
        // Travel starts at 256 on both axes so that an axis left unwritten fails below; across the
        // track it must become 0.
        QvSize face = c.face, travel{256, 256};
        QvMovingPictureInterval cap(0, 32767, c.style, face, travel, 4, c.file, 0x0200FF00, 0);
        EXPECT_EQ(cap.atLo, c.lo) << c.file << " " << c.style;
        EXPECT_EQ(cap.atHi, c.hi) << c.file << " " << c.style;
        EXPECT_EQ(travel.cx, c.hi.x - c.lo.x);
        EXPECT_EQ(travel.cy, c.hi.y - c.lo.y);
    }
    // The position moves with the value and the face origin; lo = hi stays at the lo end.
    QvSize face{20, 32}, travel{};
    QvMovingPictureInterval cap(0, 32767, 2, face, travel, 4, "normknob.bmp", 0x0200FF00, 0);
    EXPECT_EQ(cap.PositionAt(At(nullptr, 0, 100, 200)), (QvPoint{100, 216}));
    EXPECT_EQ(cap.PositionAt(At(nullptr, 16383, 100, 200)), (QvPoint{100, 210}));  // 216 - 12 x 0.49998
    EXPECT_EQ(cap.PositionAt(At(nullptr, 32767, 100, 200)), (QvPoint{100, 204}));
    QvMovingPictureInterval fixed(5, 5, 2, face, travel, 4, "normknob.bmp", 0x0200FF00, 0);
    EXPECT_EQ(fixed.PositionAt(At(nullptr, 5, 10, 10)), (QvPoint{10, 26}));
}

TEST_F(Intervals, PictureGrowsTheFaceAndKeepsItsOffset) {
    // One face goes through the constructors in turn, and each offset is worked out from the size
    // it has by then: (24 - 20) / 2 = 2 and (128 - 12) / 2 = 58. Right and bottom take the whole
    // spare space, 4 and 116.
    QvSize face{10, 10};
    QvPictureInterval track(kIvMin, kIvMax, 2, face, "normfade.bmp", 0x0200FF00, 0);  // 24 x 128
    EXPECT_EQ(face, (QvSize{24, 128}));
    QvPictureInterval cap(0, 0, 2, face, "normknob.bmp", 0x0200FF00, 0);  // 20 x 12, centred
    EXPECT_EQ(cap.xOffset, 2);
    EXPECT_EQ(cap.yOffset, 58);
    QvPictureInterval corner(0, 0, 2 | kIvRight | kIvBottom, face, "normknob.bmp", 0x0200FF00, 0);
    EXPECT_EQ(corner.xOffset, 4);
    EXPECT_EQ(corner.yOffset, 116);
    // The full mask on an axis does not centre the picture: its offset is 0.
    QvPictureInterval both(0, 0, 2 | kIvHorzMask | kIvVertMask, face, "normknob.bmp", 0x0200FF00, 0);
    EXPECT_EQ(both.xOffset, 0);
    EXPECT_EQ(both.yOffset, 0);
    // A later, larger picture does not move the earlier one.
    QvPictureInterval big(0, 0, 2, face, "hfade.bmp", 0x0200FF00, 0);  // 128 x 24
    EXPECT_EQ(face, (QvSize{128, 128}));
    EXPECT_EQ(cap.xOffset, 2);
}

// A knob face of 40 x 40 with margin 5: pivot (20, 20), length 15.
TEST(Needle, LowestPointsDownLeftMiddleUp) {
    // Angles run clockwise from straight down, and each offset from the pivot is cut towards zero.
    // At 45 degrees 15 x 0.707 = 10.6 counts as 10, giving (10, 30).
    QvSize face{40, 40};
    QvNeedleInterval knob(0, 32767, 1, face, 45, 315, 5, kQvBlack);
    EXPECT_EQ(knob.pivot, (QvPoint{20, 20}));
    EXPECT_EQ(knob.length, 15);
    EXPECT_EQ(knob.TipAt(At(nullptr, 0)), (QvPoint{10, 30}));      // down and to the left
    // 16383 is just below half of 32767, so the angle falls just short of 180 and an offset just
    // under 15 is cut to 14: y is 20 - 14 = 6, not 5.
    EXPECT_EQ(knob.TipAt(At(nullptr, 16383)), (QvPoint{20, 6}));    // straight up
    EXPECT_EQ(knob.TipAt(At(nullptr, 32767)), (QvPoint{30, 30}));   // down and to the right
    QvNeedleInterval wide(-32767, 32767, 1, face, 90, 270, 5, kQvBlack);
    EXPECT_EQ(wide.TipAt(At(nullptr, -32767)), (QvPoint{5, 20}));   // 90 points left
    EXPECT_EQ(wide.TipAt(At(nullptr, 0)), (QvPoint{20, 5}));
    EXPECT_EQ(wide.TipAt(At(nullptr, 32767, 100, 0)), (QvPoint{135, 20}));
    QvNeedleInterval corner(0, 10, 1 | kIvLeft | kIvTop, face, 0, 0, 5, kQvBlack);
    // In a corner the pivot stands one margin in from both sides, and the length is what remains
    // between the margins: 40 - 5 - 5 = 30.
    EXPECT_EQ(corner.pivot, (QvPoint{5, 5}));
    EXPECT_EQ(corner.length, 30);
}

TEST(MovingRectangle, ScaleRotateAndInterpolate) {
    QvSize face{180, 12};
    QvMovingRectangleInterval rotated(0, 32767, 1, face, {0, 0, 12, 180}, {0, 0, 12, 180}, 6, 6, true, 0);
    EXPECT_EQ(rotated.rectLo, (QvRect{0, 0, 180, 12}));
    QvSize half{90, 12};
    // The turn makes the bottom edge the left one, so the empty strip at y = 180 becomes an empty
    // strip at x = 0. With 6, 3 in place of 6, 6 the long side is halved, 180 to 90, and the 12
    // stays.
    QvMovingRectangleInterval halved(0, 32767, 1, half, {0, 180, 12, 180}, {0, 0, 12, 180}, 6, 3, true, 0);
    EXPECT_EQ(halved.rectLo, (QvRect{0, 0, 0, 12}));  // a bar growing rightward from the left
    EXPECT_EQ(halved.rectHi, (QvRect{0, 0, 90, 12}));

    QvSize tall{12, 180};
    QvMovingRectangleInterval bar(1, 32767, 2, tall, {0, 180, 12, 180}, {0, 0, 12, 180}, 6, 6, false, 0);
    EXPECT_EQ(bar.RectAt(At(nullptr, 1, 10, 20)), (QvRect{10, 200, 22, 200}));
    // (16384 - 1) / (32767 - 1) is exactly one half, so top is 90 plus the origin's 20.
    EXPECT_EQ(bar.RectAt(At(nullptr, 16384, 10, 20)), (QvRect{10, 110, 22, 200}));
    EXPECT_EQ(bar.RectAt(At(nullptr, 32767, 10, 20)), (QvRect{10, 20, 22, 200}));
    QvMovingRectangleInterval still(7, 7, 1, tall, {0, 1, 2, 3}, {4, 5, 6, 7}, 6, 6, false, 0);
    EXPECT_EQ(still.RectAt(At(nullptr, 7)), (QvRect{0, 1, 2, 3}));
    // The whole 16-bit range: hi - lo is 65534.
    QvMovingRectangleInterval full(kIvMin, kIvMax, 1, tall, {0, 180, 12, 180}, {0, 0, 12, 180}, 6, 6, false, 0);
    EXPECT_EQ(full.RectAt(At(nullptr, kIvMax)).top, 0);
    // 0 lies 32767 steps above the low end, half of 65534; a difference kept in 16 signed bits
    // would wrap to -2.
    EXPECT_EQ(full.RectAt(At(nullptr, 0)).top, 90);
    EXPECT_EQ(full.RectAt(At(nullptr, kIvMin)).top, 180);
}

TEST(Crosshair, GrowsTheFaceAndMovesAcrossIt) {
    QvSize face{0, 0}, travel{256, 256};
    QvCrosshairInterval h(0, 32767, 2, face, travel, 0);
    EXPECT_EQ(face, (QvSize{102, 102}));
    EXPECT_EQ(travel, (QvSize{0, 102}));
    QvRecordingDC dc;
    h.Paint(At(&dc, 0, 10, 20));
    h.Paint(At(&dc, 32767, 10, 20));
    ASSERT_EQ(dc.ops.size(), 2u);
    EXPECT_EQ(dc.ops[0].points, (std::vector<QvPoint>{{10, 122}, {112, 122}}));  // bottom at lo
    EXPECT_EQ(dc.ops[1].points, (std::vector<QvPoint>{{10, 20}, {112, 20}}));    // top at hi
    EXPECT_EQ(dc.ops[0].pen, QvPen::Solid(0x020000FF));

    QvSize face2{}, travel2{};
    QvCrosshairInterval v(kIvMin, kIvMax, 1 | kIvAxis, face2, travel2, 0x02123456);
    EXPECT_EQ(travel2, (QvSize{102, 0}));
    QvRecordingDC dc2;
    v.Paint(At(&dc2, kIvMax, 10, 20));
    v.Paint(At(&dc2, 0, 10, 20));
    EXPECT_EQ(dc2.ops[0].points, (std::vector<QvPoint>{{112, 20}, {112, 122}}));
    EXPECT_EQ(dc2.ops[1].points, (std::vector<QvPoint>{{61, 20}, {61, 122}}));
    EXPECT_EQ(dc2.ops[1].pen.color, 0x02123456u);
}

TEST(PaintIfInRange, BoundsAreInclusiveAndSigned) {
    QvSize face{12, 180};
    QvMovingRectangleInterval iv(-5, 5, 1, face, {0, 0, 1, 1}, {0, 0, 1, 1}, 6, 6, false, 0);
    QvRecordingDC dc;
    // Only -5, 0 and 5 lie in range, and each draws one rectangle. The two extremes would show a
    // comparison that wraps or ignores the sign.
    for (int v : {-6, -5, 0, 5, 6, -32767, 32767}) {
        IntervalPaintInfo info = At(&dc, static_cast<int16_t>(v));
        QvInterval::PaintIfInRange(&iv, &info);
    }
    EXPECT_EQ(dc.ops.size(), 3u);
    QvInterval::PaintIfInRange(&iv, nullptr);
    EXPECT_EQ(dc.ops.size(), 3u);
}

TEST(TextInterval, FormatFitAndColourByMode) {
    QvSize face{36, 15};
    const QvColor paint = 0x02202020;  // dark: its contrast is white
    // Modes 1, 2 and 3 give the interval's own colour, the paint colour and its contrast; 0, 4 and
    // 7 give black, where rectangles use other colours. Left and top add no format flag, and
    // neither do the full masks.
    struct {
        uint32_t style;
        uint32_t format;
        QvColor color;
    } cases[] = {
        {0, 0x820 | kDtCenter | kDtVCenter, kQvBlack},
        {1 | kIvLeft | kIvTop, 0x820, 0x02ABCDEF},
        {2 | kIvRight | kIvBottom, 0x820 | kDtRight | kDtBottom, paint},
        {3 | kIvLeft, 0x820 | kDtVCenter, kQvWhite},
        {4 | kIvHorzMask | kIvVertMask, 0x820, kQvBlack},
        {7, 0x820 | kDtCenter | kDtVCenter, kQvBlack},
    };
    for (auto &c : cases) {
        QvTextInterval text(kIvMin, kIvMax, c.style, face, 2, 1, 5, 0x02ABCDEF);
        QvRecordingDC dc;
        text.Paint(At(&dc, 0, 100, 200, paint, "-12.50dB"));
        ASSERT_EQ(dc.ops.size(), 1u);
        EXPECT_EQ(dc.ops[0].format, c.format) << c.style;
        EXPECT_EQ(dc.ops[0].color, c.color) << c.style;
        EXPECT_EQ(dc.ops[0].text, "-12.5");
        // The 36 x 15 face shrinks by one on each side: x runs from 100 + 1 to 100 + 36 - 1.
        EXPECT_EQ(dc.ops[0].rect, (QvRect{101, 201, 135, 214}));
        EXPECT_EQ(dc.ops[0].back, kQvNoBackground);
    }
    // With 0 in place of the 5 the text is drawn whole, though FitText itself returns an empty
    // string for a length of 0.
    QvTextInterval whole(kIvMin, kIvMax, 0, face, 2, 0, 0, 0);
    QvRecordingDC dc;
    whole.Paint(At(&dc, 0, 0, 0, paint, ""));
    EXPECT_TRUE(dc.ops.empty());
    whole.Paint(At(&dc, 0, 0, 0, paint, "a long text"));
    EXPECT_EQ(dc.ops.at(0).text, "a long text");
}

TEST(BlockInterval, EdgesByLook) {
    QvSize face{36, 15};
    const QvColor base = 0x02008000;
    QvColor light, dark;
    GetEdgeColors(base, &light, &dark);
    struct {
        uint32_t look;
        QvColor frame, edge;
        int border;
    } cases[] = {
        {kIvInset, dark, light, 2}, {kIvRaised, light, dark, 2}, {0x600, light, dark, 2}, {kIvFlat, 0, 0, 1}};
    for (auto &c : cases) {
        QvBlockInterval block(kIvMin, kIvMax, c.look | 1, face, 2, base);
        QvRecordingDC dc;
        block.Paint(At(&dc, 0, 10, 20));
        // The filled rectangle comes first, then one line along the bottom and right for each
        // border pixel, each a step further in. The order lets the lines cover the frame there.
        ASSERT_EQ(dc.ops.size(), 1u + c.border) << c.look;
        EXPECT_EQ(dc.ops[0].rect, (QvRect{10, 20, 46, 35}));
        EXPECT_EQ(dc.ops[0].pen, QvPen::Frame(c.frame, c.border));
        EXPECT_EQ(dc.ops[0].brush, QvBrush::Solid(base));
        // The rectangle's right and bottom are exclusive, so its last pixels are at 46 - 1 and 35
        // - 1.
        EXPECT_EQ(dc.ops[1].points, (std::vector<QvPoint>{{10, 34}, {45, 34}, {45, 20}}));
        EXPECT_EQ(dc.ops[1].pen, QvPen::Solid(c.edge));
        if (c.border == 2) {
            EXPECT_EQ(dc.ops[2].points, (std::vector<QvPoint>{{11, 33}, {44, 33}, {44, 21}}));
        }
    }
    // Mode 2 takes the paint colour as its base.
    QvBlockInterval painted(kIvMin, kIvMax, kIvFlat | 2, face, 2, base);
    QvRecordingDC dc;
    painted.Paint(At(&dc, 0, 0, 0, 0x02FF0000));
    EXPECT_EQ(dc.ops[0].brush.color, 0x02FF0000u);
}

TEST(MovingRectangle, FillColourByMode) {
    const QvColor paint = 0x02C08040, own = 0x02001122;
    QvColor light, dark;
    GetEdgeColors(paint, &light, &dark);
    const QvColor byMode[8] = {own, own, paint, GetContrastTextColor(paint), dark, own, own, own};
    QvSize face{12, 180};
    for (uint32_t mode = 0; mode < 8; ++mode) {
        QvMovingRectangleInterval bar(0, 10, mode, face, {0, 0, 12, 180}, {0, 0, 12, 180}, 6, 6, false, own);
        QvRecordingDC dc;
        bar.Paint(At(&dc, 5, 0, 0, paint));
        ASSERT_EQ(dc.ops.size(), 1u);
        EXPECT_EQ(dc.ops[0].pen, QvPen::Frame(byMode[mode])) << mode;
        EXPECT_EQ(dc.ops[0].brush, QvBrush::Solid(byMode[mode])) << mode;
    }
    // Needles and crosshairs: the paint colour in mode 2 only.
    QvSize knob{40, 40};
    for (uint32_t mode : {0u, 1u, 2u, 3u}) {
        QvNeedleInterval needle(0, 10, mode, knob, 45, 315, 5, own);
        QvRecordingDC dc;
        needle.Paint(At(&dc, 5, 0, 0, paint));
        EXPECT_EQ(dc.ops.at(0).pen, QvPen::Frame(mode == 2 ? paint : own, 2)) << mode;
    }
}

TEST_F(Intervals, PictureByMode) {
    QvSize face{};
    const QvColor paint = 0x02FF0000, own = 0x0200FF00;
    // The face starts empty and takes the picture's size, so the offset is 0 and the picture lands
    // on the paint origin.
    for (uint32_t mode = 0; mode < 5; ++mode) {
        QvPictureInterval led(0, 10, mode, face, "ledon.bmp", 0x000000FF, own);
        QvRecordingDC dc;
        led.Paint(At(&dc, 5, 3, 4, paint));
        if (mode > 2) {
            EXPECT_TRUE(dc.ops.empty()) << mode;
            continue;
        }
        ASSERT_EQ(dc.ops.size(), 1u) << mode;
        EXPECT_EQ(dc.ops[0].points.at(0), (QvPoint{3, 4}));
        const auto &img = dynamic_cast<const QvMemImage &>(*dc.ops[0].image);
        // The lens centre is in the key colour: unchanged, the interval's colour or the paint's.
        const uint32_t want[3] = {0x0000FF, 0x00FF00, 0xFF0000};
        EXPECT_EQ(img.At(6, 7), want[mode]) << mode;
        // Mode 0 passes on the loaded image itself; modes 1 and 2 must draw a separate image with
        // the key colour replaced.
        EXPECT_EQ(mode == 0, dc.ops[0].image == led.bitmap->image.get());
    }
}
