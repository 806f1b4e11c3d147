// Rectangle objects: the record, hit tests, group ids, moves, preferred size and the marks.
#include <gtest/gtest.h>

#include <climits>

#include "document/objrect.h"
#include "tests/document/recordbytes.h"
#include "tests/document/viewfixture.h"

namespace {

// The class number that PlainRect's records carry. RegisterClass refuses 0 and 100, so a test
// class has to take a number between them.
constexpr int16_t kTestRectId = 97;

// The smallest concrete rectangle; its preferred size is set by the test.
class PlainRect : public QvRectangleObject {
public:
    int16_t GetShortHand() const override { return kTestRectId; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<PlainRect>(); }
    // A zero width means no preference, whatever the height, and the base class then answers; a
    // test must set cx for its size to count.
    QvSize GetPreferredSize() override { return preferred.cx ? preferred : QvRectangleObject::GetPreferredSize(); }
    QvSize preferred;
};

QvCollectable *MakePlainRect() { return new PlainRect; }

// Takes a corner and a size, not two corners: Rect(10, 20, 30, 40) ends at 40, 60. The result
// belongs to no view or table until a test registers it.
PlainRect Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    PlainRect r;
    r.SetPosition(x, y);
    r.SetSize(w, h);
    return r;
}

// Each field is a 16-bit tag and its value, low byte first, so tag 4001 is A1 0F and -2 is FE FF.
// A zero word closes the record.
TEST(RectangleObject, RecordHoldsPositionSizeAndANonZeroGroup) {
    PlainRect r = Rect(-2, 300, 40, 0x7FFF);
    r.SetLayer(3);
    const Bytes plain = {0x01, 0x00, 97, 0x00,           // version, class
                         0xE9, 0x03, 0x03, 0x00,         // 1001 layer 3
                         0xA1, 0x0F, 0xFE, 0xFF, 0x2C, 0x01,  // 4001 x -2, y 300
                         0xA2, 0x0F, 0x28, 0x00, 0xFF, 0x7F,  // 4002 40 x 32767
                         0x00, 0x00};
    EXPECT_EQ(Save(r), plain);
    r.SetGroupId(7);
    Bytes grouped = plain;
    // Goes in after the size and before the closing zero word. Unlike a coordinate, the group
    // number takes four bytes, and group 0 writes no field at all, as the first save shows.
    grouped.insert(grouped.end() - 2, {0xD8, 0x07, 0x07, 0x00, 0x00, 0x00});  // 2008 group 7
    EXPECT_EQ(Save(r), grouped);
}

TEST(RectangleObject, CoordinatesTravelAsSixteenBitsSignExtended) {
    // A record names its class by number, so the creator has to be registered before Restore can
    // make a PlainRect.
    QvCollectable::RegisterClass(kTestRectId, MakePlainRect, nullptr);
    // 40000 - 65536 gives -25536 and 65535 reads back as -1, while values from -32768 to 32767,
    // such as -5 and 12, return unchanged.
    PlainRect r = Rect(40000, -5, 65535, 12);
    auto back = Restore(Save(r));
    auto *read = dynamic_cast<PlainRect *>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetX(), -25536);
    EXPECT_EQ(read->GetY(), -5);
    EXPECT_EQ(read->GetWidth(), -1);
    EXPECT_EQ(read->GetHeight(), 12);
    EXPECT_EQ(read->GetGroupId(), 0u);  // no tag 2008: ungrouped
}

TEST(RectangleObject, CloneCopiesGeometryAndGroup) {
    PlainRect r = Rect(5, 6, 7, 8);
    r.SetGroupId(9);
    r.SetLayer(2);
    std::unique_ptr<QvObject> copy = r.Clone();
    auto &c = dynamic_cast<PlainRect &>(*copy);
    EXPECT_EQ(c.GetBounds(), (QvRect{5, 6, 12, 14}));
    EXPECT_EQ(c.GetGroupId(), 9u);
    EXPECT_EQ(c.GetLayer(), 2);
}

