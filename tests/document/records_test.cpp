// Object records: the bytes written, the skip rule, the read failures and the class-id table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "tests/document/recordbytes.h"
#include "tests/document/testobjects.h"

namespace {

// Checks object records in both directions: objects are saved and compared with layouts written
// out byte by byte, and records built by hand are restored and judged by the object, the end
// position, the count or the file error that comes back. The fixture registers the test classes
// and zeroes Counted::live before each test, and expects zero again afterwards, so a failed read
// must free whatever it had already created. The ClassTable tests at the end run without the
// fixture and begin with InitShortHandTable, because they depend on exactly which ids are
// registered.
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        Counted::live = 0;
    }
    // Runs after the test body has returned, so objects held by its local unique_ptrs are already
    // destroyed and do not count as leaked.
    void TearDown() override { EXPECT_EQ(Counted::live, 0) << "objects leaked"; }
};

// Numbers are stored low byte first: version 1, class id 40 (0x28), tag 1001 with layer 0, tag
// 2004 with start 5, tag 2005 with end 9, then a zero tag as terminator. That makes 2 + 2 + 4 + 6
// + 6 + 2 = 22 bytes. The colour is at its default and has no field here, so reading the record
// back must yield the default.
TEST_F(Records, WireIsTheTwentyTwoBytesOfItsLayout) {
    TestWire wire;
    wire.start = 5;
    wire.end = 9;
    const Bytes expected = {0x01, 0x00, 0x28, 0x00, 0xE9, 0x03, 0x00, 0x00, 0xD4, 0x07, 0x05,
                            0x00, 0x00, 0x00, 0xD5, 0x07, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(Save(wire), expected);

    // Restore reports where the reader stopped; equality with the size shows that the terminator
    // was consumed and nothing after it was touched.
    size_t end = 0;
    auto back = Restore(expected, &end);
    auto *w = dynamic_cast<TestWire *>(back.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->start, 5u);
    EXPECT_EQ(w->end, 9u);
    EXPECT_EQ(w->GetLayer(), 0);
    EXPECT_EQ(w->colour, TestWire::kDefaultColour);
    EXPECT_EQ(end, expected.size());
}

// The text field is tag 6001 (0x1771), a 16-bit length and the characters without a closing zero:
// 2 + 2 + 5 = 9 bytes. The layer field comes before it, here with layer 3.
TEST_F(Records, LabelTextFieldIsTheNineBytesOfItsLayout) {
    TestLabel label;
    label.SetLayer(3);
    label.text = "Label";
    const Bytes field = {0x71, 0x17, 0x05, 0x00, 0x4C, 0x61, 0x62, 0x65, 0x6C};
    Bytes expected = {0x01, 0x00, 0x0A, 0x00, 0xE9, 0x03, 0x03, 0x00};
    expected.insert(expected.end(), field.begin(), field.end());
    expected.insert(expected.end(), {0x00, 0x00});
    EXPECT_EQ(Save(label), expected);

    auto back = Restore(expected);
    auto *l = dynamic_cast<TestLabel *>(back.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text, "Label");
    EXPECT_EQ(l->GetLayer(), 3);
}

// Saving, CountObjects and restoring each count records on their own, and all three must agree.
TEST_F(Records, NestedRecordsRoundTripAndAreCounted) {
    TestView view;
    auto parent = std::make_unique<TestParent>();
    parent->nodes = 4;
    parent->child = std::make_unique<TestView>();
    auto inner = std::make_unique<TestLabel>();
    inner->text = "inside";
    parent->child->objects.push_back(std::move(inner));
    view.objects.push_back(std::move(parent));
    view.objects.push_back(std::make_unique<TestWire>());

    int32_t saved = 0, restored = 0, counted = 0;
    Bytes bytes = Save(view, &saved);
    view.CountObjects(counted);
    // The five are the outer view, the parent, the parent's child view, the label inside that and
    // the wire.
    EXPECT_EQ(saved, 5);
    EXPECT_EQ(counted, 5);

    size_t end = 0;
    auto back = Restore(bytes, &end, &restored);
    EXPECT_EQ(restored, 5);
    EXPECT_EQ(end, bytes.size());
    auto *v = dynamic_cast<TestView *>(back.get());
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->objects.size(), 2u);
    auto *p = dynamic_cast<TestParent *>(v->objects[0].get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->nodes, 4);
    ASSERT_NE(p->child, nullptr);
    ASSERT_EQ(p->child->objects.size(), 1u);
    EXPECT_EQ(static_cast<TestLabel *>(p->child->objects[0].get())->text, "inside");
    // Saving the restored tree again catches a lost or reordered field that the single checks
    // above do not look at.
    EXPECT_EQ(Save(*back), bytes);
}

