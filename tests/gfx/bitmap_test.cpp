// The bitmap cache over the memory back end and a file system of the test's own.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/bitmap.h"
#include "foundation/fndsettings.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/settings.h"
#include "tests/gfx/bmpmake.h"
#include "ui/gfx/image.h"
#include "ui/gfx/recdc.h"

namespace {

// The cache runs against a file system and clock held in this fixture. The functions installed in
// SetUp capture this, so TearDown has to take them out before the fixture goes away.
class BitmapCache : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = "C:\\WORK\\";
        // The pretended files are found by exact match and the cache asks for upper-case paths, so
        // the directories are put in upper case too.
        views = UpperPath(GetViewPath());
        bitmaps = UpperPath(GetBitmapPath());
        auto &env = GetBitmapEnvironment();
        env.readFile = [this](const std::string &path, std::vector<uint8_t> *bytes) {
            // Counted before the lookup, so an attempt that finds no file counts as a read too.
            ++reads[path];
            auto it = files.find(path);
            if (it == files.end())
                return false;
            *bytes = it->second;
            return true;
        };
        env.currentDirectory = [this] { return cwd; };
        env.tickCount = [this] { return now; };
        CreateBitmapCache(&maker);
    }
    void TearDown() override {
        // The cache goes first, while the environment and the image maker it was created with are
        // still there.
        DeleteBitmapCache();
        ResetBitmapEnvironment();
    }
    // A cast to a reference throws std::bad_cast when the image is of another kind, so the test
    // fails instead of reading the wrong type.
    const QvMemImage &Mem(const QvBitMap *b) { return dynamic_cast<const QvMemImage &>(*b->image); }

    QvMemImageMaker maker;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, int> reads;
    std::string cwd, views, bitmaps;
    uint32_t now = 1000;
};

}  // namespace

TEST_F(BitmapCache, SharedByNameWithTheFirstKeyColour) {
    files[bitmaps + "NORMFADE.BMP"] = TwoColourBmp();
    QvBitMap *a = FindProgramBitmap("normfade.bmp", 0x0200FF00);
    // The name differs in case and the key colour differs too. The same bitmap comes back and
    // keeps the key of the first request, 0x0200FF00.
    QvBitMap *b = FindProgramBitmap("NormFade.bmp", 0x02FFFFFF);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->key, 0x0200FF00u);
    EXPECT_EQ(a->references, 2u);
    EXPECT_EQ(a->name, bitmaps + "NORMFADE.BMP");
    EXPECT_EQ(reads[bitmaps + "NORMFADE.BMP"], 1);
    EXPECT_FALSE(a->placeholder);
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(a->height, 2);
    EXPECT_EQ(a->depth, 24);

    EXPECT_EQ(AddBitmapRef(a), a);
    EXPECT_EQ(a->references, 3u);
    // Two requests and one added reference make 3. Two releases leave 1 and the bitmap stays
    // cached; the third removes it.
    ReleaseBitmap(a);
    ReleaseBitmap(a);
    EXPECT_EQ(GetBitmapCache()->size(), 1u);
    ReleaseBitmap(a);
    EXPECT_EQ(GetBitmapCache()->size(), 0u);
    // Gone: the next request reads the file again.
    QvBitMap *c = FindProgramBitmap("normfade.bmp", 0);
    EXPECT_EQ(reads[bitmaps + "NORMFADE.BMP"], 2);
    ReleaseBitmap(c);
}