// With both edges inside, a rectangle 30 wide from x 10 covers 31 positions, 10 to 40. The same
// rule holds for the query rectangle, so sharing one corner point is a hit.
TEST(RectangleObject, HitTestsCountBothEdgesAsInside) {
    PlainRect r = Rect(10, 20, 30, 40);  // right 40, bottom 60
    const struct {
        int32_t x, y;
        bool inside;
    } points[] = {{10, 20, true}, {40, 60, true}, {25, 40, true}, {9, 20, false}, {41, 60, false}, {40, 61, false}};
    for (const auto &p : points)
        EXPECT_EQ(r.Contains(p.x, p.y), p.inside) << p.x << "," << p.y;

    const struct {
        QvRect q;
        bool hits;
    } rects[] = {
        {{40, 60, 50, 70}, true},   // touches the bottom-right corner
        {{0, 0, 10, 20}, true},     // touches the top-left corner
        {{41, 0, 50, 100}, false},  // just right of it
        {{0, 61, 100, 90}, false},  // just below it
        {{15, 25, 16, 26}, true},   // inside
    };
    for (const auto &c : rects)
        EXPECT_EQ(r.Intersects(c.q.left, c.q.top, c.q.right, c.q.bottom), c.hits)
            << c.q.left << "," << c.q.top << "," << c.q.right << "," << c.q.bottom;
}

// Left plus width is INT_MAX + 22, which 32-bit arithmetic can't hold; a right edge wrapped to a
// negative value would lose both hits. The last check makes sure that a distant rectangle still
// misses.
TEST(RectangleObject, HitTestsNearTheEndOfTheRangeDoNotWrap) {
    PlainRect r = Rect(INT_MAX - 10, INT_MAX - 10, 32, 32);
    EXPECT_TRUE(r.Intersects(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX));
    EXPECT_TRUE(r.Contains(INT_MAX, INT_MAX));
    EXPECT_FALSE(r.Intersects(0, 0, 100, 100));
}

TEST(RectangleObject, GroupIdsEnterAndLeaveTheGroupTable) {
    QvRegTable table;
    PlainRect r;
    r.SetGroupId(7);
    RegisterInfo info;
    info.table = &table;
    r.Register(info);
    EXPECT_EQ(table.FindMember(IdGroup, 7), &r);
    EXPECT_TRUE(r.Query(QueryIsGrouped));
    EXPECT_EQ(r.GetId(IdGroup), 7u);

    IdInfo id;
    id.which = IdInfo::GroupId;
    id.op = IdInfo::Set;
    // Setting 0 leaves the group: the old entry is removed, oldId reports 7 and nothing is entered
    // for the new number.
    id.newId = 0;
    r.AccessId(id);
    EXPECT_EQ(id.oldId, 7u);
    EXPECT_FALSE(table.HasMembers(IdGroup, 7));
    EXPECT_FALSE(table.HasMembers(IdGroup, 0));  // 0 is never entered
    EXPECT_FALSE(r.Query(QueryIsGrouped));

    id.newId = 5;
    r.AccessId(id);
    EXPECT_EQ(table.FindMember(IdGroup, 5), &r);
    // With op left at its default, AccessId reads the number into oldId and leaves the group as it
    // is.
    IdInfo get;
    get.which = IdInfo::GroupId;
    r.AccessId(get);
    EXPECT_EQ(get.oldId, 5u);

    // Unregistering withdraws the table entry, but the rectangle keeps its number, which is why
    // RegisterIds can enter 5 in another table afterwards.
    r.Unregister();
    EXPECT_FALSE(table.HasMembers(IdGroup, 5));

    QvRegTable other;
    r.RegisterIds(other);
    EXPECT_EQ(other.FindMember(IdGroup, 5), &r);
}

// The change applies when it is of the Owned kind and the old number matches, since a rectangle
// holds its group number itself. ChangeId must run on an unregistered object.
TEST(RectangleObject, ChangeIdRenumbersOnlyTheMatchingGroup) {
    PlainRect r;
    r.SetGroupId(4);
    ChangeIdInfo wrongOld{IdGroup, ChangeIdInfo::Owned, 3, 9};
    r.ChangeId(wrongOld);
    EXPECT_EQ(r.GetGroupId(), 4u);
    ChangeIdInfo referred{IdGroup, ChangeIdInfo::Referred, 4, 9};
    r.ChangeId(referred);
    EXPECT_EQ(r.GetGroupId(), 4u);
    ChangeIdInfo owned{IdGroup, ChangeIdInfo::Owned, 4, 9};
    r.ChangeId(owned);
    EXPECT_EQ(r.GetGroupId(), 9u);
}