// Views nested in parents, `records` deep in all (view, parent, view, ...).
std::unique_ptr<TestView> NestedViews(int records) {
    auto top = std::make_unique<TestView>();
    TestView *view = top.get();
    // `depth` is the number of records in the chain so far, and each turn adds two, a parent and
    // its view. For 5 records the loop runs at depth 1 and 3 and ends with five.
    for (int depth = 1; depth + 2 <= records; depth += 2) {
        auto parent = std::make_unique<TestParent>();
        parent->child = std::make_unique<TestView>();
        // The pointer is taken before the parent is moved into the list; moving a unique_ptr
        // leaves the object at its address, so `next` stays valid.
        TestView *next = parent->child.get();
        view->objects.push_back(std::move(parent));
        view = next;
    }
    // Views and parents alone give an odd number, so an even one is filled up with a label: for 4
    // the loop adds one pair, making 3, and the label is the fourth.
    if (records % 2 == 0)
        view->objects.push_back(std::make_unique<TestLabel>());
    return top;
}

// The writer stops where the reader does: whatever saves, reads back.
TEST_F(Records, WriterRefusesTheNestingTheReaderRefuses) {
    // One of the two depths is even and the other odd, so the deepest record is a label in one run
    // and an empty view in the other. The chain has one record per level, hence the count equals
    // the depth.
    for (int records : {kMaxRecordDepth - 1, kMaxRecordDepth}) {
        SCOPED_TRACE(records);
        Bytes bytes = Save(*NestedViews(records));
        int32_t count = 0;
        size_t end = 0;
        EXPECT_NE(Restore(bytes, &end, &count), nullptr);
        EXPECT_EQ(end, bytes.size());
        EXPECT_EQ(count, records);
    }
    // One level more must be refused while saving, with the same Corrupt error that the reader
    // gives for a record nested too deep.
    std::unique_ptr<TestView> tooDeep = NestedViews(kMaxRecordDepth + 1);
    try {
        Save(*tooDeep);
        ADD_FAILURE() << "a view deeper than the reader takes was written";
    } catch (const FileError &e) {
        EXPECT_EQ(e.error, FileError::Corrupt);
    }
}

// A repeated tag is not an error: the fields are applied in the order they come, so layer 2 is
// overwritten by 6.
TEST_F(Records, LaterLayerTagWins) {
    auto back = Restore(Record(10, [](ByteWriter &w) {
        w.I16(1001), w.I16(2);
        w.I16(1001), w.I16(6);
    }));
    EXPECT_EQ(static_cast<QvObject *>(back.get())->GetLayer(), 6);
}