// The search goes from the full path to the current directory, the view directory and then the
// bitmap directory. Most cases also plant a file in a later or wrong place, so a search in the
// wrong order gives another name. When nothing is found, the placeholder bears the path asked for.
TEST_F(BitmapCache, LookupOrder) {
    struct Case {
        const char *what;
        const char *request;
        std::vector<std::string> present;
        std::string found;  // the key of the bitmap given
        bool placeholder;
    };
    const std::string v = views, bm = bitmaps;
    Case cases[] = {
        {"full path", "d:\\pics\\Logo.bmp", {"D:\\PICS\\LOGO.BMP", "C:\\WORK\\LOGO.BMP"}, "D:\\PICS\\LOGO.BMP", false},
        {"missing full path, current dir", "d:\\pics\\logo.bmp", {"C:\\WORK\\LOGO.BMP", v + "LOGO.BMP"},
         "C:\\WORK\\LOGO.BMP", false},
        {"missing full path, views", "d:\\pics\\logo.bmp", {v + "LOGO.BMP", bm + "LOGO.BMP"}, v + "LOGO.BMP", false},
        {"missing full path, bitmaps", "d:\\pics\\logo.bmp", {bm + "LOGO.BMP"}, bm + "LOGO.BMP", false},
        {"relative directory dropped", "sub\\logo.bmp", {"C:\\WORK\\SUB\\LOGO.BMP", bm + "LOGO.BMP"},
         bm + "LOGO.BMP", false},
        {"bare name", "logo.bmp", {"C:\\WORK\\LOGO.BMP"}, "C:\\WORK\\LOGO.BMP", false},
        {"nowhere", "d:\\pics\\logo.bmp", {}, "D:\\PICS\\LOGO.BMP", true},
        {"wildcards are no full path", "d:\\pics\\l*go.bmp", {"D:\\PICS\\L*GO.BMP"}, "D:\\PICS\\L*GO.BMP", true},
    };
    for (auto &c : cases) {
        files.clear();
        for (const std::string &p : c.present)
            files[p] = TwoColourBmp();
        QvBitMap *b = FindBitmap(c.request, 0x0200FF00);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(b->name, c.found) << c.what;
        EXPECT_EQ(b->placeholder, c.placeholder) << c.what;
        // Several cases ask for the same path. A bitmap left in the cache could answer a later
        // case without any search.
        ReleaseBitmap(b);
        EXPECT_EQ(GetBitmapCache()->size(), 0u) << c.what;
    }
}

TEST_F(BitmapCache, ProgramBitmapsLookOnlyInTheBitmapDirectory) {
    // Both files lie where FindBitmap would look. A program bitmap ignores them and becomes a
    // placeholder named after the bitmap directory.
    files["C:\\WORK\\KNOB.BMP"] = TwoColourBmp();
    files[views + "KNOB.BMP"] = TwoColourBmp();
    QvBitMap *b = FindProgramBitmap("knob.bmp", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->placeholder);
    EXPECT_EQ(b->name, bitmaps + "KNOB.BMP");
    EXPECT_EQ(Mem(b).label, std::vector<std::string>{bitmaps + "KNOB.BMP"});
    ReleaseBitmap(b);
}

TEST_F(BitmapCache, PlaceholderNamesTheFileAndStaysCached) {
    QvBitMap *a = FindBitmap("c:\\nowhere\\missing.bmp", 0x02FF0000);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->placeholder);
    // The placeholder has a key of its own, 0x02000000, whatever colour was asked for.
    EXPECT_EQ(a->key, 0x02000000u);
    EXPECT_EQ(a->width, 128);
    EXPECT_EQ(a->height, 128);
    EXPECT_EQ(Mem(a).label, std::vector<std::string>{"C:\\NOWHERE\\MISSING.BMP"});
    // A missing file leaves the error empty; a damaged one fills it. This tells the two kinds of
    // placeholder apart.
    EXPECT_TRUE(a->error.empty());
    // A file that appears later is not seen while the placeholder is held.
    files["C:\\NOWHERE\\MISSING.BMP"] = TwoColourBmp();
    QvBitMap *b = FindBitmap("c:\\nowhere\\missing.bmp", 0);
    EXPECT_EQ(a, b);
    ReleaseBitmap(a);
    ReleaseBitmap(b);
}

TEST_F(BitmapCache, DamagedFileGivesAPlaceholderThatSaysSo) {
    auto bad = TwoColourBmp();
    // A picture of 4 x 2 pixels at 24 bits needs two rows of 12 bytes. After a 14-byte file header
    // and a 40-byte info header, 60 bytes cannot hold them.
    bad.resize(60);  // pixel data cut off
    files["C:\\WORK\\BROKEN.BMP"] = bad;
    QvBitMap *b = FindBitmap("broken.bmp", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->placeholder);
    EXPECT_NE(b->error.find("C:\\WORK\\BROKEN.BMP"), std::string::npos) << b->error;
    EXPECT_NE(b->error.find("shorter"), std::string::npos) << b->error;
    // The label gives the bare file name with a line about the damage, while the full path is
    // found in the error text.
    EXPECT_EQ(Mem(b).label, (std::vector<std::string>{"BROKEN.BMP", "(damaged picture file)"}));
    // The placeholder has to be let go before the next request, or a cached entry could answer in
    // place of a new search.
    ReleaseBitmap(b);

    // A damaged copy early in the search does not hide a good one later.
    files[bitmaps + "BROKEN.BMP"] = TwoColourBmp();
    b = FindBitmap("broken.bmp", 0);
    EXPECT_FALSE(b->placeholder);
    EXPECT_EQ(b->name, bitmaps + "BROKEN.BMP");
    ReleaseBitmap(b);
}