class RectangleInView : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        view.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
        info.table = &table;
        info.view = &view;
    }
    void TearDown() override {
        view.CloseWindow();
        ViewTest::TearDown();
    }
    QvView view;
    QvRegTable table;
    RegisterInfo info;
};

TEST_F(RectangleInView, MovesInvalidateTheOldBoundsThenTheNew) {
    PlainRect r = Rect(10, 10, 20, 20);
    r.Register(info);
    r.Show();
    shell.log.clear();
    MoveInfo by{MoveInfo::Offset, 5, -3};
    r.Move(by);
    EXPECT_EQ(TakeLog(), "Window.Invalidate 10,10,30,30; Window.Invalidate 15,7,35,27");
    MoveInfo to{MoveInfo::Absolute, 100, 200};
    r.Move(to);
    EXPECT_EQ(TakeLog(), "Window.Invalidate 15,7,35,27; Window.Invalidate 100,200,120,220");
    // r ends with this test body while the fixture's table and view live on, so it has to leave
    // them first.
    r.Unregister();
}

TEST_F(RectangleInView, ShowingTakesThePreferredSize) {
    PlainRect r = Rect(10, 10, 20, 20);
    r.preferred = {12, 14};
    r.Register(info);
    r.Show();
    EXPECT_TRUE(r.IsShown());
    // The corner stays and the size changes: 10 + 12 = 22 and 10 + 14 = 24.
    EXPECT_EQ(r.GetBounds(), (QvRect{10, 10, 22, 24}));
    EXPECT_EQ(TakeLog(), "Window.Invalidate 10,10,30,30; Window.Invalidate 10,10,30,30; "
                         "Window.Invalidate 10,10,22,24");
    r.Unregister();  // hidden first
    EXPECT_EQ(TakeLog(), "Window.Invalidate 10,10,22,24");
    r.Move(MoveInfo{MoveInfo::Offset, 1, 1});  // hidden: nothing to repaint
    EXPECT_EQ(TakeLog(), "");
}

TEST(RectangleObject, MarksAreHatchedInOrderAndTheOutlineNeedsTheActiveView) {
    PlainRect r = Rect(0, 0, 10, 10);
    r.SetErrorMark(true);
    r.SetYellowMark(true);
    r.SetOrphanMark(true);
    // Selection adds no hatch: PaintState still draws three shapes, and the outline appears later,
    // from Paint with drawSelection set.
    r.SetSelected(true);
    QvRecordingDC dc;
    PaintInfo info;
    info.dc = &dc;
    r.PaintState(info);
    ASSERT_EQ(dc.ops.size(), 3u);
    const struct {
        QvColor color;
        uint8_t hatch;
    } want[] = {{0x02FF0000, kHatchFDiagonal}, {0x0200FFFF, kHatchDiagCross}, {0x0200FF00, kHatchBDiagonal}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dc.ops[i].brush, QvBrush::Hatch(want[i].hatch, want[i].color)) << dc.ops[i].Describe();
        EXPECT_EQ(dc.ops[i].pen, QvPen::Frame(want[i].color)) << dc.ops[i].Describe();
        EXPECT_EQ(dc.ops[i].rect, (QvRect{0, 0, 10, 10}));
    }
    dc.ops.clear();
    info.drawSelection = true;
    r.Paint(info);
    // Five shapes: the body, the three marks and the outline, which comes last and has no brush,
    // so it doesn't fill over the marks.
    ASSERT_EQ(dc.ops.size(), 5u);
    EXPECT_EQ(dc.ops[0].brush, QvBrush::Solid(0x02808080));
    EXPECT_EQ(dc.ops[0].pen, QvPen::Frame(kQvBlack));
    EXPECT_EQ(dc.ops[4].brush, QvBrush::None());
}

}  // namespace
