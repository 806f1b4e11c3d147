// The view document: its record (old tags included), the class settings, layers, the mode
// table and mode switching, the eligible lists, registration and cloning.
#include <functional>

#include "tests/document/viewfixture.h"

#include "document/docsettings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Factory for class 11, the number BoxObject::GetShortHand returns. The box starts without name or
// rectangle, and RestoreField fills them in from tags 6001 and 9001. The caller takes ownership of
// the raw pointer.
QvCollectable *MakeBox() { return new BoxObject("", {}); }

// Writes the object as a full record into memory: version, class, tagged fields and a closing zero
// tag, as the bytes expected in RecordBytesAndRoundTrip show. Having the bytes in a vector lets
// tests compare, cut or nest records.
Bytes Save(const QvCollectable &object) {
    ByteWriter out;
    SaveInfo info(out);
    QvCollectable::SaveObject(&object, &info);
    return out.take();
}

// The opposite of Save. A record that cannot be read as a view leaves here as a FileError
// exception, which DamagedRecordsAreFileErrors catches; in the other tests such an exception fails
// the test.
std::unique_ptr<QvView> Restore(const Bytes &bytes) {
    ByteReader in(bytes);
    RestoreInfo info(in);
    return RestoreObjectAs<QvView>(info);
}

// A view record (class 1) with the given fields.
Bytes ViewRecord(const std::function<void(ByteWriter &)> &fields) {
    // The version and the class number come first, then whatever the callback writes, then a zero
    // tag that ends the field list. An empty callback therefore still gives a valid view record,
    // which the damaged-record test uses as a nested view.
    ByteWriter w;
    w.I16(1);
    w.I16(1);
    fields(w);
    w.I16(0);
    return w.take();
}

// Writes a tag with two 16-bit values, six bytes in total, the form that 4001, 4002 and 4003
// share. Arguments outside the int16_t range cannot be expressed, hence the negative width in the
// sign-extension case.
void Pair(ByteWriter &w, int16_t tag, int16_t a, int16_t b) {
    w.I16(tag);
    w.I16(a);
    w.I16(b);
}

// Writes a tag with one 16-bit value, four bytes, the form of the old flags 1013 and 1014.
void Short(ByteWriter &w, int16_t tag, int16_t v) {
    w.I16(tag);
    w.I16(v);
}

class ViewDocument : public ViewTest {
protected:
    // The base set-up has to prepare the view class first. Class 11 is then registered so that
    // boxes inside a saved view can be rebuilt; a class number nobody registered ends in
    // FileError::Corrupt, as the case with class 98 shows.
    void SetUp() override {
        ViewTest::SetUp();
        QvCollectable::RegisterClass(11, MakeBox, nullptr);
    }
};

// Pins what a view holds before anything is set or read. A position or size of -1 means not set,
// and MODE_MAX, one past the last mode, means that the eligible lists have not been built for a
// mode yet. The colour is the one WriteDefaultSettings stores.
TEST_F(ViewDocument, ANewViewHasTheDefaults) {
    QvView v;
    EXPECT_EQ(v.GetWindowPosition(), (QvPoint{-1, -1}));
    EXPECT_EQ(v.GetWindowSize(), (QvPoint{-1, -1}));
    EXPECT_EQ(v.GetPositionMode(), 0);
    EXPECT_EQ(v.GetSizeMode(), 0);
    EXPECT_EQ(v.GetListsMode(), MODE_MAX);
    EXPECT_EQ(v.GetBackgroundColor(), 0x02BFBFBFu);
    EXPECT_TRUE(v.HoverSelects());
    EXPECT_FALSE(v.IsGestureActive());
    EXPECT_EQ(v.GetWindow(), nullptr);
    EXPECT_EQ(v.GetConfig(), nullptr);
}