TEST_F(BitmapCache, WithoutACacheEverythingIsNull) {
    files[bitmaps + "KNOB.BMP"] = TwoColourBmp();
    QvBitMap *held = FindProgramBitmap("knob.bmp", 0);
    // From here on held is handed to the cache functions but not read through, since its cache is
    // gone.
    DeleteBitmapCache();
    EXPECT_EQ(FindBitmap("knob.bmp", 0), nullptr);
    EXPECT_EQ(FindProgramBitmap("knob.bmp", 0), nullptr);
    EXPECT_EQ(AddBitmapRef(held), nullptr);
    EXPECT_EQ(AddBitmapRef(nullptr), nullptr);
    ReleaseBitmap(nullptr);
    CreateBitmapCache(&maker);
    // The null cases are repeated with a cache present, as a null bitmap must be accepted for its
    // own sake and not just because there is no cache.
    ReleaseBitmap(nullptr);
    EXPECT_EQ(AddBitmapRef(nullptr), nullptr);
}

TEST_F(BitmapCache, RecolouredCopyShowsTheColourInKeyPixelsOnly) {
    files[bitmaps + "KNOB.BMP"] = TwoColourBmp();
    QvBitMap *b = FindProgramBitmap("knob.bmp", 0x0200FF00);
    QvRecordingDC dc;
    // The high byte 02 marks a palette-relative colour in Windows and is not part of the pixel
    // value, so key pixels come out as 0x000000FF.
    b->DrawTransparent(dc, 5, 6, 0x020000FF);
    ASSERT_EQ(dc.ops.size(), 1u);
    EXPECT_EQ(dc.ops[0].kind, QvDrawOp::DrawImage);
    EXPECT_EQ(dc.ops[0].points[0], (QvPoint{5, 6}));
    // This is SRCCOPY, a plain copy. The recoloured image is drawn whole; no pixels are masked out
    // while drawing.
    EXPECT_EQ(dc.ops[0].rop, 0x00CC0020u);
    const auto &copy = dynamic_cast<const QvMemImage &>(*dc.ops[0].image);
    EXPECT_EQ(copy.At(0, 0), 0x000000FFu);  // key pixels show red
    EXPECT_EQ(copy.At(1, 1), 0x000000FFu);
    EXPECT_EQ(copy.At(2, 0), 0x00FF0000u);  // the rest unchanged
    EXPECT_EQ(copy.At(3, 1), 0x00FF0000u);
    EXPECT_EQ(Mem(b).At(0, 0), 0x0000FF00u);  // the original keeps its key colour
    ReleaseBitmap(b);
}

TEST_F(BitmapCache, NinthColourReusesTheSlotUsedLongestAgo) {
    files[bitmaps + "KNOB.BMP"] = TwoColourBmp();
    QvBitMap *b = FindProgramBitmap("knob.bmp", 0x0200FF00);
    QvRecordingDC dc;
    // Fills the eight slots in order, with use times from 100 to 107.
    for (uint32_t i = 0; i < 8; ++i) {
        now = 100 + i;
        b->DrawTransparent(dc, 0, 0, 0x02000000 + i);
    }
    // Using colour 0 again makes slot 1 the one used longest ago.
    now = 200;
    b->DrawTransparent(dc, 0, 0, 0x02000000);
    const QvImage *slot0 = b->slots[0].image.get();
    now = 201;
    b->DrawTransparent(dc, 0, 0, 0x02ABCDEF);
    EXPECT_EQ(b->slots[1].color, 0x02ABCDEFu);
    EXPECT_EQ(b->slots[1].lastUse, 201u);
    EXPECT_EQ(b->slots[0].image.get(), slot0);  // reused, not rebuilt
    // Slots 2 to 7 must keep their colours: the ninth colour replaces one copy and leaves the
    // others alone.
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(b->slots[i].color, 0x02000000u + i);
    ReleaseBitmap(b);
}

