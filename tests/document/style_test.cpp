// The style table: its rows, lookups, and what a style draws for a value.
#include <gtest/gtest.h>

#include <set>

#include "document/style.h"
#include "tests/document/stylefixture.h"

namespace {

// Checks the table of styles as a whole and then what single styles draw. SetUp prepares the
// artwork first and fills the table after it, so each test starts with a full table. Painting goes
// to a recording device context, whose operations are either turned into words by Drawn() or read
// directly where rectangles and colours matter. Ids, names, sizes and thresholds are pinned as
// numbers here, so a changed table row needs the matching change in these tests.
class Styles : public ArtworkTest {
protected:
    void SetUp() override {
        ArtworkTest::SetUp();
        InitStyleTable();
    }
    // What the style of `id` draws at a value, as Drawn() words.
    std::string PaintStyle(int32_t id, int16_t value, const std::string &text = "") {
        QvRecordingDC dc;
        GetStyleById(id)->Paint(dc, value, 0, 0, text, 0x020000FF, nullptr);
        return Drawn(dc);
    }
    // Returns the operations themselves, copied out because the device context ends with the call.
    // The text is empty, so only shapes are of interest.
    std::vector<QvDrawOp> Ops(int32_t id, int16_t value) {
        QvRecordingDC dc;
        GetStyleById(id)->Paint(dc, value, 0, 0, "", 0x020000FF, nullptr);
        return dc.ops;
    }
};

// Callback for EnumStyleNames: `arg` is the vector to fill, and each name is copied into a string
// of its own.
void Collect(const char *name, void *arg) { static_cast<std::vector<std::string> *>(arg)->push_back(name); }

}  // namespace

