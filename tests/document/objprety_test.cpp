// Pretty and inert objects: the record's writer conditions, the preferred size, painting order,
// typing, the bitmap's references and the creators.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/objprety.h"
#include "document/style.h"
#include "foundation/blocklook.h"
#include "tests/document/fieldeditor.h"
#include "tests/document/recordbytes.h"
#include "tests/document/stylefixture.h"
#include "tests/document/viewfixture.h"

namespace {

// Takes QvInertObject objects through saving, restoring, sizing, typing, painting and dialog
// transfer, and compares each outcome with values that the test works out or states. Records go
// out through Save and come back either as a list of tags from Tags or as a live object from
// ReadBack, so both the written form and the reader's result can be checked. Tests that show an
// object register it with info, which points at the fixture's own table and view, and unregister
// it before it is destroyed. Window activity lands in the shared shell log, which TakeLog empties,
// so a test drops earlier entries before the step it wants to observe.
class Pretty : public ViewTest, protected ArtworkFiles {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Install();
        InitStyleTable();
        InitBlockInfo();
        InitShortHandTable();
        QvInertObject::InitClass();
        view.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
        info.table = &table;
        info.view = &view;
    }
    void TearDown() override {
        view.CloseWindow();
        ReleaseBlockInfo();
        Remove();
        InitShortHandTable();
        ViewTest::TearDown();
    }
    // The tags of a record in order, its frame left out.
    static std::vector<int16_t> Tags(const Bytes &b) {
        // The two shorts read first are the frame. After them comes tag, value, tag, value, until
        // a tag of 0 ends the record. Each value has to be consumed in full by RestoreField, or
        // the next Short would take part of a value for a tag.
        std::vector<int16_t> tags;
        ByteReader in(b);
        RestoreInfo ri(in);
        ri.Short();
        ri.Short();
        for (int16_t tag = ri.Short(); tag != 0; tag = ri.Short()) {
            tags.push_back(tag);
            TestSkipper().RestoreField(tag, ri);
        }
        return tags;
    }
    // Adds no fields of its own, so RestoreField stays the base class's and the tags of any class
    // can be passed over without building that class.
    struct TestSkipper : QvCollectable {
        int16_t GetShortHand() const override { return 99; }
    };
    // Ownership moves from the QvCollectable pointer to the narrower one: o lets go before the
    // result is wrapped, so the object has one owner at a time and is deleted once.
    std::unique_ptr<QvInertObject> ReadBack(const Bytes &b) {
        std::unique_ptr<QvCollectable> o = Restore(b);
        auto *inert = dynamic_cast<QvInertObject *>(o.get());
        EXPECT_NE(inert, nullptr);
        o.release();
        return std::unique_ptr<QvInertObject>(inert);
    }

    QvView view;
    QvRegTable table;
    RegisterInfo info;
};

}  // namespace