// Compares the record byte for byte, so a change in the order, width or tag of a field fails here
// even if reading and writing still agree with each other. Values are little-endian: tag 6001 is
// 0x1771 and is stored as 71 17, and -20 is FFEC and is stored as EC FF.
TEST_F(ViewDocument, RecordBytesAndRoundTrip) {
    QvView v;
    v.SetTitle("Mix");
    v.SetWindowPosition(10, -20);
    v.SetWindowSize(300, 200);
    v.SetSizeMode(1);
    v.SetPositionMode(2);
    v.SetBackgroundColor(0x02102030);
    // Saved before objects are added, so that this record gives both the expected bytes and the
    // place where the first object tag has to appear later.
    Bytes empty = Save(v);
    const Bytes want = {
        0x01, 0x00, 0x01, 0x00,                                // version 1, class 1
        0x71, 0x17, 0x03, 0x00, 'M',  'i',  'x',               // 6001 name
        0xA1, 0x0F, 0x0A, 0x00, 0xEC, 0xFF,                    // 4001 position 10, -20
        0xA2, 0x0F, 0x2C, 0x01, 0xC8, 0x00,                    // 4002 size 300, 200
        0xF9, 0x03, 0x01, 0x00,                                // 1017 size mode
        0xFA, 0x03, 0x02, 0x00,                                // 1018 position mode
        0x88, 0x13, 0x30, 0x20, 0x10, 0x02,                    // 5000 colour
        0x00, 0x00,                                            // no 8002 without objects
    };
    EXPECT_EQ(empty, want);

    // The first box gets layer 3 instead of the default 0, so that the check after the round trip
    // proves that the layer was in the record.
    Add(v, "a", {1, 2, 3, 4}, {QueryIsControllable}, 3);
    Add(v, "b", {5, 6, 7, 8});
    Bytes full = Save(v);
    ASSERT_GT(full.size(), want.size());
    // The record without objects is 39 bytes long and ends in a two-byte zero tag at 37 and 38.
    // With objects, those two places hold the first object tag instead: 8002 is 0x1F42, stored as
    // 42 1F.
    EXPECT_EQ(full[want.size() - 2], 0x42);  // the first 8002 follows the colour
    EXPECT_EQ(full[want.size() - 1], 0x1F);

    std::unique_ptr<QvView> back = Restore(full);
    EXPECT_EQ(back->GetTitle(), "Mix");
    EXPECT_EQ(back->GetWindowPosition(), (QvPoint{10, -20}));
    EXPECT_EQ(back->GetWindowSize(), (QvPoint{300, 200}));
    EXPECT_EQ(back->GetSizeMode(), 1);
    EXPECT_EQ(back->GetPositionMode(), 2);
    EXPECT_EQ(back->GetBackgroundColor(), 0x02102030u);
    // An assertion and not an expectation, because the lines below index the list and would read
    // past its end if objects were lost.
    ASSERT_EQ(back->Objects().size(), 2u);
    // The checked cast proves that the registered factory built a BoxObject. The same is then
    // taken for granted for the second object, which uses a static cast.
    auto *a = dynamic_cast<BoxObject *>(back->Objects()[0].get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->GetLayer(), 3);
    EXPECT_EQ(static_cast<BoxObject *>(back->Objects()[1].get())->name, "b");
    // Saving the restored view again covers what is not compared field by field, such as the
    // rectangles of the boxes.
    EXPECT_EQ(Save(*back), full);

    // The total is 3 for two boxes, so it must not be taken for the size of Objects().
    int32_t count = 0;
    back->CountObjects(count);
    EXPECT_EQ(count, 3);
}

// Reads records that hold just a few tags, some of them from older forms of the format. Whatever a
// record leaves out must keep its default, so each row lists the complete size and both modes, not
// just what its tag changes.
TEST_F(ViewDocument, OldAndPartialRecords) {
    struct Case {
        const char *what;
        std::function<void(ByteWriter &)> fields;
        QvPoint size;
        int32_t sizeMode, positionMode;
    };
    // A non-zero 1013 gives size mode 1, whatever its value (7 here), and 1014 gives position mode
    // 2. Tag 4003 takes over the sides that are positive, and one such side is enough for size
    // mode 1: -4, 50 gives -1, 50, while 0, -1 changes nothing. In the last row, -25536 has the
    // same 16 bits as 40000, and it must come back negative.
    const Case cases[] = {
        {"name and position only", [](ByteWriter &w) { w.I16(6001), w.I16(0), Pair(w, 4001, 5, 6); }, {-1, -1}, 0, 0},
        {"1013 set", [](ByteWriter &w) { Short(w, 1013, 7); }, {-1, -1}, 1, 0},
        {"1013 clear", [](ByteWriter &w) { Short(w, 1013, 0); }, {-1, -1}, 0, 0},
        {"1014 set", [](ByteWriter &w) { Short(w, 1014, 1); }, {-1, -1}, 0, 2},
        {"4003 width only", [](ByteWriter &w) { Pair(w, 4003, 120, 0); }, {120, -1}, 1, 0},
        {"4003 height only", [](ByteWriter &w) { Pair(w, 4003, -4, 50); }, {-1, 50}, 1, 0},
        {"4003 neither", [](ByteWriter &w) { Pair(w, 4003, 0, -1); }, {-1, -1}, 0, 0},
        {"unknown tags skipped", [](ByteWriter &w) { Short(w, 1099, 1), Pair(w, 4999, 1, 1), w.I16(10001); },
         {-1, -1}, 0, 0},
        {"sizes are sign-extended", [](ByteWriter &w) { Pair(w, 4002, -25536, 40); }, {-25536, 40}, 0, 0},
    };
    // None of the records has tag 5000, so the colour must come from the class default. A value
    // different from the fixture's shows that the default is looked up when the view is made.
    // TearDown puts the stored setting back.
    QvView::SetDefaultBackgroundColor(0x02010203);  // what a view read now takes
    for (const Case &c : cases) {
        std::unique_ptr<QvView> v = Restore(ViewRecord(c.fields));
        EXPECT_EQ(v->GetWindowSize(), c.size) << c.what;
        EXPECT_EQ(v->GetSizeMode(), c.sizeMode) << c.what;
        EXPECT_EQ(v->GetPositionMode(), c.positionMode) << c.what;
        EXPECT_EQ(v->GetBackgroundColor(), 0x02010203u) << c.what;
    }
    // The first row is the one with tag 4001, so the position is checked for that record alone.
    EXPECT_EQ(Restore(ViewRecord(cases[0].fields))->GetWindowPosition(), (QvPoint{5, 6}));
}

