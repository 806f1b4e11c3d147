// The typed [Orvel] helpers over whichever profile the build has.
#include <gtest/gtest.h>

#include "foundation/settings.h"
#include "foundation/settings_testhooks.h"
#include "qv/profile.h"

namespace {

// Checks the typed settings helpers from both sides: a raw text is stored and read through a
// helper, or a helper writes and the stored text is compared. The later descriptor test does the
// same through Read, Write, Clear and Delete on constant descriptors. Nothing empties the profile
// between tests, so they use key names of their own, and several empty their keys at the end.
// Paths and the developer flag are cached once read, so their test resets the caches first. A
// failed assertion in Put ends Put only, not the test that called it.
void Put(const char *key, const char *value) { ASSERT_TRUE(WriteSharedIniString("Orvel", key, value)); }

}  // namespace

// Text that is present but not a known word is false even where the default is true, as "enabled"
// shows; the default counts only for an empty or missing value. "Yesterday" and "100" are true, so
// a value need not match a word as a whole.
TEST(Settings, ConsoleBooleanVocabulary) {
    struct {
        const char *value;
        bool def, want;
    } cases[] = {
        {"True", false, true}, {"yes", false, true}, {"ON", false, true}, {"1", false, true},
        {"Yesterday", false, true}, {"100", false, true},
        {"0", true, false}, {"No", true, false}, {"False", true, false}, {"Off", true, false},
        {"enabled", true, false}, {"", true, true}, {"", false, false},
    };
    for (auto &c : cases) {
        Put("BoolProbe", c.value);
        EXPECT_EQ(ReadIniBool("BoolProbe", c.def), c.want) << '"' << c.value << '"';
    }
    EXPECT_EQ(ReadIniBool("NeverWrittenKey", true), true);
    // Without a key the answer is false, whatever the default.
    EXPECT_EQ(ReadIniBool(nullptr, true), false);
}

TEST(Settings, RoundTrips) {
    WriteIniBool("RtBool", true);
    EXPECT_EQ(ReadIniText("RtBool", ""), "True");
    EXPECT_TRUE(ReadIniBool("RtBool", false));
    WriteIniBool("RtBool", false);
    EXPECT_EQ(ReadIniText("RtBool", ""), "False");

    WriteIniInt("RtInt", -1234);
    EXPECT_EQ(ReadIniInt("RtInt", 0), -1234);
    EXPECT_EQ(ReadIniInt(nullptr, 9), 9);

    WriteIniString("RtText", "C:\\views\\a b.qvw");
    EXPECT_EQ(ReadIniText("RtText", "x"), "C:\\views\\a b.qvw");
    char small[5];
    // The size includes the terminator: a buffer of 5 takes 4 characters, and the result counts
    // those 4 without the zero. A null default is accepted and reads as empty text.
    EXPECT_EQ(ReadIniString("RtText", "", small, sizeof small), 4);
    EXPECT_STREQ(small, "C:\\v");
    EXPECT_EQ(ReadIniString("Missing", nullptr, small, sizeof small), 0);
    EXPECT_EQ(ReadIniText("Missing", "dflt"), "dflt");

    WindowAttr pos{10, -20, 300, 400};
    WriteIniPosition("RtPos", pos);
    EXPECT_EQ(ReadIniText("RtPos", ""), "10 -20 300 400");  // the profile drops the leading blank
    WindowAttr back;
    ReadIniPosition("RtPos", &back);
    EXPECT_EQ(back.x, 10);
    EXPECT_EQ(back.y, -20);
    EXPECT_EQ(back.w, 300);
    EXPECT_EQ(back.h, 400);

    WriteIniColor("RtColor", MakeQvColor(1, 2, 3));
    EXPECT_EQ(ReadIniText("RtColor", ""), "1 2 3");
    // The first number goes to the lowest byte: 1, 2 and 3 become 01, 02 and 03 from the right,
    // and the top byte is 0x02.
    EXPECT_EQ(ReadIniColor("RtColor", 0), 0x02030201u);
}