TEST_F(Pretty, WriterConditions) {
    using T = std::vector<int16_t>;
    QvInertObject g;
    // A fresh object has the text fields 1004, 1010 and 1011 but no 6001, because its label is
    // empty.
    EXPECT_EQ(Tags(Save(g)), (T{1001, 4001, 4002, 1002, 1004, 1010, 1011}));

    g.SetFlags(QvPrettyObject::FlagBlock | QvPrettyObject::FlagFixedSize);
    g.SetStyle(GetStyleById(2));  // chosen, but the style flag is off
    g.SetLabel("x");
    g.SetColor(0x02123456);
    g.SetFixedSize(100, 20);
    // With the text flag off, 1004, 1010 and 1011 disappear, yet the label still goes out as 6001:
    // it depends on being non-empty, not on the flag. The colour adds 5000, the block flag 1008
    // and the fixed size 4005. The style is held in memory but has no 1003, which is why the copy
    // read back has none.
    EXPECT_EQ(Tags(Save(g)), (T{1001, 4001, 4002, 1002, 6001, 5000, 1008, 4005}));
    std::unique_ptr<QvInertObject> back = ReadBack(Save(g));
    EXPECT_EQ(back->GetStyle(), nullptr);
    EXPECT_EQ(back->GetFixedSize(), (QvSize{100, 20}));
    EXPECT_EQ(back->GetColor(), 0x02123456u);

    g.SetFlags(QvPrettyObject::FlagStyle | QvPrettyObject::FlagBitmap);
    g.SetBitmap(FindBitmap("knob.bmp", QvPrettyObject::kBitmapKey));
    // The style flag now lets the style chosen earlier out as 1003, and the bitmap adds 6002.
    // Block look and fixed size go with their flags, while 5000 stays because the colour is still
    // set.
    EXPECT_EQ(Tags(Save(g)), (T{1001, 4001, 4002, 1002, 6001, 1003, 6002, 5000}));
    back = ReadBack(Save(g));
    EXPECT_EQ(back->GetStyle(), GetStyleById(2));
    EXPECT_EQ(back->GetBitmap(), g.GetBitmap());  // found again by the name the cache keeps
    // One reference belongs to g and one to the object read back, which shares the cached bitmap
    // instead of loading a second.
    EXPECT_EQ(g.GetBitmap()->references, 2u);

    // The reader takes every tag whatever the flags; an unknown style id gives "missing style".
    Bytes b = Record(10, [](ByteWriter &w) {
        w.I16(1002), w.I16(0);
        w.I16(1003), w.I16(12);
        w.I16(1004), w.I16(3);
        w.I16(1010), w.I16(2);
        w.I16(1011), w.I16(1);
        w.I16(1008), w.I16(4);
    });
    // The stored numbers are part of the file format: justify 2 must read as JustifyRight and text
    // colour 1 as TextContrast, so renumbering those constants would change existing documents.
    back = ReadBack(b);
    EXPECT_EQ(back->GetFlags(), 0);
    EXPECT_EQ(back->GetStyle(), GetStyleById(0));
    EXPECT_EQ(back->GetFont(), 3);
    EXPECT_EQ(back->GetJustify(), QvPrettyObject::JustifyRight);
    EXPECT_EQ(back->GetTextColor(), QvPrettyObject::TextContrast);
    EXPECT_EQ(back->GetBlockLook(), 4);
}