// Separates two kinds of failure: data that is complete but makes no sense is Corrupt, and data
// that ends too early is ReadFailed. Callers can tell them apart by the error field of the
// exception.
TEST_F(ViewDocument, DamagedRecordsAreFileErrors) {
    Bytes box = Save(BoxObject("x", {0, 0, 4, 4}));
    struct Case {
        const char *what;
        Bytes bytes;
        int32_t error;
    };
    // A correct view record with one box in it, built first and then cut, so that the missing end
    // is the sole thing wrong with it.
    Bytes truncated = ViewRecord([&](ByteWriter &w) {
        w.I16(8002);
        w.Bytes(box.data(), box.size());
    });
    // The last two bytes are the end tag of the view. Taking off three also removes the final byte
    // of the box record, so reading fails inside the object and not after it.
    truncated.resize(truncated.size() - 3);
    const Case cases[] = {
        {"a view where an object must be",
         ViewRecord([&](ByteWriter &w) {
             // The nested record is a valid view and could be read by itself. It has to be refused
             // because a view is not an object that another view may hold.
             w.I16(8002);
             Bytes inner = ViewRecord([](ByteWriter &) {});
             w.Bytes(inner.data(), inner.size());
         }),
         FileError::Corrupt},
        {"an unknown class", ViewRecord([](ByteWriter &w) { w.I16(8002), w.I16(1), w.I16(98), w.I16(0); }),
         FileError::Corrupt},
        {"cut inside an object", truncated, FileError::ReadFailed},
        {"name longer than the data", ViewRecord([](ByteWriter &w) { w.I16(6001), w.I16(400), w.I16(0x4141); }),
         FileError::ReadFailed},
    };
    for (const Case &c : cases) {
        // Stands for no exception. If Restore accepts a damaged record, the comparison fails with
        // -1 on one side and the name of the row in the message.
        int32_t error = -1;
        try {
            Restore(c.bytes);
        } catch (const FileError &e) {
            error = e.error;
        }
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// Starts with the fixture's snap step of 3. SnapPoint goes to the nearest multiple, so 4 becomes 3
// and 1 becomes 0. SnapPointUp takes 4 on to 6 but leaves 6 alone, since it is a multiple already.
TEST_F(ViewDocument, GridSettingsAndSnapping) {
    EXPECT_EQ(QvView::SnapPoint(4, -4), (QvPoint{3, -3}));
    EXPECT_EQ(QvView::SnapPointUp(4, 4), (QvPoint{6, 6}));
    EXPECT_EQ(QvView::SnapPoint(1, -1), (QvPoint{0, 0}));
    EXPECT_EQ(QvView::SnapPointUp(6, 0), (QvPoint{6, 0}));

    // Steps below 1 are raised to 1, which keeps a zero from the INI file out of the division. The
    // snap step becomes 1, 5, and the grid step 1, 12, because GridY still has its default.
    Write(kSnapX, 0);
    Write(kSnapY, 5);
    Write(kGridX, -3);
    Write(kShowGrid, true);
    QvView::ReadGridSettings();
    EXPECT_EQ(QvView::GetSnapStep(), (QvPoint{1, 5}));
    EXPECT_EQ(QvView::GetGridStep(), (QvPoint{1, 12}));
    EXPECT_TRUE(QvView::IsGridShown());
    // With step 1 the x of 4 stays as it is. For y, 7 lies nearer to 5 than to 10, so SnapPoint
    // gives 5 and SnapPointUp gives 10.
    EXPECT_EQ(QvView::SnapPoint(4, 7), (QvPoint{4, 5}));
    EXPECT_EQ(QvView::SnapPointUp(4, 7), (QvPoint{4, 10}));
}

// With a step of INT32_MAX, adding the step or half of it to a coordinate leaves the 32-bit range.
// The rounding must still give the right multiple.
TEST_F(ViewDocument, HugeSnapStepsFromTheIniFileDoNotOverflow) {
    const int32_t big = INT32_MAX;
    Write(kSnapX, big);
    Write(kSnapY, big);
    QvView::ReadGridSettings();
    // The multiples in range are -big, 0 and big. A coordinate of 200 is nearest to 0 and goes up
    // to big, while big - 1 is nearest to big. INT32_MIN lies one below -big and snaps to it.
    struct {
        int32_t x, y;
        QvPoint snapped, up;
    } cases[] = {
        {200, -200, {0, 0}, {big, 0}},
        {big - 1, INT32_MIN, {big, -big}, {big, 0}},
        {big, 0, {big, 0}, {big, 0}},
    };
    for (const auto &c : cases) {
        // Adds the input point to the message of both expectations below, since the rows have no
        // name of their own.
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(QvView::SnapPoint(c.x, c.y), c.snapped);
        EXPECT_EQ(QvView::SnapPointUp(c.x, c.y), c.up);
    }
}

// Names count from 1 and layer numbers from 0, so "3" is layer 2 and "8" is layer 7. An unknown
// name gives -1, while a number out of range gives a readable text and not a null pointer.
TEST_F(ViewDocument, LayerNames) {
    std::string names;
    QvView::EnumLayerNames([](const char *n, void *arg) { *static_cast<std::string *>(arg) += n; }, &names);
    EXPECT_EQ(names, "12345678");
    // Without a callback the call must simply return.
    QvView::EnumLayerNames(nullptr, nullptr);
    EXPECT_EQ(QvView::LayerFromName("3"), 2);
    EXPECT_EQ(QvView::LayerFromName("8"), 7);
    EXPECT_EQ(QvView::LayerFromName("9"), -1);
    EXPECT_EQ(QvView::LayerFromName(""), -1);
    EXPECT_STREQ(QvView::GetLayerName(0), "1");
    EXPECT_STREQ(QvView::GetLayerName(8), "bad layer");
    EXPECT_STREQ(QvView::GetLayerName(-1), "bad layer");
}

// The setter has two effects, checked one after the other: the colour goes to the INI file, and
// views created from then on start with it.
TEST_F(ViewDocument, DefaultBackgroundIsStored) {
    QvView::SetDefaultBackgroundColor(0x02445566);
    EXPECT_EQ(ReadIniColor("DefaultBackGroundColor", 0), 0x02445566u);
    QvView v;
    EXPECT_EQ(v.GetBackgroundColor(), 0x02445566u);
}

// Spells out the whole mode table, in the order of the mode constants, since the loop uses the row
// index as the mode. IsDesignMode is false for the first row alone, the one with the name Control.
TEST_F(ViewDocument, ModeTable) {
    struct Row {
        const char *name;
        bool autoScroll, hover;
        const char *cursor, *active, *refused;
    };
    const Row rows[MODE_MAX] = {
        {"Control", false, true, "OPENHANDCURSOR", "HANDCURSOR", "OPENHANDCURSOR"},
        {"Wire", true, true, "WIRECURSOR", "SPOOLCURSOR", "NOTWIRECURSOR"},
        {"Edit", true, false, "TLCURSOR", "ARROWCURSOR", "ARROWCURSOR"},
        {"Paste", false, false, "SCREWDRIVER", "SCREWDRIVER", "NOTSCREWDRIVER"},
        {"Paint", true, true, "COLORCURSOR", "COLORCURSOR", "NOTCOLORCURSOR"},
    };
    // The fixture's cursor handles point to the strings it was asked to load, so a handle can be
    // turned back into its cursor name.
    auto name = [](QvCursorHandle c) { return *static_cast<std::string *>(c); };
    for (int m = 0; m < MODE_MAX; ++m) {
        // Apart from GetModeRow, the functions below take no mode and answer for the global one,
        // so it has to be switched before they are asked.
        QvView::SetGlobalMode(m);
        EXPECT_STREQ(QvView::GetModeRow(m).name, rows[m].name);
        EXPECT_EQ(QvView::ModeAutoScrolls(), rows[m].autoScroll) << m;
        EXPECT_EQ(QvView::ModeHoverSelects(), rows[m].hover) << m;
        EXPECT_EQ(name(QvView::GetModeCursor()), rows[m].cursor) << m;
        EXPECT_EQ(name(QvView::GetModeActiveCursor()), rows[m].active) << m;
        EXPECT_EQ(name(QvView::GetModeRefusedCursor()), rows[m].refused) << m;
        EXPECT_EQ(QvView::IsDesignMode(), m != MODE_GESTURE) << m;
    }
    QvView::SetGlobalMode(MODE_GESTURE);
    // The cursor setting takes effect when the class is set up again. Ending it gives back five
    // rows of three cursors, 15 in total; a name that occurs twice in a row, like SCREWDRIVER, is
    // loaded and freed twice. The new table then has the arrow for Edit.
    Write(kTolvanCursor, false);
    Reinit();
    EXPECT_EQ(shell.freed, 15);  // three per row, given back at exit
    // The std::string makes this a comparison of text and not of addresses.
    EXPECT_EQ(QvView::GetModeRow(MODE_EDIT).cursorName, std::string("ARROWCURSOR"));
    EXPECT_EQ(shell.log.back(), "DeleteValueClipboard");
}

// The old mode is left before the new one is entered, and the mode pane and the cursor follow the
// switch.
TEST_F(ViewDocument, SwitchingTheGlobalMode) {
    QvView::SetGlobalMode(MODE_PAINT);
    EXPECT_EQ(TakeLog(), "Control.Leave; Paint.Enter");
    EXPECT_EQ(status.panes[kModePane], "Paint");
    EXPECT_EQ(shell.shown, "COLORCURSOR");
    // The recorders are emptied here so that a single write by the repeated call below would show.
    status.panes.clear();
    shell.shown.clear();
    QvView::SetGlobalMode(MODE_PAINT);  // already current: nothing at all
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(status.panes.empty());
    EXPECT_EQ(shell.shown, "");
    // With no view to go through, SetActiveMode must still switch the global mode.
    QvView::SetActiveMode(MODE_PASTE);  // no active view
    EXPECT_EQ(TakeLog(), "Paint.Leave; Paste.Enter");
    EXPECT_EQ(QvView::GetMode(), MODE_PASTE);
}

// Runs the eligibility function of the five modes against boxes that answer a single query, which
// isolates the effect of that one answer.
TEST_F(ViewDocument, EligibilityPerMode) {
    QvView v;
    // Which Query answers make an object eligible in which mode.
    struct Case {
        int32_t answer;
        const char *modes;  // one letter per mode: C W E P p
    };
    const Case cases[] = {
        {QueryIsControllable, "C"}, {QueryCanTypeValue, "C"}, {QueryHasValue, "C"},
        {QueryOpensOnDoubleClick, "C"}, {QueryIsParentWithNodes, "WP"}, {QueryIsNode, "W"},
        {QueryIsWire, "W"}, {QueryIsEditable, "E"}, {QueryCanTypeText, "E"}, {QueryOpensInEditMode, "E"},
        {QueryIsPaintable, "p"}, {QueryCanDelete, ""},
    };
    // The position of a letter is the mode number, and case matters: P is Paste and p is Paint.
    // The entry "WP" thus expects true for modes 1 and 3 and false for the rest, and an empty
    // entry expects false throughout.
    const char letters[] = "CWEPp";
    for (const Case &c : cases) {
        BoxObject box("b", {}, {c.answer});
        for (int m = 0; m < MODE_MAX; ++m) {
            bool want = std::string(c.modes).find(letters[m]) != std::string::npos;
            EXPECT_EQ(QvView::GetModeRow(m).eligible(&box), want) << c.answer << " in mode " << m;
        }
    }
}

// Bit n of the mask disables layer n, so 0x81 means layers 0 and 7. The layer is brought into the
// range 0 to 7 before the bit is looked up: 40 counts as 7 and -2 as 0. The mask for invisible
// layers is separate and still zero here.
TEST_F(ViewDocument, DisabledLayersOnlyMatterInEditMode) {
    Write(kDisableLayerMask, 0x81);  // layers "1" and "8"
    // The masks are read when the class is set up, so writing the setting alone is not enough.
    Reinit();
    BoxObject top("t", {}, {QueryIsEditable, QueryIsControllable});
    BoxObject mid("m", {}, {QueryIsEditable});
    BoxObject far("f", {}, {QueryIsEditable});
    mid.SetLayer(3);
    far.SetLayer(40);  // counts as "8"
    EXPECT_FALSE(QvView::IsEditModeObject(&top));
    EXPECT_TRUE(QvView::IsEditModeObject(&mid));
    EXPECT_FALSE(QvView::IsEditModeObject(&far));
    // The same box on the same disabled layer is refused for Edit but accepted for Control.
    EXPECT_TRUE(QvView::IsControlModeObject(&top));
    EXPECT_TRUE(QvView::IsLayerDisabled(-2));
    EXPECT_FALSE(QvView::IsLayerInvisible(0));
}

// Follows the per-layer lists from being out of date, through being built on demand, to being
// dropped again. Two boxes have layers outside 0 to 7, and one of those is not eligible in the
// current mode.
TEST_F(ViewDocument, EligibleListsByLayer) {
    QvView v;
    BoxObject *a = Add(v, "a", {}, {QueryIsControllable}, 2);
    BoxObject *high = Add(v, "high", {}, {QueryIsControllable}, 12);
    BoxObject *below = Add(v, "below", {}, {QueryIsControllable}, -3);
    BoxObject *idle = Add(v, "idle", {}, {QueryIsWire}, 12);
    BoxObject *b = Add(v, "b", {}, {QueryIsControllable}, 2);
    EXPECT_FALSE(v.AreEligibleListsValid());

    auto collect = [](QvObject *o, void *arg) {
        *static_cast<std::string *>(arg) += static_cast<BoxObject *>(o)->name + " ";
    };
    std::string order;
    // This walk builds the lists. It goes from layer 0 upwards and keeps the order of insertion
    // within a layer: below moves from -3 to 0, then come a and b on 2, then high, which moves
    // from 12 to 7.
    v.ForEachEligible(collect, &order);
    EXPECT_EQ(order, "below a b high ");
    EXPECT_TRUE(v.AreEligibleListsValid());
    EXPECT_EQ(v.GetListsMode(), MODE_GESTURE);
    EXPECT_EQ(high->GetLayer(), 7);   // written back
    EXPECT_EQ(below->GetLayer(), 0);
    EXPECT_EQ(idle->GetLayer(), 12);  // not eligible: left alone
    EXPECT_EQ(v.GetEligibleList(2), (ObjectList{a, b}));

    // Both a and b are on layer 2, and the search stops at the first of them.
    EXPECT_EQ(v.FindEligible([](QvObject *o, void *) { return o->GetLayer() == 2; }, nullptr), a);
    // A dropped list reads as empty and is not rebuilt by GetEligibleList. FindObject goes through
    // the view's own objects instead, so it finds idle, which was in none of the lists and kept
    // its layer 12.
    v.InvalidateEligibleLists();
    EXPECT_TRUE(v.GetEligibleList(2).empty());
    EXPECT_EQ(v.FindObject([](QvObject *o, void *) { return o->GetLayer() == 12; }, nullptr), idle);
}

TEST_F(ViewDocument, ChangeModeAbortsClearsAndInvalidates) {
    QvView v;
    auto *log = &shell.log;
    // The window writes to the shell's log, not to one of its own, so that the order of window
    // calls and mode calls can be checked in one string.
    v.AttachWindow(std::make_unique<RecordingWindow>(*log));
    BoxObject *a = Add(v, "a", {0, 0, 10, 10}, {QueryIsControllable, QueryIsWire});
    QvView::SetActiveView(&v);
    v.BuildEligibleLists();
    v.Select(a);
    shell.log.clear();

    v.ChangeMode(MODE_GESTURE);  // the current mode: nothing
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(Selected(v), "a");

    // The point lies outside the box, which ends at 10, so the press starts a band and not an
    // operation of the mode handler.
    v.MouseDown(20, 20);  // a band is in progress
    shell.log.clear();
    v.ChangeMode(MODE_WIRE);
    EXPECT_FALSE(v.IsGestureActive());
    EXPECT_EQ(Selected(v), "");
    EXPECT_FALSE(v.AreEligibleListsValid());
    // The first window call ends the band. The modes are switched next, and the scroller is
    // adjusted last, when the new mode is in force; its automatic scrolling comes on because the
    // Wire row asks for it.
    EXPECT_EQ(TakeLog(), "Window.AutoScroll 0; Control.Leave; Wire.Enter; Window.AdjustScroller; Window.AutoScroll 1");
}

// A view remembers the mode its lists were built for. Activate compares this with the global mode
// to decide between keeping the selection and starting afresh.
TEST_F(ViewDocument, ActivateReconcilesWithTheGlobalMode) {
    QvView first, second;
    BoxObject *a = Add(first, "a", {0, 0, 10, 10});
    Add(second, "s", {0, 0, 10, 10});
    first.Activate();
    EXPECT_EQ(QvView::GetActiveView(), &first);
    EXPECT_EQ(first.GetListsMode(), MODE_GESTURE);
    first.Select(a);
    // The counter is set back after the selection was made, so that it counts the repaints caused
    // by switching views and nothing else.
    a->invalidations = 0;

    second.Activate();  // the view left repaints its selection
    EXPECT_EQ(QvView::GetActiveView(), &second);
    EXPECT_EQ(a->invalidations, 1);

    first.Activate();  // same mode as its lists: the selection stays and repaints
    EXPECT_EQ(Selected(first), "a");
    EXPECT_EQ(a->invalidations, 2);

    // The lists of the first view still belong to Control, and its next Activate has to notice the
    // difference.
    QvView::SetGlobalMode(MODE_WIRE);
    second.Activate();
    first.Activate();  // the mode changed meanwhile: selection cleared, lists rebuilt for Wire
    EXPECT_EQ(Selected(first), "");
    EXPECT_EQ(first.GetListsMode(), MODE_WIRE);
    first.LeaveActive();
    EXPECT_EQ(QvView::GetActiveView(), nullptr);
}

TEST_F(ViewDocument, RegistrationHandsTheIdsDown) {
    // Keeps a copy of the registration data it was given, so that the test can look at what the
    // view passed on.
    struct Probe : BoxObject {
        Probe() : BoxObject("p", {}) {}
        void Register(const RegisterInfo &info) override {
            // The base call does the actual registration, which the IsRegistered and error mark
            // checks further down rely on.
            BoxObject::Register(info);
            seen = info;
        }
        RegisterInfo seen;
    };
    QvView v;
    auto probe = std::make_unique<Probe>();
    // The view becomes the owner in the next line. This pointer stays usable as long as the object
    // remains in the view.
    Probe *p = probe.get();
    v.AppendObject(std::move(probe));
    QvRegTable table;
    BoxObject owner("owner", {});
    RegisterInfo info;
    info.table = &table;
    info.object = &owner;
    info.setId = 3, info.channel = 4, info.algId = 5;
    // The table and the three ids go down unchanged, but the view puts itself in and passes a null
    // object: the owner belongs to the view and is not handed to its contents.
    v.Register(&info);
    EXPECT_EQ(v.GetConfig(), &table);
    EXPECT_EQ(v.GetOwnerObject(), &owner);
    EXPECT_EQ(p->seen.table, &table);
    EXPECT_EQ(p->seen.view, &v);
    EXPECT_EQ(p->seen.object, nullptr);
    EXPECT_EQ(p->seen.setId, 3u);
    EXPECT_EQ(p->seen.channel, 4u);
    EXPECT_EQ(p->seen.algId, 5u);
    EXPECT_TRUE(p->IsRegistered());

    // Marks set inside travel to the owner through the view.
    p->SetErrorMark(true);
    EXPECT_TRUE(owner.HasErrorMark());

    v.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
    // Unregistering also destroys the window and clears the pointers to the table and the owner,
    // which are not the view's property. The ids are plain numbers and can stay.
    v.Unregister();
    EXPECT_EQ(v.GetWindow(), nullptr);
    EXPECT_EQ(shell.log.back(), "Window.Destroy");
    EXPECT_FALSE(p->IsRegistered());
    EXPECT_EQ(v.GetConfig(), nullptr);
    EXPECT_EQ(v.GetOwnerObject(), nullptr);
    EXPECT_EQ(v.GetSetId(), 3u);  // the ids stay
}

TEST_F(ViewDocument, TitleAndShowHide) {
    QvView v;
    // There is no window to show this title, so the call must do no more than store it.
    v.SetTitle("No window yet");
    v.AttachWindow(std::make_unique<RecordingWindow>(shell.log));
    v.SetTitle("Stage");
    EXPECT_EQ(v.GetTitle(), "Stage");
    EXPECT_EQ(shell.log.back(), "Window.Caption Stage");

    BoxObject *a = Add(v, "a", {0, 0, 5, 5});
    QvRegTable table;
    RegisterInfo info;
    info.table = &table;
    v.Register(&info);
    v.ShowAll();
    EXPECT_TRUE(a->IsShown());
    v.Activate();
    v.Select(a);
    // Hiding does more than hide: it empties the selection and gives up the active state, so that
    // no view is active afterwards.
    v.HideAll();
    EXPECT_FALSE(a->IsShown());
    EXPECT_EQ(Selected(v), "");
    EXPECT_EQ(QvView::GetActiveView(), nullptr);
}

// A clone takes the objects, the placement, both modes and the colour, but not the title or the
// registration. Whoever clones a view has to register the copy separately.
TEST_F(ViewDocument, CloneCopiesObjectsAndPlacementOnly) {
    QvView v;
    v.SetTitle("orig");
    v.SetWindowPosition(1, 2);
    v.SetWindowSize(30, 40);
    v.SetPositionMode(1);
    v.SetSizeMode(1);
    v.SetBackgroundColor(0x02ABCDEF);
    Add(v, "a", {1, 1, 2, 2}, {QueryIsControllable}, 5);
    Add(v, "b", {3, 3, 4, 4});
    QvRegTable table;
    RegisterInfo info;
    info.table = &table;
    info.setId = 9;
    // The original is registered with a non-zero set id before cloning, so that the null table and
    // the zero id in the copy show that they were left out.
    v.Register(&info);

    std::unique_ptr<QvView> copy = v.Clone();
    EXPECT_EQ(copy->GetTitle(), "");
    EXPECT_EQ(copy->GetConfig(), nullptr);
    EXPECT_EQ(copy->GetSetId(), 0u);
    EXPECT_EQ(copy->GetWindowPosition(), (QvPoint{1, 2}));
    EXPECT_EQ(copy->GetWindowSize(), (QvPoint{30, 40}));
    EXPECT_EQ(copy->GetPositionMode(), 1);
    EXPECT_EQ(copy->GetSizeMode(), 1);
    EXPECT_EQ(copy->GetBackgroundColor(), 0x02ABCDEFu);
    ASSERT_EQ(copy->Objects().size(), 2u);
    EXPECT_EQ(static_cast<BoxObject *>(copy->Objects()[0].get())->rect, (QvRect{1, 1, 2, 2}));
    // NewInstance of the box passes on just the name and the rectangle, so the layer can have come
    // to the copy only through CopyTo.
    EXPECT_EQ(copy->Objects()[0]->GetLayer(), 5);
    EXPECT_FALSE(copy->Objects()[0]->IsRegistered());
}

TEST_F(ViewDocument, Traversals) {
    // A parent that also hands out its node, and descends only when asked to.
    struct Parent : BoxObject {
        Parent() : BoxObject("parent", {}), node("node", {}), inner("inner", {}) {}
        void ForEach(const ForEachInfo &info) override {
            info.callback(this, info.arg);
            info.callback(&node, info.arg);
            if (info.deep)
                info.callback(&inner, info.arg);
        }
        // Members of the parent, not objects of the view, so a walk reaches them just through the
        // parent's ForEach.
        BoxObject node, inner;
    };
    QvView v;
    Add(v, "first", {});
    v.AppendObject(std::make_unique<Parent>());
    auto collect = [](QvObject *o, void *arg) {
        *static_cast<std::string *>(arg) += static_cast<BoxObject *>(o)->name + " ";
    };
    std::string applied, shallow, deep;
    // The three walks differ in depth. ApplyToObjects stays with the view's own list,
    // ForEachObject lets an object add its node, and ForEachObjectDeep also sets the deep flag,
    // which brings in the inner object.
    v.ApplyToObjects(collect, &applied);
    v.ForEachObject(collect, &shallow);
    v.ForEachObjectDeep(collect, &deep);
    EXPECT_EQ(applied, "first parent ");
    EXPECT_EQ(shallow, "first parent node ");
    EXPECT_EQ(deep, "first parent node inner ");
}

}  // namespace

// Views and their objects are blocks of the pool, and go back to it as the view goes. (Under
// address sanitizers they are the general heap's, so that a use after free is still caught.)
TEST(ViewMemory, ViewsAndTheirObjectsComeFromThePool) {
    // Other blocks may be in use already, so the test compares differences and not absolute
    // counts.
    const size_t live = QvBlockPool::LiveBlocks();
    auto view = std::make_unique<QvView>();
    view->AppendObject(std::unique_ptr<QvObject>(static_cast<QvObject *>(MakeBox())));
    view->AppendObject(std::unique_ptr<QvObject>(static_cast<QvObject *>(MakeBox())));
#ifdef QV_BLOCKPOOL_BYPASS
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live);
#else
    // One block for the view and one for each of the two boxes.
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live + 3);
#endif
    view.reset();
    EXPECT_EQ(QvBlockPool::LiveBlocks(), live);
}