// A number is read from the front of the text: "250ms" gives 250, while "fast" has no digits to
// start with and gives the default.
TEST(Settings, BadValuesGiveDefaultsOrLeaveThingsUnchanged) {
    Put("BadInt", "fast");
    EXPECT_EQ(ReadIniInt("BadInt", 100), 100);
    Put("BadInt", "250ms");
    EXPECT_EQ(ReadIniInt("BadInt", 100), 250);

    // One number is missing, so the position is left entirely as it was instead of taking the
    // three that are there.
    Put("BadPos", "1 2 3");
    WindowAttr pos{5, 6, 7, 8};
    ReadIniPosition("BadPos", &pos);
    EXPECT_EQ(pos.x, 5);
    EXPECT_EQ(pos.h, 8);
    ReadIniPosition("NoSuchPos", &pos);
    EXPECT_EQ(pos.w, 7);

    // Two numbers are too few for a colour and give the default. With three, each is limited to a
    // byte: 300 becomes 255, so "300 0 12" reads as FF, 00 and 0C from the low byte up.
    Put("BadColor", "12 34");
    EXPECT_EQ(ReadIniColor("BadColor", 0x02BFBFBF), 0x02BFBFBFu);
    Put("BadColor", "300 0 12");
    EXPECT_EQ(ReadIniColor("BadColor", 0), 0x020C00FFu);

    // A short text keeps 127 characters; a key that holds a path keeps the whole path, up to
    // the platform's longest.
    std::string longValue(500, 'x');
    Put("LongText", longValue.c_str());
    EXPECT_EQ(ReadIniText("LongText", ""), std::string(127, 'x'));
    for (size_t length : {size_t(167), size_t(260), size_t(32767)}) {
        // The drive prefix takes 3 characters, so the filler is 3 short and the path has exactly
        // the length under test.
        std::string path = "C:\\" + std::string(length - 3, 'p');
        Put("LongPath", path.c_str());
        EXPECT_EQ(ReadIniPathText("LongPath", ""), path) << length;
    }
    EXPECT_EQ(ReadIniPathText("NoSuchPath", "dflt"), "dflt");
    // A null key gives empty text here, not the default, unlike ReadIniInt, which returns its
    // default for one.
    EXPECT_EQ(ReadIniPathText(nullptr, "dflt"), "");
}

// Entries are numbered from 1 and a new file takes the first free number. Clearing walks up from 1
// and stops at the first empty entry: with 1 and 2 filled and 3 empty, entry 4 is never reached.
TEST(Settings, AutoLoadList) {
    ClearAutoLoadList();
    AddAutoLoadFile("a.qvw");
    AddAutoLoadFile("b.qvw");
    EXPECT_EQ(ReadIniText("AutoLoad1", ""), "a.qvw");
    EXPECT_EQ(ReadIniText("AutoLoad2", ""), "b.qvw");
    Put("AutoLoad4", "stale.qvw");  // beyond the first gap: not touched
    ClearAutoLoadList();
    // The answer is empty text and not "-", so clearing leaves the key in place with an empty
    // value.
    EXPECT_EQ(ReadIniText("AutoLoad1", "-"), "");
    EXPECT_EQ(ReadIniText("AutoLoad2", "-"), "");
    EXPECT_EQ(ReadIniText("AutoLoad4", ""), "stale.qvw");
    AddAutoLoadFile("c.qvw");
    EXPECT_EQ(ReadIniText("AutoLoad1", ""), "c.qvw");
    // The clearing below would stop before entry 4, so that one is emptied by hand.
    Put("AutoLoad4", "");
    ClearAutoLoadList();
}

TEST(Settings, DirectoriesAndDeveloperFlag) {
    // The bitmap path may have been read already in this run, and the value stored next would then
    // go unseen.
    ResetPathsForTest();
    ASSERT_TRUE(WriteSharedIniString("Directories", "BitmapPath", "Art"));
    std::string bmp = GetBitmapPath();
    // A relative folder is placed under the module's directory and gets a closing backslash.
    EXPECT_EQ(bmp, GetModuleDirectory() + "Art\\");
    ASSERT_TRUE(WriteSharedIniString("Directories", "BitmapPath", "C:\\other\\"));
    EXPECT_EQ(GetBitmapPath(), bmp);  // read once per run
    EXPECT_EQ(GetViewPath(), GetModuleDirectory() + "Views\\");
    EXPECT_EQ(GetDevicePath(), GetModuleDirectory() + "Devices\\");
    WriteSharedIniString("Directories", "BitmapPath", "Bmps");

    Put("DevelopSolvantic", "True");
    ResetDevelopModeForTest();
    EXPECT_TRUE(IsDevelopMode());
    Put("DevelopSolvantic", "False");
    EXPECT_TRUE(IsDevelopMode());  // cached
    ResetDevelopModeForTest();
    EXPECT_FALSE(IsDevelopMode());
    EXPECT_EQ(GetLogoFileName(), "tllog.bmp");
}