TEST_F(Pretty, BitmapNamedByTheFileGivesThePlaceholderWhenMissingOrDamaged) {
    files["BROKEN.BMP"] = {'B', 'M', 0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
    // A missing file in a folder, a file that is present but damaged, and a path that climbs out
    // of its folder must all end alike: a usable bitmap marked as placeholder, never null.
    for (const char *name : {"nowhere\\gone.bmp", "broken.bmp", "..\\..\\x.bmp"}) {
        Bytes b = Record(10, [name](ByteWriter &w) {
            w.I16(1002), w.I16(QvPrettyObject::FlagBitmap);
            w.I16(6002), WriteString(w, name);
        });
        std::unique_ptr<QvInertObject> o = ReadBack(b);
        ASSERT_NE(o->GetBitmap(), nullptr) << name;
        EXPECT_TRUE(o->GetBitmap()->placeholder) << name;
        // The bitmap flag is the one flag set, so the preferred size is the placeholder's own 128
        // x 128.
        EXPECT_EQ(o->GetPreferredSize(), (QvSize{128, 128}));
    }
}

TEST_F(Pretty, PreferredSize) {
    QvInertObject g;
    g.SetFlags(QvPrettyObject::FlagText | QvPrettyObject::FlagFixedSize | QvPrettyObject::FlagBitmap);
    g.SetLabel("a very long label");
    g.SetBitmap(FindBitmap("knob.bmp", QvPrettyObject::kBitmapKey));
    g.SetFixedSize(7, 9);
    EXPECT_EQ(g.GetPreferredSize(), (QvSize{7, 9}));  // a fixed size wins

    // Without a fixed size, width and height are each the largest among the parts switched on, so
    // the two may come from different parts.
    g.SetFlags(QvPrettyObject::FlagBitmap | QvPrettyObject::FlagStyle | QvPrettyObject::FlagText);
    g.SetStyle(GetStyleById(27));  // 36 x 15
    g.SetLabel("ab");
    // Guards the premise: if the font made "ab" 40 or wider, the next check would no longer show
    // the picture deciding the width.
    ASSERT_LT(QvPrettyObject::MeasureText("ab", 0).cx, 40);
    EXPECT_EQ(g.GetPreferredSize(), (QvSize{40, 40}));  // the knob picture
    g.SetLabel("abcdefghijklmnopqrstuvwxyz");
    const QvSize text = QvPrettyObject::MeasureText(g.GetLabel(), 0);
    ASSERT_GT(text.cx, 40);
    // The text gives the width and the picture the height. By the native metric the 26 letters
    // measure 26 * 6 + 26 = 182 by 13, so the result is 182 x 40.
    EXPECT_EQ(g.GetPreferredSize(), (QvSize{text.cx, 40}));

    // An empty block is at least 12 x 12 with its margins, rounded up to the snap grid.
    QvInertObject block;
    block.SetFlags(QvPrettyObject::FlagBlock);
    for (int look = 0; look < kBlockLookCount; ++look) {
        block.SetBlockLook(static_cast<int16_t>(look));
        int32_t l, t, r, b;
        GetBlockMargins(look, &l, &t, &r, &b);
        // The content gets what the margins leave of 12, but not less than 0. Margins of 2 and 2
        // leave 8, giving 12 again; margins of 7 and 7 leave nothing, giving 14 before snapping.
        const QvPoint want = QvView::SnapPointUp(std::max(12 - l - r, 0) + l + r, std::max(12 - t - b, 0) + t + b);
        EXPECT_EQ(block.GetPreferredSize(), (QvSize{want.x, want.y})) << look;
        EXPECT_GE(want.x, 12);
        EXPECT_EQ(want.x % 3, 0);
    }
}

TEST_F(Pretty, NewLabelTakesItsMeasuredSizeWhenShown) {
    std::unique_ptr<QvCollectable> made = QvCollectable::CreateObject(11);
    auto *label = dynamic_cast<QvInertObject *>(made.get());
    ASSERT_NE(label, nullptr);
    // Code 11 selects a creator, not a class: the object made reports 10, the same code the
    // hand-built records in these tests carry.
    EXPECT_EQ(label->GetShortHand(), 10);
    EXPECT_EQ(label->GetLabel(), "Label");
    EXPECT_EQ(label->GetFont(), 1);
    EXPECT_EQ(label->GetBounds(), (QvRect{0, 0, 32, 32}));
    label->Register(info);
    // Until it is shown the label keeps the 32 x 32 it was created with. Showing it fits the
    // bounds to the text, 5 * 8 + 5 = 45 by 17 in the native metric, with the top left corner
    // unmoved.
    label->Show();
    const QvSize measured = QvPrettyObject::MeasureText("Label", 1);
    EXPECT_EQ(label->GetBounds(), (QvRect{0, 0, measured.cx, measured.cy}));
    // The next assignment to made destroys this label, so it has to leave the table and view
    // first.
    label->Unregister();

    made = QvCollectable::CreateObject(12);
    auto *bitmap = dynamic_cast<QvInertObject *>(made.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetLayer(), 0x7FFF);
    EXPECT_EQ(bitmap->GetFlags(), QvPrettyObject::FlagText | QvPrettyObject::FlagBitmap);
    ASSERT_NE(bitmap->GetBitmap(), nullptr);
    EXPECT_FALSE(bitmap->GetBitmap()->placeholder);
    std::string dlg;
    bitmap->GetPropertyDialogName(dlg);
    EXPECT_EQ(dlg, "GRAPHIC_PROPEDITDLG");
    EXPECT_EQ(QvCollectable::EnumClasses(nullptr, nullptr), 3);
}

TEST_F(Pretty, TypingAnEqualTextChangesNothing) {
    QvInertObject g;
    g.SetLabel("same");
    g.Register(info);
    g.Show();
    // Drops what registering and showing logged, so the empty log below speaks for the edit alone.
    TakeLog();
    ChangeStringInfo typed{ChangeStringInfo::Label, ChangeStringInfo::Commit, "same"};
    g.AccessText(typed);
    EXPECT_EQ(TakeLog(), "");
    typed.text = "longer text";
    g.AccessText(typed);
    EXPECT_EQ(g.GetLabel(), "longer text");
    // No fixed size is set, so a committed text also resizes the object: 11 * 6 + 11 = 77 wide in
    // the native metric.
    EXPECT_EQ(g.GetWidth(), QvPrettyObject::MeasureText("longer text", 0).cx);
    EXPECT_NE(TakeLog(), "");
    ChangeStringInfo get{ChangeStringInfo::Label, ChangeStringInfo::Get, ""};
    g.AccessText(get);
    EXPECT_EQ(get.text, "longer text");
    EXPECT_TRUE(g.Query(QueryIsPaintable));
    EXPECT_TRUE(g.Query(QueryCanTypeText));
    g.SetFlags(QvPrettyObject::FlagBlock);
    EXPECT_FALSE(g.Query(QueryCanTypeText));
    g.Unregister();
}

TEST_F(Pretty, PaintsBlockBitmapStyleTextThenMarks) {
    QvInertObject g;
    g.SetFlags(QvPrettyObject::FlagBlock | QvPrettyObject::FlagBitmap | QvPrettyObject::FlagStyle |
               QvPrettyObject::FlagText);
    g.SetBlockLook(1);
    g.SetBitmap(FindBitmap("ledoff.bmp", QvPrettyObject::kBitmapKey));
    g.SetStyle(GetStyleById(30));  // "led - normal" at value 0: ledoff
    g.SetLabel("Hi");
    g.SetPosition(10, 20);
    g.SetSize(40, 30);
    g.SetErrorMark(true);
    g.SetColor(0x02808000);
    g.SetTextColor(QvPrettyObject::TextBackground);
    g.SetJustify(QvPrettyObject::JustifyLeft);
    QvRecordingDC dc;
    PaintInfo pi;
    pi.dc = &dc;
    pi.background = 0x02C0C0C0;
    g.Paint(pi);
    int32_t l, t, r, b;
    GetBlockMargins(1, &l, &t, &r, &b);
    // Position 10, 20 and size 40 x 30 give the outer rectangle 10, 20, 50, 50; the margins of
    // look 1 shrink it to the area where the contents go.
    const QvRect inner{10 + l, 20 + t, 50 - r, 50 - b};
    ASSERT_GE(dc.ops.size(), 4u);
    // Counted from the end, because the number of operations the block needs depends on its look,
    // while the four after it are fixed.
    const size_t n = dc.ops.size();
    // Block ops first, then the bitmap at the inner corner, the style's picture, the text, the hatch.
    EXPECT_EQ(PictureOf(dc.ops[n - 4]), "ledoff.bmp");
    EXPECT_EQ(dc.ops[n - 4].points.at(0), (QvPoint{inner.left, inner.top}));
    EXPECT_EQ(PictureOf(dc.ops[n - 3]), "ledoff.bmp");
    EXPECT_EQ(dc.ops[n - 2].kind, QvDrawOp::DrawTextIn);
    EXPECT_EQ(dc.ops[n - 2].rect, inner);
    EXPECT_EQ(dc.ops[n - 2].format, kDtTop | kDtLeft | kDtNoPrefix);
    // TextBackground takes the colour from the paint info, not from the object's own colour.
    EXPECT_EQ(dc.ops[n - 2].color, 0x02C0C0C0u);
    EXPECT_EQ(dc.ops[n - 1].brush.style, QvBrushStyle::Hatch);
    EXPECT_NE(dc.ops[0].kind, QvDrawOp::DrawImage);

    // With a fixed size the bitmap is stretched into the rectangle.
    g.SetFlags(QvPrettyObject::FlagBitmap | QvPrettyObject::FlagFixedSize);
    dc.ops.clear();
    g.Paint(pi);
    EXPECT_EQ(dc.ops.at(0).kind, QvDrawOp::StretchImage);
    EXPECT_EQ(dc.ops.at(0).rect, (QvRect{10, 20, 50, 50}));
}

TEST_F(Pretty, BitmapReferencesFollowCopiesAndTheDialog) {
    QvBitMap *knob = nullptr;
    std::string cached;
    {
        QvInertObject g;
        g.SetFlags(QvPrettyObject::FlagBitmap);
        g.SetBitmap(FindBitmap("knob.bmp", QvPrettyObject::kBitmapKey));
        knob = g.GetBitmap();
        // The name is copied out because the bitmap may be gone by the time the cache is asked for
        // it at the end.
        cached = knob->name;
        EXPECT_EQ(knob->references, 1u);
        std::unique_ptr<QvObject> copy = g.Clone();
        EXPECT_EQ(knob->references, 2u);
        g.CopyTo(*copy);  // the same bitmap again: no extra reference
        EXPECT_EQ(knob->references, 2u);

        // The dialog with the bitmap box cleared releases it; the next save has no 6002.
        FieldEditor editor;
        editor.checks[IDC_PROP_BITMAP_CHECK] = 0;
        g.TransferFromDialog(editor);
        EXPECT_EQ(g.GetBitmap(), nullptr);
        EXPECT_FALSE(g.HasFlag(QvPrettyObject::FlagBitmap));
        // The one left is the clone's: clearing the box on g must not take the picture from other
        // holders.
        EXPECT_EQ(knob->references, 1u);
        for (int16_t tag : Tags(Save(g)))
            EXPECT_NE(tag, 6002);
    }
    // The copy went too: the cache let the picture go.
    EXPECT_EQ(GetBitmapCache()->Lookup(cached), nullptr);
}

// Printed on white, an object coloured as the view's background on screen (as near as the
// palette shows it) is in the paper's colour, as it blends into the background there; any other
// colour, and every colour on screen or printed in the current colour, is its own.
TEST_F(Pretty, OnWhitePaperTheViewsOwnGreyIsThePapers) {
    // The two greys differ by one in each channel, so an exact comparison would miss the match;
    // the first case shows that nearness is enough. The last case has the same pair on screen,
    // where the object keeps its own grey.
    const QvColor viewGrey = 0x02BFBFBF, controlGrey = 0x02C0C0C0, teal = 0x02808000;
    struct {
        QvColor object;
        bool whitePaper;
        QvColor background;  // what lies behind: the paper or the view
        QvColor painted;
    } cases[] = {
        {controlGrey, true, kQvWhite, kQvWhite},
        {viewGrey, true, kQvWhite, kQvWhite},
        {teal, true, kQvWhite, teal},
        {controlGrey, false, viewGrey, controlGrey},
    };
    for (const auto &c : cases) {
        QvInertObject g;
        g.SetFlags(QvPrettyObject::FlagBlock);
        g.SetBlockLook(0);  // "Normal": filled with the object's colour
        g.SetPosition(10, 20);
        g.SetSize(40, 30);
        g.SetColor(c.object);
        QvRecordingDC dc;
        PaintInfo pi;
        pi.dc = &dc;
        pi.background = c.background;
        pi.whitePaper = c.whitePaper;
        pi.viewBackground = viewGrey;
        g.Paint(pi);
        std::vector<QvColor> fills;
        for (const QvDrawOp &op : dc.ops)
            if (op.kind == QvDrawOp::Rectangle || op.kind == QvDrawOp::FillRect)
                fills.push_back(op.kind == QvDrawOp::FillRect ? op.color : op.brush.color);
        EXPECT_NE(std::find(fills.begin(), fills.end(), c.painted), fills.end())
            << std::hex << "object " << c.object << " on " << c.background << ": " << dc.Describe();
        // Where the paper's colour takes over, the object's own must not turn up in any fill, or
        // part of the block would still show grey on the page.
        if (c.painted != c.object)
            EXPECT_EQ(std::find(fills.begin(), fills.end(), c.object), fills.end()) << dc.Describe();
    }
}