TEST_F(Styles, FiftySevenStylesInAHundredRowsWithEveryPicture) {
    // The 43 ids without a style. Listing them makes the test fail both when a row is lost and
    // when a free row is taken; 43 and the 57 styles make up the 100 rows.
    const std::set<int> empty = {1,  9,  12, 20, 21, 23, 24, 29, 31, 32, 36, 37, 38, 39, 40, 47, 48, 49, 50, 59, 60, 67,
                                 68, 69, 70, 77, 78, 79, 82, 83, 84, 85, 86, 87, 88, 89, 93, 94, 95, 96, 97, 98, 99};
    int styles = 0;
    for (int id = 0; id < kStyleCount; ++id) {
        const StyleRow &row = GetStyleRow(id);
        if (empty.count(id)) {
            EXPECT_EQ(row.style, nullptr) << id;
            EXPECT_EQ(row.name, nullptr) << id;
            continue;
        }
        ++styles;
        ASSERT_NE(row.style, nullptr) << id;
        EXPECT_EQ(row.id, id);
        EXPECT_EQ(row.style->id, id);
        EXPECT_EQ(row.style->name, row.name);
        EXPECT_GT(row.style->face.cx, 0) << row.name;
        EXPECT_GT(row.style->face.cy, 0) << row.name;
        EXPECT_FALSE(row.style->Intervals().empty()) << row.name;
        // Only the two picture kinds of interval have a bitmap to check; other kinds are passed
        // over.
        for (const auto &iv : row.style->Intervals()) {
            const QvBitMap *b = nullptr;
            if (auto *p = dynamic_cast<QvPictureInterval *>(iv.get()))
                b = p->bitmap;
            else if (auto *m = dynamic_cast<QvMovingPictureInterval *>(iv.get()))
                b = m->bitmap;
            else
                continue;
            ASSERT_NE(b, nullptr) << row.name;
            EXPECT_FALSE(b->placeholder) << row.name << ": " << b->name;
        }
    }
    EXPECT_EQ(styles, 57);
    EXPECT_EQ(styles + static_cast<int>(empty.size()), kStyleCount);

    std::vector<std::string> names;
    EnumStyleNames(Collect, &names);
    ASSERT_EQ(names.size(), 57u);
    const char *first[] = {"missing style", "fader - normal", "knob - normal", "knob - tiny", "fader - graphic eq"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(names[i], first[i]);
    EXPECT_EQ(names.back(), "fader - narrow graphic eq");
}

TEST_F(Styles, LookupsFallBackToMissingStyle) {
    QvStyle *missing = GetStyleById(0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->name, "missing style");
    // Covers an empty row inside the table (12), the last row, also empty (99), and ids outside it
    // on both sides. All of them give the very object of style 0, so a caller gets something to
    // draw.
    for (int id : {12, -1, 100, 99, 1 << 20})
        EXPECT_EQ(GetStyleById(id), missing) << id;
    EXPECT_EQ(GetStyleById(42)->name, "meter - peak");
    // Names are compared without regard to case but otherwise exactly: a trailing space is enough
    // to miss. A miss, like a null name, gives 0, the id of "missing style".
    EXPECT_EQ(GetStyleIdByName("METER - PEAK"), 42);
    EXPECT_EQ(GetStyleIdByName("h meter - gain, 1/2 LEN"), 76);
    EXPECT_EQ(GetStyleIdByName("no such style"), 0);
    EXPECT_EQ(GetStyleIdByName(nullptr), 0);
    EXPECT_EQ(GetStyleIdByName("meter - peak "), 0);

    // Once the table is torn down there is no "missing style" to fall back on either, so lookups
    // by id give null.
    TermStyleTable();
    EXPECT_EQ(GetStyleById(0), nullptr);
    EXPECT_EQ(GetStyleById(42), nullptr);
    EXPECT_EQ(GetStyleIdByName("meter - peak"), 0);
    EXPECT_EQ(GetStyleRow(42).id, 42);  // the ids stay
}

// Every case is painted with the text "Go", so a result without "text:" means that the style draws
// no text. Intervals may overlap: style 80 draws two pictures at 8190 and only the second from
// 8191. At -1 the fader (2) and the knob (3) draw their background alone, without knob or line.
TEST_F(Styles, ValueToElements) {
    struct {
        int id;
        int16_t value;
        const char *drawn;
    } cases[] = {
        {30, 0, "ledoff.bmp"},
        {30, 1, "ledon.bmp"},
        {34, 0, "ledon.bmp"},
        {34, 32767, "ledoff.bmp"},
        {33, 0, ""},
        {33, 1, "ledon.bmp"},
        {35, 0, "ledon.bmp"},
        {35, 1, ""},
        {10, -1, "buttonx.bmp text:Go"},
        {10, 0, "button0.bmp text:Go"},
        {10, 1, "button1.bmp text:Go"},
        {19, 0, "button1.bmp text:Go"},
        {19, 5, "button0.bmp text:Go"},
        {13, -1, "incbttn0.bmp"},
        {13, 0, "incbttn1.bmp"},
        {16, 0, "decbttn3.bmp"},
        {80, 8190, "statbut1.bmp statbut2.bmp"},
        {80, 8191, "statbut2.bmp"},
        {80, -32767, "statbut0.bmp"},
        {80, 32767, "statbut6.bmp"},
        {81, 2047, "statbut0.bmp statbut1.bmp"},
        {81, 30706, "statbut8.bmp"},
        {0, 5, "error.bmp text:  Go  "},
        {2, -1, "normfade.bmp"},
        {2, 0, "normfade.bmp normknob.bmp"},
        {3, 100, "knob.bmp line"},
        {3, -1, "knob.bmp"},
        {27, 0, "rect line text:  Go  "},
        {28, 0, ""},
        {28, 1, "text:Go"},
        {7, -1, ""},
        {7, 0, "line"},
        {-32768, -32768, ""},  // outside every interval of "missing style"
    };
    for (auto &c : cases)
        EXPECT_EQ(PaintStyle(c.id, c.value, "Go"), c.drawn) << c.id << " at " << c.value;
}

// Meter bars as top-bottom pairs of the rectangles drawn, in order, with their colours.
TEST_F(Styles, TriColourMeterAtItsThresholds) {
    // Writes each rectangle as top-bottom/colour and masks off the top byte of the colour, so the
    // paint colour 0x020000FF shows as 0000FF. The bars grow upwards on a height of 180: 19660 is
    // 60 percent of 32767, which is 108, so the green bar's top is at 180 - 108 = 72.
    auto bars = [&](int id, int16_t v) {
        std::string s;
        for (const QvDrawOp &op : Ops(id, v)) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%s%d-%d/%06X", s.empty() ? "" : " ", op.rect.top, op.rect.bottom,
                          op.brush.color & 0xFFFFFF);
            s += buf;
        }
        return s;
    };
    // Full green up to the 72 line; no yellow bar over the dark yellow segment.
    EXPECT_EQ(bars(43, 19660), "72-180/007F00 18-72/007F7F 0-18/00007F 72-180/00FF00");
    // The yellow segment full; the red bar has no height yet.
    EXPECT_EQ(bars(43, 29491), "0-18/00007F 72-180/00FF00 18-72/00FFFF 18-18/0000FF");
    // At zero only the three dark segments are drawn and no bright bar.
    EXPECT_EQ(bars(43, 0), "72-180/007F00 18-72/007F7F 0-18/00007F");
    // Half length: scaled to 90; horizontal: rotated along 180.
    EXPECT_EQ(bars(53, 19660), "36-90/007F00 9-36/007F7F 0-9/00007F 36-90/00FF00");
    // Full scale is at the right end: the red segment, 0-18 from the top in style 43, lies at
    // 162-180 from the left here.
    auto wide = Ops(63, 32767);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide.back().rect, (QvRect{162, 0, 180, 12}));
    // Kept as they are: at 8191 "level, linear" draws its green and its yellow bar, and the red
    // bar of "peak, linear" grows from 0-2 to 0-3.
    EXPECT_EQ(bars(57, 8191), "135-180/007F00 1-135/007F7F 0-1/00007F 135-180/00FF00 135-135/00FFFF");
    EXPECT_EQ(bars(58, 32440), "0-2/0000FF");
    EXPECT_EQ(bars(58, 32767), "0-3/0000FF");
    // Level and reduction: the dark edge of the paint colour behind a bar in the paint colour.
    EXPECT_EQ(bars(41, 32767), "0-180/00007F 0-180/0000FF");
    // Style 45 runs the other way from 41: the bar is full at 0 and has no height at 32767.
    EXPECT_EQ(bars(45, 0), "0-180/00007F 0-180/0000FF");
    EXPECT_EQ(bars(45, 32767), "0-180/00007F 0-0/0000FF");
}