// A descriptor stores what its typed helper stores, and reads by its own rules: the console's
// words in [Orvel], the shared ones (whole words) in a Shared... setting.
TEST(Settings, DescriptorsKeepTheStoredText) {
    // Both descriptors name the same key but have opposite defaults, so the empty text in the
    // table gives true for one and false for the other. "Yesterday" shows the difference in the
    // rules: the console's accepts it, the shared one wants a whole word.
    constexpr BoolSetting onByDefault{"DescBool", true};
    constexpr SharedBoolSetting shared{"Orvel", "DescBool", false};
    struct {
        const char *stored;
        bool console, sharedRule;
    } bools[] = {{"True", true, true}, {"Yesterday", true, false}, {"off", false, false}, {"", true, false}};
    for (auto &c : bools) {
        Put("DescBool", c.stored);
        EXPECT_EQ(Read(onByDefault), c.console) << c.stored;
        EXPECT_EQ(Read(shared), c.sharedRule) << c.stored;
    }
    Write(onByDefault, false);
    EXPECT_EQ(ReadIniText("DescBool", ""), "False");
    // The shared form writes its words in capitals, where the console's form above writes "False".
    Write(shared, true);
    EXPECT_EQ(ReadIniText("DescBool", ""), "TRUE");
    Clear(shared);
    EXPECT_EQ(ReadIniText("DescBool", "-"), "");
    EXPECT_FALSE(Read(shared));

    // A field that shows a number as typed gets the stored text, or the default's digits.
    constexpr IntSetting levels{"DescInt", 10};
    // A missing key and an empty one differ here: with no key the text is the default's digits,
    // "10", but once an empty value is stored the text is empty too.
    DeleteIniKey("DescInt");
    EXPECT_EQ(ReadAsText(levels), "10");
    EXPECT_EQ(Read(levels), 10);
    EXPECT_EQ(Read(levels, 7), 7);  // a value read again keeps what it has
    Put("DescInt", "");
    EXPECT_EQ(ReadAsText(levels), "");
    Write(levels, 1000);
    EXPECT_EQ(ReadIniText("DescInt", ""), "1000");
    Put("DescInt", "12x");
    EXPECT_EQ(ReadAsText(levels), "12x");
    EXPECT_EQ(Read(levels), 12);
    constexpr SharedIntSetting sharedInt{"Orvel", "DescInt", 5};
    Put("DescInt", "x");
    EXPECT_EQ(Read(sharedInt), 5);

    // A short text keeps 127 characters, a path the whole of itself.
    constexpr TextSetting text{"DescText", "none"};
    // The two descriptors share one key, so a single stored text of 300 characters shows the
    // different limits of the two kinds.
    constexpr PathSetting path{"DescText", "none"};
    std::string longValue(300, 'v');
    Write(path, longValue);
    EXPECT_EQ(Read(text), std::string(127, 'v'));
    EXPECT_EQ(Read(path), longValue);
    char small[4];
    EXPECT_EQ(Read(text, small, sizeof small), 3);
    EXPECT_STREQ(small, "vvv");
    Clear(path);
    EXPECT_EQ(ReadIniText("DescText", "-"), "");
    // Clear above left an empty value behind, which hides the default; Delete removes the key
    // itself, so the default "none" comes through again.
    Delete(path);
    EXPECT_EQ(Read(text), "none");

    constexpr ColorSetting color{"DescColor", MakeQvColor(1, 2, 3)};
    EXPECT_EQ(Read(color), MakeQvColor(1, 2, 3));
    // A default passed in the call takes precedence over the one in the descriptor while nothing
    // is stored.
    EXPECT_EQ(Read(color, MakeQvColor(9, 9, 9)), MakeQvColor(9, 9, 9));
    Write(color, MakeQvColor(4, 5, 6));
    EXPECT_EQ(ReadIniText("DescColor", ""), "4 5 6");
    Put("DescColor", "");

    constexpr PositionSetting position{"DescPos"};
    Write(position, WindowAttr{1, 2, 3, 4});
    EXPECT_EQ(ReadIniText("DescPos", ""), "1 2 3 4");
    WindowAttr back;
    Read(position, &back);
    EXPECT_EQ(back.h, 4);
    Put("DescPos", "");

    // Nothing is stored under this key, so the descriptor's own default is used, and it is
    // resolved against the module's directory just as a stored relative folder is.
    constexpr DirectorySetting folder{"DescFolder", "Relative"};
    EXPECT_EQ(Read(folder), GetModuleDirectory() + "Relative\\");
}