// An unknown field of each range between two known ones: skipped whole, the next tag read right.
TEST_F(Records, UnknownFieldsAreSkippedByTagRange) {
    struct Case {
        const char *name;
        int16_t tag;
        std::function<void(ByteWriter &)> payload;
    };
    // Serves as the payload of the unknown tag 8005 below. It carries a layer and a text of its
    // own, so a reader that stepped into it without skipping it whole would change the outer
    // label.
    const Bytes nested = Record(40, [](ByteWriter &w) {
        w.I16(1001), w.I16(7);  // must not reach the outer object
        w.I16(6001), WriteString(w, "inner");
    });
    // The tag's range alone tells how much to skip: two bytes in the 1000s, four in the 2000s,
    // 4000s and 5000s, eight in the 3000s and 9000s, a 16-bit length and its bytes in the 6000s, a
    // 32-bit length and its bytes in the 7000s, a whole record in the 8000s and nothing at 10000.
    // Tag 4004 is an exception in its range, with eight bytes instead of four.
    const Case cases[] = {
        {"1000s", 1500, [](ByteWriter &w) { w.I16(-1); }},
        {"2000s", 2999, [](ByteWriter &w) { w.U32(0xFFFFFFFF); }},
        {"3000s", 3001, [](ByteWriter &w) { w.F64(1.5); }},
        {"4000s", 4000, [](ByteWriter &w) { w.I16(1), w.I16(2); }},
        {"4004", 4004, [](ByteWriter &w) { w.I16(1), w.I16(2), w.I16(3), w.I16(4); }},
        {"5000s", 5010, [](ByteWriter &w) { w.U32(0x02FFFFFF); }},
        {"6000s", 6010, [](ByteWriter &w) { w.U16(3), w.Bytes("abc", 3); }},
        {"6000s empty", 6999, [](ByteWriter &w) { w.U16(0); }},
        {"7000s", 7000, [](ByteWriter &w) { w.U32(5), w.Bytes("\x71\x17\x00\x00\x01", 5); }},
        {"8000s", 8005, [&](ByteWriter &w) { w.Bytes(nested.data(), nested.size()); }},
        {"9000s", 9999, [](ByteWriter &w) { w.I16(1), w.I16(2), w.I16(3), w.I16(4); }},
        {"10000s", 10000, [](ByteWriter &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The known text field follows directly, so a skip that is even one byte off reads a wrong
        // tag and loses "after".
        Bytes bytes = Record(10, [&](ByteWriter &w) {
            w.I16(c.tag);
            c.payload(w);
            w.I16(6001), WriteString(w, "after");
        });
        size_t end = 0;
        auto back = Restore(bytes, &end);
        auto *l = dynamic_cast<TestLabel *>(back.get());
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text, "after");
        EXPECT_EQ(l->GetLayer(), 0);
        EXPECT_EQ(end, bytes.size());
    }
}

// The value 77 is skipped with its tag, and the wire keeps the values it was constructed with.
TEST_F(Records, OnlyAnUnknownFieldGivesADefaultObject) {
    auto back = Restore(Record(40, [](ByteWriter &w) { w.I16(1500), w.I16(77); }));
    auto *wire = dynamic_cast<TestWire *>(back.get());
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(wire->start, 0u);
    EXPECT_EQ(wire->end, 0u);
    EXPECT_EQ(wire->GetLayer(), 0);
}

// Two kinds of failure are kept apart: Corrupt when the bytes are there but not acceptable,
// ReadFailed when they run out.
TEST_F(Records, BadRecordsAreRefusedWithTheirFileErrorAndLeakNothing) {
    // Without a payload the terminator directly follows the tag, so for the tags refused below the
    // tag itself is the only thing wrong.
    auto withField = [](int16_t tag, std::function<void(ByteWriter &)> payload = nullptr) {
        return Record(10, [=](ByteWriter &w) {
            w.I16(tag);
            if (payload)
                payload(w);
        });
    };
    // The whole record has 12 bytes. The first 8 end halfway through the four-byte value of tag
    // 2004; dropping the last 2 removes the terminator, so the reader runs out where it expects
    // the next tag.
    Bytes wire = Record(40, [](ByteWriter &w) { w.I16(2004), w.U32(5); });
    Bytes cutInField(wire.begin(), wire.begin() + 8);
    Bytes cutBeforeTag(wire.begin(), wire.end() - 2);
    Bytes nestedBadClass = Record(1, [](ByteWriter &w) {
        Bytes inner = Record(30);
        w.I16(8001), w.Bytes(inner.data(), inner.size());
    });
    // The inner label is a valid record in itself; it is refused because the child field takes
    // only a view.
    Bytes childNotAView = Record(50, [](ByteWriter &w) {
        Bytes inner = Record(10);
        w.I16(8002), w.Bytes(inner.data(), inner.size());
    });
    // Opens kMaxRecordDepth + 1 views, puts one empty view inside and then closes them all. As the
    // stream is complete, the error can come only from the depth and not from missing bytes.
    Bytes tooDeep;
    for (int i = 0; i < kMaxRecordDepth + 1; ++i)
        tooDeep.insert(tooDeep.end(), {0x01, 0x00, 0x01, 0x00, 0x41, 0x1F});  // view, tag 8001
    tooDeep.insert(tooDeep.end(), {0x01, 0x00, 0x01, 0x00, 0x00, 0x00});
    for (int i = 0; i < kMaxRecordDepth + 1; ++i)
        tooDeep.insert(tooDeep.end(), {0x00, 0x00});

    struct Case {
        const char *name;
        Bytes bytes;
        int32_t error;
    };
    // A text length with the top bit set in its 16 bits counts as negative and is Corrupt, while a
    // 32-bit length beyond the data is ReadFailed. In "nested record cut" the final zero that
    // Record adds is taken as the inner layer's value, so the data ends where the inner record's
    // next tag should be.
    const Case cases[] = {
        {"version 2", {0x02, 0x00, 0x0A, 0x00, 0x00, 0x00}, FileError::Corrupt},
        {"version 0", {0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}, FileError::Corrupt},
        {"class id 0", Record(0), FileError::Corrupt},
        {"class id 100", Record(100), FileError::Corrupt},
        {"class id -1", Record(-1), FileError::Corrupt},
        {"class without creator", Record(30), FileError::Corrupt},
        {"tag 999", withField(999), FileError::Corrupt},
        {"tag 11000", withField(11000), FileError::Corrupt},
        {"tag -1", withField(-1), FileError::Corrupt},
        {"negative text length", withField(6010, [](ByteWriter &w) { w.U16(0x8000); }), FileError::Corrupt},
        {"negative known text", withField(6001, [](ByteWriter &w) { w.U16(0xFFFF); }), FileError::Corrupt},
        {"nested class without creator", nestedBadClass, FileError::Corrupt},
        {"child that is not a view", childNotAView, FileError::Corrupt},
        {"negative count", Record(50, [](ByteWriter &w) { w.I16(1002), w.I16(-3); }), FileError::Corrupt},
        {"absurd count", Record(50, [](ByteWriter &w) { w.I16(1002), w.I16(30000); }), FileError::Corrupt},
        {"nested too deep", tooDeep, FileError::Corrupt},
        {"empty", {}, FileError::ReadFailed},
        {"cut in version", {0x01}, FileError::ReadFailed},
        {"cut in class id", {0x01, 0x00, 0x0A}, FileError::ReadFailed},
        {"no terminator", {0x01, 0x00, 0x0A, 0x00}, FileError::ReadFailed},
        {"cut in a field", cutInField, FileError::ReadFailed},
        {"cut before a tag", cutBeforeTag, FileError::ReadFailed},
        {"text past the end", withField(6001, [](ByteWriter &w) { w.U16(40), w.Bytes("ab", 2); }),
         FileError::ReadFailed},
        {"long text past the end", withField(7001, [](ByteWriter &w) { w.U32(0xFFFFFFF0); }),
         FileError::ReadFailed},
        {"nested record cut", withField(8001, [](ByteWriter &w) { w.I16(1), w.I16(10), w.I16(1001); }),
         FileError::ReadFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RestoreError(c.bytes), c.error);
        // Checked after each case so that a leak is reported under the name of the record that
        // caused it.
        EXPECT_EQ(Counted::live, 0);
    }
}

// Class 10 gets a creator that counts its calls. The counter is static so that the lambda can
// reach it without a capture, and it is set to zero separately because a static keeps its value if
// the test is repeated in one process.
TEST_F(Records, VersionIsCheckedBeforeAnyObjectIsCreated) {
    static int created;
    created = 0;
    QvCollectable::RegisterClass(10, [] {
        ++created;
        return static_cast<QvCollectable *>(new TestLabel);
    }, "Graphic");
    EXPECT_EQ(RestoreError({0x02, 0x00, 0x0A, 0x00, 0x00, 0x00}), FileError::Corrupt);
    EXPECT_EQ(created, 0);
}

// Reports a cancel as soon as `count` has reached `after`; at the initial 0 the first question is
// already answered with yes.
class Cancelling : public SaveInfo {
public:
    using SaveInfo::SaveInfo;
    bool Cancelled() override { return count >= after; }
    int32_t after = 0;
};

// The same rule for reading, based on RestoreInfo, so one limit can be tried in both directions.
class CancellingRestore : public RestoreInfo {
public:
    using RestoreInfo::RestoreInfo;
    bool Cancelled() override { return count >= after; }
    int32_t after = 0;
};

TEST_F(Records, CancelAndMissingContextAreFileErrors) {
    TestView view;
    view.objects.push_back(std::make_unique<TestLabel>());
    ByteWriter out;
    Cancelling save(out);
    save.after = 1;  // cancels at the nested record
    try {
        QvCollectable::SaveObject(&view, &save);
        FAIL() << "not cancelled";
    } catch (const FileError &e) {
        EXPECT_EQ(e.error, FileError::Canceled);
        EXPECT_EQ(GetThrowTypeName(), "Name FileError");
    }

    // Written through a plain SaveInfo, so the bytes are complete and the cancel below can come
    // only from the reading side.
    Bytes bytes = Save(view);
    ByteReader in(bytes);
    CancellingRestore restore(in);
    restore.after = 1;
    try {
        QvCollectable::RestoreObject(&restore);
        FAIL() << "not cancelled";
    } catch (const FileError &e) {
        EXPECT_EQ(e.error, FileError::Canceled);
    }

    SaveInfo plain(out);
    // Gives -1 when nothing is thrown, which differs from the Internal code expected below;
    // exceptions of another type pass through and fail the test.
    auto errorOf = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const FileError &e) {
            return e.error;
        }
        return -1;
    };
    // A null object or a null context has to end in a FileError like other failures, not in a
    // crash.
    EXPECT_EQ(errorOf([&] { QvCollectable::SaveObject(nullptr, &plain); }), FileError::Internal);
    EXPECT_EQ(errorOf([&] { QvCollectable::SaveObject(&view, nullptr); }), FileError::Internal);
    EXPECT_EQ(errorOf([&] { QvCollectable::RestoreObject(nullptr); }), FileError::Internal);
}