TEST_F(BitmapCache, LruTiesGoToTheLowestSlotAndTicksMayWrap) {
    files[bitmaps + "KNOB.BMP"] = TwoColourBmp();
    QvBitMap *b = FindProgramBitmap("knob.bmp", 0x0200FF00);
    QvRecordingDC dc;
    now = 0xFFFFFFF0;  // just before the tick count wraps
    for (uint32_t i = 0; i < 8; ++i)
        b->DrawTransparent(dc, 0, 0, 0x02000000 + i);
    // Unsigned subtraction carries the age across the wrap: 5 - 0xFFFFFFF0 is 21 for each slot.
    // With equal ages the lowest slot is taken. A plain comparison would see 0xFFFFFFF0 as later
    // than 5.
    now = 5;
    b->DrawTransparent(dc, 0, 0, 0x02111111);
    EXPECT_EQ(b->slots[0].color, 0x02111111u);
    ReleaseBitmap(b);
}

TEST_F(BitmapCache, DrawingModes) {
    BmpFields mono;
    mono.width = 8;
    mono.height = 1;
    mono.bitCount = 1;
    mono.colors = {0, 0xFFFFFF};
    files[bitmaps + "MONO.BMP"] = MakeBmp(mono);
    files[bitmaps + "KNOB.BMP"] = TwoColourBmp();
    QvBitMap *m = FindProgramBitmap("mono.bmp", 0);
    QvBitMap *c = FindProgramBitmap("knob.bmp", 0);
    EXPECT_EQ(m->depth, 1);
    QvRecordingDC dc;
    m->DrawAtPoint(dc, 1, 2);
    c->Draw(dc, 3, 4);
    c->StretchDraw(dc, 0, 0, 40, 20);
    ASSERT_EQ(dc.ops.size(), 3u);
    // This is SRCAND: black pixels of the picture turn the target black and white ones leave it as
    // it was. The depth of 1 selects it; the 24-bit picture is copied with SRCCOPY.
    EXPECT_EQ(dc.ops[0].rop, 0x008800C6u);  // monochrome: AND
    EXPECT_EQ(dc.ops[1].rop, 0x00CC0020u);
    EXPECT_EQ(dc.ops[2].kind, QvDrawOp::StretchImage);
    // The last two arguments are a width and a height. Starting at 0, 0 they equal the right and
    // bottom edges recorded here.
    EXPECT_EQ(dc.ops[2].rect, (QvRect{0, 0, 40, 20}));
    ReleaseBitmap(m);
    ReleaseBitmap(c);
}

TEST_F(BitmapCache, SixteenColorBugReportsDepthEight) {
    WriteIniString("SixteenColorBug", "True");
    // The setting is read when the cache is created, so the one made in SetUp must be replaced.
    // Clearing the setting straight afterwards does not change the new cache.
    CreateBitmapCache(&maker);
    WriteIniString("SixteenColorBug", "");
    BmpFields mono;
    mono.width = 8;
    mono.height = 1;
    mono.bitCount = 1;
    files[bitmaps + "MONO.BMP"] = MakeBmp(mono);
    QvBitMap *m = FindProgramBitmap("mono.bmp", 0);
    EXPECT_EQ(m->depth, 8);
    QvRecordingDC dc;
    m->DrawAtPoint(dc, 0, 0);
    // With a reported depth of 8 the one-bit picture no longer counts as monochrome, so it is
    // copied and not combined by AND.
    EXPECT_EQ(dc.ops[0].rop, 0x00CC0020u);
    // The flag holds for every bitmap of the cache, the placeholder of a missing file too.
    QvBitMap *missing = FindProgramBitmap("absent.bmp", 0);
    ASSERT_TRUE(missing->placeholder);
    EXPECT_EQ(missing->depth, 8);
    ReleaseBitmap(missing);
    ReleaseBitmap(m);
    CreateBitmapCache(&maker);
}

namespace {

// The poll timer's clock is the test's.
struct TestClock : PollTimerBackend {
    // Keeps a reference to the fixture's time, so one change of now moves both the poll timer and
    // the use times of the copies.
    explicit TestClock(uint32_t &now) : now(now) {}
    uintptr_t StartTimer(uint32_t) override { return 1; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return now; }
    uint32_t &now;
};

}  // namespace