TEST_F(Styles, TravelAndFaces) {
    // These styles report the same travel for both axes.
    for (int id : {2, 5, 6, 90, 91, 92}) {
        int32_t x = 0, y = 0;
        GetStyleById(id)->GetTravel(&x, &y);
        EXPECT_GT(x, 0) << id;
        EXPECT_EQ(x, y) << id;
    }
    int32_t x = 0, y = 0;
    GetStyleById(2)->GetTravel(&x, &y);
    EXPECT_EQ(x, 108);  // normfade 128 high, normknob 12, margin 4 at both ends
    GetStyleById(3)->GetTravel(&x, &y);
    EXPECT_EQ(x, 256);  // knobs keep the default travel
    EXPECT_EQ(y, 256);
    // Style 8 moves along x only, so its y travel is 0.
    GetStyleById(8)->GetTravel(&x, &y);
    EXPECT_EQ(x, 102);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(GetStyleById(27)->face, (QvSize{36, 15}));
    EXPECT_EQ(GetStyleById(22)->face, (QvSize{30, 15}));
    EXPECT_EQ(GetStyleById(28)->face, (QvSize{630, 39}));
    EXPECT_EQ(GetStyleById(66)->face, (QvSize{180, 12}));
    EXPECT_EQ(GetStyleById(56)->face, (QvSize{12, 90}));
    EXPECT_EQ(GetStyleById(2)->face, (QvSize{24, 128}));
    // The flag is 1 for the leds and meters listed here, and 0 for the fader, knob, buttons and
    // other styles in the second list.
    for (int id : {30, 33, 34, 35, 41, 58, 66, 76})
        EXPECT_EQ(GetStyleById(id)->indicator, 1) << id;
    for (int id : {0, 2, 3, 10, 13, 27, 80})
        EXPECT_EQ(GetStyleById(id)->indicator, 0) << id;
}