TEST_F(Records, TextLongerThanAFieldIsNotWritten) {
    TestLabel label;
    label.text.assign(kMaxTextField, 'x');
    // The sum is version and id, the layer field, the text's tag and length, the characters and
    // the terminator. A text of exactly kMaxTextField is still written; one character more is
    // refused, not cut short.
    EXPECT_EQ(Save(label).size(), 4u + 4u + 4u + kMaxTextField + 2u);
    label.text += 'x';
    try {
        Save(label);
        FAIL() << "written";
    } catch (const FileError &e) {
        EXPECT_EQ(e.error, FileError::WriteFailed);
    }
}

// Codes outside the known ones, here 9 and -1, share the "unknown" text, and what() must return
// the same words as GetText.
TEST(FileErrorText, EveryCodeHasItsText) {
    const std::pair<int32_t, const char *> cases[] = {
        {0, "operation successfull"},
        {1, "operation canceled by user"},
        {2, "file is not a valid format view file"},
        {3, "file contains corrupt or invalid data"},
        {4, "file read failed, possibly due to unexpected end of file"},
        {5, "file write failed, possibly due to a full disk"},
        {6, "file not found"},
        {7, "file is write protected"},
        {8, "an internal error occured"},
        {9, "unknown file error occured"},
        {-1, "unknown file error occured"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(FileError::GetText(c.first), c.second) << c.first;
        EXPECT_STREQ(FileError(c.first).what(), c.second);
    }
}

// Two different creators let a test tell which registration is in force: the wire answers with
// shorthand 40.
QvCollectable *MakeLabel() { return new TestLabel; }
QvCollectable *MakeWire() { return new TestWire; }

// Of the 13 classes registered, 1, 21, 22, 40 and 50 have no name and are left out, which leaves
// 8. The creator does not matter here, so all of them use the same one.
TEST(ClassTable, EnumClassesOffersNamedClassesInIdOrder) {
    InitShortHandTable();
    const std::pair<int16_t, const char *> standard[] = {
        {1, nullptr},   {10, "Graphic"},         {11, "Label"},
        {12, "Bitmap"}, {21, nullptr},           {22, nullptr},
        {40, nullptr},  {50, nullptr},           {51, "Wireable parent"},
        {52, "Algorithm"}, {53, "Virtual parent"}, {60, "Control"},
        {71, "Program Launcher"},
    };
    // Registered out of order: the walk is by id.
    for (auto it = std::rbegin(standard); it != std::rend(standard); ++it)
        QvCollectable::RegisterClass(it->first, MakeLabel, it->second);

    // With no callback the call only counts.
    EXPECT_EQ(QvCollectable::EnumClasses(nullptr, nullptr), 8);
    std::vector<std::pair<int16_t, std::string>> seen;
    // `seen` appears only inside decltype, so the lambda needs no capture; the vector itself
    // arrives through `arg`.
    auto collect = [](int16_t id, const char *name, void *arg) {
        static_cast<decltype(seen) *>(arg)->emplace_back(id, name);
    };
    EXPECT_EQ(QvCollectable::EnumClasses(collect, &seen), 8);
    using P = std::pair<int16_t, std::string>;
    EXPECT_THAT(seen, ::testing::ElementsAre(P{10, "Graphic"}, P{11, "Label"}, P{12, "Bitmap"},
                                             P{51, "Wireable parent"}, P{52, "Algorithm"},
                                             P{53, "Virtual parent"}, P{60, "Control"},
                                             P{71, "Program Launcher"}));
    InitShortHandTable();
    EXPECT_EQ(QvCollectable::EnumClasses(nullptr, nullptr), 0);
}

TEST(ClassTable, CreateObjectByIdAndReRegistration) {
    InitShortHandTable();
    QvCollectable::RegisterClass(1, MakeLabel, nullptr);
    QvCollectable::RegisterClass(99, MakeLabel, "last");
    // Ids 2 and 98 lie between the registered ones but are free; the others are outside 1 to 99.
    // Both kinds give null.
    for (int16_t id : {-1, 0, 2, 98, 100, 32767})
        EXPECT_EQ(QvCollectable::CreateObject(id), nullptr) << id;
    EXPECT_NE(QvCollectable::CreateObject(1), nullptr);
    EXPECT_NE(QvCollectable::CreateObject(99), nullptr);

    QvCollectable::RegisterClass(99, MakeWire, nullptr);  // replaces name and creator
    // Shorthand 40 shows that the new creator is used. The count is 0 because class 99 has lost
    // its name and class 1 never had one.
    EXPECT_EQ(QvCollectable::CreateObject(99)->GetShortHand(), 40);
    EXPECT_EQ(QvCollectable::EnumClasses(nullptr, nullptr), 0);
}

}  // namespace