TEST_F(BitmapCache, CollectionSweepsUnusedCopiesOnceTheCacheIsPastItsThreshold) {
    Write(kGarbageCollectPeriod, 2);
    Write(kGarbageCollectThreshold, 3);
    TestClock clock(now);
    ResetPollTimerForTest();
    SetPollTimerBackend(&clock);
    // Period and threshold are taken over at creation, so the cache is made again after they are
    // written. The period of 2 seconds becomes 2000 ms.
    CreateBitmapCache(&maker);
    ASSERT_EQ(GetBitmapCache()->collectionPeriod, 2000u);
    ASSERT_EQ(GetBitmapCache()->collectionThreshold, 3);

    const char *names[] = {"A.BMP", "B.BMP", "C.BMP", "D.BMP"};
    std::vector<QvBitMap *> held;
    QvRecordingDC dc;
    for (const char *n : names) {
        // Four bitmaps exceed the threshold of 3, which is what lets a sweep take place. Each gets
        // one recoloured copy, used at time 1000.
        files[bitmaps + n] = TwoColourBmp();
        held.push_back(FindProgramBitmap(n, 0x0200FF00));
        held.back()->DrawTransparent(dc, 0, 0, 0x020000FF);
    }
    auto copies = [](QvBitMap *b) {
        int n = 0;
        for (auto &slot : b->slots)
            n += slot.image != nullptr;
        return n;
    };
    StartBitmapCollection();
    StartBitmapCollection();  // once only
    // The collection starts at time 1000, so 2999 is one millisecond short of the period and 3000
    // completes it.
    now += 1999;
    PollTimerTick();  // not yet due
    now += 1;
    PollTimerTick();  // the first sweep: every copy was used since the bitmaps were made
    for (QvBitMap *b : held)
        EXPECT_EQ(copies(b), 1) << b->name;

    now += 1000;
    held[0]->DrawTransparent(dc, 0, 0, 0x020000FF);  // A's copy is used again
    now += 1000;
    // The second sweep comes at 5000. A's copy was last used at 4000 and stays; those of B, C and
    // D have not been used since 1000 and go.
    PollTimerTick();
    EXPECT_EQ(copies(held[0]), 1);
    for (size_t i = 1; i < held.size(); ++i)
        EXPECT_EQ(copies(held[i]), 0) << held[i]->name;
    // A sweep frees recoloured copies. The bitmaps themselves stay until their references are
    // released.
    EXPECT_EQ(GetBitmapCache()->size(), 4u);  // bitmaps in use stay

    // Back at the threshold nothing is swept, however old the copies.
    ReleaseBitmap(held.back());
    // Taken out of the list because it is released already; the loop at the end must not release
    // it again.
    held.pop_back();
    now += 10000;
    PollTimerTick();
    // Three bitmaps do not exceed the threshold of 3. A's copy stays although it was last used
    // 11000 ms ago, at 4000 against 15000 now.
    EXPECT_EQ(copies(held[0]), 1);

    for (QvBitMap *b : held)
        ReleaseBitmap(b);
    DeleteBitmapCache();  // stops the collection
    now += 2000;
    // A full period has passed, so a collection still running would come due at this tick, with no
    // cache to sweep.
    PollTimerTick();
    ResetPollTimerForTest();
    // The clock is a local of this test, so the timer must let go of it before the test returns.
    SetPollTimerBackend(nullptr);
    // Settings outlast the fixture, so both are written back for the tests that follow.
    Write(kGarbageCollectPeriod, 30);
    Write(kGarbageCollectThreshold, 40);
}

// A full path needs a drive, a separator somewhere after it, a dot in its last part and no
// wildcard. So "C:DIR\A.BMP" counts, while "C:A.BMP" has no separator and the dot in "C:\V.D\A"
// belongs to a directory. Both kinds of slash separate.
TEST(BitmapPaths, Rules) {
    struct {
        const char *path;
        bool full;
        const char *name;
    } cases[] = {
        {"C:\\VIEWS\\A.BMP", true, "A.BMP"}, {"C:\\A.BMP", true, "A.BMP"},     {"C:A.BMP", false, "A.BMP"},
        {"\\VIEWS\\A.BMP", false, "A.BMP"},  {"C:\\VIEWS\\A", false, "A"},     {"C:\\VIEWS\\", false, ""},
        {"C:\\V.D\\A", false, "A"},          {"C:\\V\\*.BMP", false, "*.BMP"}, {"A.BMP", false, "A.BMP"},
        {"C:/VIEWS/A.BMP", true, "A.BMP"},   {"", false, ""},              {"C:DIR\\A.BMP", true, "A.BMP"},
        {"C:VIEWS\\ART\\A.BMP", true, "A.BMP"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
    }
    EXPECT_EQ(JoinBitmapPath("c:\\bmps\\", "d:\\x\\knob.bmp"), "C:\\BMPS\\KNOB.BMP");
    // Whatever follows the last separator of the first path is dropped, so "old.txt" goes. The
    // second path gives just its file name, and the result is in upper case.
    EXPECT_EQ(JoinBitmapPath("c:\\bmps\\old.txt", "knob.bmp"), "C:\\BMPS\\KNOB.BMP");
}
