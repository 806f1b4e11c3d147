// The five block looks: table, lookups and what each paints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/blocklook.h"
#include "ui/gfx/recdc.h"

namespace {

// Checks the table of block looks through its lookups and through what PaintBlock draws. The
// fixture fills the table before each test, as the lookups and the painting depend on it. Painting
// goes to a recording device context that keeps the drawing calls with their pens, brushes and
// points, so geometry and colours can be compared exactly without a window.
class BlockLooks : public ::testing::Test {
protected:
    void SetUp() override { InitBlockInfo(); }
};

std::vector<QvPoint> Pts(std::initializer_list<QvPoint> p) { return p; }

}  // namespace

TEST_F(BlockLooks, NamesMarginsAndClamping) {
    struct {
        int index;
        const char *name;
        int32_t l, t, r, b;
    } cases[] = {
        {0, "Normal", 6, 3, 6, 3},           {1, "Inset", 3, 3, 3, 3},  {2, "Inset Transparent", 3, 3, 3, 3},
        {3, "Popout", 3, 3, 3, 3},           {4, "Popout Transparent", 3, 3, 3, 3},
        {-1, "Normal", 6, 3, 6, 3},          {9, "Popout Transparent", 3, 3, 3, 3},
    };
    // The last two cases lie outside 0 to 4: -1 is clamped to the first look and 9 to the last.
    for (auto &c : cases) {
        EXPECT_STREQ(GetBlockLookName(c.index), c.name) << c.index;
        // No look has a margin of -1, so an output that GetBlockMargins fails to write shows up.
        int32_t l = -1, t = -1, r = -1, b = -1;
        GetBlockMargins(c.index, &l, &t, &r, &b);
        EXPECT_EQ(l, c.l) << c.index;
        EXPECT_EQ(t, c.t) << c.index;
        EXPECT_EQ(r, c.r) << c.index;
        EXPECT_EQ(b, c.b) << c.index;
    }
}

TEST_F(BlockLooks, IndexByNameIgnoresCase) {
    EXPECT_EQ(GetBlockLookIndex("inset transparent"), 2);
    EXPECT_EQ(GetBlockLookIndex("POPOUT"), 3);
    EXPECT_EQ(GetBlockLookIndex("Popout Transparent"), 4);
    // The whole name must match: with its trailing space this is the start of "Popout Transparent"
    // and still not found. Unknown names give 0, which is also the index of "Normal", so 0 alone
    // does not tell whether a name exists.
    EXPECT_EQ(GetBlockLookIndex("Popout "), 0);
    EXPECT_EQ(GetBlockLookIndex("Bevelled"), 0);
    EXPECT_EQ(GetBlockLookIndex(""), 0);
}

TEST_F(BlockLooks, EnumeratesInIndexOrder) {
    std::vector<std::string> names;
    // A lambda without captures converts to the plain function pointer, so the vector has to
    // travel through the void pointer argument.
    EnumBlockLooks([](const char *n, void *arg) { static_cast<std::vector<std::string> *>(arg)->push_back(n); },
                   &names);
    EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Inset", "Inset Transparent", "Popout",
                                               "Popout Transparent"}));
}

// The recorded geometry of every look on a 40 x 20 rectangle at (10, 5).
TEST_F(BlockLooks, PaintGeometry) {
    const QvColor grey = 0x02C0C0C0, red = 0x020000FF, back = 0x02804020;
    // The light shade lies halfway to 255 in each channel and the dark one is half the value,
    // rounded down. For the background, 0x80 becomes 0xBF or 0x40, and 0x20 becomes 0x8F or 0x10.
    const QvColor redLight = 0x027F7FFF, redDark = 0x0200007F, backLight = 0x02BF9F8F, backDark = 0x02402010;
    // Right and bottom are exclusive, so the last column is 49 and the last row 24. Each line
    // therefore runs along the bottom from (10, 24) to (49, 24) and up the right side to (49, 5);
    // "Normal" adds two more, each one pixel further in.
    const QvRect r{10, 5, 50, 25};
    struct Expect {
        int index;
        QvColor object;
        QvPen frame;
        QvBrush fill;
        std::vector<std::vector<QvPoint>> lines;
        QvColor lineColor;
    } cases[] = {
        {0, red, QvPen::Frame(redLight, 3), QvBrush::Solid(red),
         {Pts({{10, 24}, {49, 24}, {49, 5}}), Pts({{11, 23}, {48, 23}, {48, 6}}), Pts({{12, 22}, {47, 22}, {47, 7}})},
         redDark},
        {1, grey, QvPen::Frame(kQvBlack, 1), QvBrush::Solid(grey), {Pts({{10, 24}, {49, 24}, {49, 5}})}, kQvWhite},
        {3, grey, QvPen::Frame(kQvWhite, 1), QvBrush::Solid(grey), {Pts({{10, 24}, {49, 24}, {49, 5}})}, kQvBlack},
        {3, red, QvPen::Frame(redLight, 1), QvBrush::Solid(red), {Pts({{10, 24}, {49, 24}, {49, 5}})}, redDark},
        // The transparent looks take their edges from the background and leave the inside alone.
        {2, red, QvPen::Frame(backDark, 1), QvBrush::None(), {Pts({{10, 24}, {49, 24}, {49, 5}})}, backLight},
        {4, red, QvPen::Frame(backLight, 1), QvBrush::None(), {Pts({{10, 24}, {49, 24}, {49, 5}})}, backDark},
    };
    for (auto &c : cases) {
        QvRecordingDC dc;
        PaintBlock(c.index, dc, r.left, r.top, r.right, r.bottom, c.object, back);
        // The rectangle must come first, because the lines then cover its bottom and right edges
        // in the other shade. The count is asserted, since the loop below indexes the operations
        // by it.
        ASSERT_EQ(dc.ops.size(), 1 + c.lines.size()) << "look " << c.index << "\n" << dc.Describe();
        EXPECT_EQ(dc.ops[0].kind, QvDrawOp::Rectangle);
        EXPECT_EQ(dc.ops[0].rect, r);
        EXPECT_EQ(dc.ops[0].pen, c.frame) << "look " << c.index << "\n" << dc.Describe();
        EXPECT_EQ(dc.ops[0].brush, c.fill) << "look " << c.index;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const QvDrawOp &op = dc.ops[1 + i];
            EXPECT_EQ(op.kind, QvDrawOp::Polyline);
            EXPECT_EQ(op.points, c.lines[i]) << "look " << c.index << " line " << i << "\n" << dc.Describe();
            EXPECT_EQ(op.pen, QvPen::Solid(c.lineColor)) << "look " << c.index;
        }
    }
}

TEST_F(BlockLooks, OutOfRangeIndexPaintsTheNearestLook) {
    auto paint = [](int index) {
        QvRecordingDC dc;
        PaintBlock(index, dc, 0, 0, 30, 20, 0x02C0C0C0, 0x02000080);
        return dc.Describe();
    };
    EXPECT_EQ(paint(9), paint(4));
    EXPECT_EQ(paint(-1), paint(0));
    // Guards the two comparisons above, which would also hold if every look gave the same
    // description.
    EXPECT_NE(paint(4), paint(0));
}
