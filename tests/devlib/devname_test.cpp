// Disk names, the dictionaries, menu strings and paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/devlib/devfixture.h"

namespace {

// These tests cover the step from long names to disk names of at most eight characters and back,
// and the menu strings and paths built from them. ShortenName does the forward step by rule. The
// way back cannot be computed, so it goes through two dictionaries, one for libraries and one for
// categories, that start with built-in names and learn more. What they learn is shared state,
// which the fixture's Forget drops before and after each test.
struct BuiltIn {
    bool library;
    const char *longName;
    const char *key;
};

// Keys follow from the names by the shortening rules. "User Defined" first gives its initials u
// and d and the consonants s, r, f, n, d, seven letters; the one place left goes to the first
// vowel, e, and in name order that reads userdfnd.
const BuiltIn kBuiltIns[] = {
    {true, "Deluxe", "deluxe"}, {true, "Large", "large"}, {true, "Options", "options"},
    {true, "Primitive", "primitiv"}, {true, "Simple", "simple"}, {true, "Standard", "standard"},
    {true, "TimeLine", "timeline"}, {true, "User Defined", "userdfnd"},
    {false, "Automatic Mixer", "atmtcmxr"}, {false, "Crossover", "crossovr"}, {false, "Delay Line", "delaylin"},
    {false, "Distribution Amp", "dstrbtna"}, {false, "Dynamics", "dynamics"}, {false, "Equalizer", "equalizr"},
    {false, "External Control", "extrnlcn"}, {false, "Input/Output", "inptotpt"}, {false, "Level", "level"},
    {false, "Meter", "meter"}, {false, "Miscellaneous", "miscllns"}, {false, "Mixer", "mixer"},
    {false, "New", "new"}, {false, "Preset", "preset"}, {false, "Router", "router"}, {false, "Test", "test"},
    {false, "Previous Version", "prvsvrsn"},
};

class DeviceNames : public DevlibTest {};

TEST_F(DeviceNames, EveryBuiltInNameShortensToItsKeyAndComesBack) {
    for (const BuiltIn &b : kBuiltIns) {
        SCOPED_TRACE(b.longName);
        EXPECT_EQ(ShortenName(b.longName, kDiskNameLimit), b.key);
        std::string upper = b.key;
        // The cast matters because toupper is undefined for a negative char.
        for (char &c : upper)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        if (b.library) {
            EXPECT_EQ(LongLibraryName(b.key), b.longName);
            EXPECT_EQ(LongLibraryName(upper), b.longName);
            // The dictionaries are separate: a library key means nothing to the category side and
            // comes back as it was given.
            EXPECT_EQ(LongCategoryName(b.key), b.key);
        } else {
            EXPECT_EQ(LongCategoryName(b.key), b.longName);
            EXPECT_EQ(LongCategoryName(upper), b.longName);
            EXPECT_EQ(LongLibraryName(b.key), b.key);
        }
    }
}

TEST_F(DeviceNames, ShortenNameRules) {
    struct {
        const char *name;
        size_t limit;
        // Letters are chosen by rank but written in name order. "Graphic EQ 31" at 8 takes 3 and
        // 1, then g, then the initial e, then the consonants r, p, h, c until it is full, which
        // reads grphce31.
        const char *want;
    } cases[] = {
        {"Graphic EQ 31", 8, "grphce31"},   // digits first, whatever else is lost
        {"123456789", 8, "12345678"},       // digits beyond the limit are dropped
        {"Mixer 4x2", 8, "mixer4x2"},
        {"#1 Mixer", 8, " 1mixer"},          // a leading blank stays
        {"Level!", 8, "level"},              // a trailing blank is never chosen
        {"a  --  b", 8, "ab"},               // blanks are not chosen after the first
        {"MIXER", 8, "mixer"},
        {"", 8, ""},
        {"Distribution Amp", 3, "dsa"},      // first, initial, then consonants
    };
    // The name is quoted in the failure text so that an empty one or a leading blank can be seen.
    for (auto &c : cases)
        EXPECT_EQ(ShortenName(c.name, c.limit), c.want) << '"' << c.name << '"';
}

TEST_F(DeviceNames, SortKeysPadNumbersToFiveDigits) {
    struct {
        const char *name, *key;
    } cases[] = {
        {"Mixer 2", "Mixer 00002"}, {"Mixer 10", "Mixer 00010"}, {"Delay 123456", "Delay 123456"},
        {"A1b22", "A00001b00022"},  {"42", "00042"},              {"", ""},
    };
    for (auto &c : cases)
        EXPECT_EQ(QvmenuString(c.name).sortKey, c.key) << c.name;
    // Compared as plain text, "Mixer 10" would come first, because '1' is below '2'.
    EXPECT_LT(QvmenuString("Mixer 2").sortKey, QvmenuString("Mixer 10").sortKey);
}

TEST_F(DeviceNames, MnemonicsTakeTheFirstFreeLetterPassByPass) {
    QvmenuString a("Delay Line"), b("Dynamics"), c("Equalizer"), one("x"), other("X"), symbol("#"), none;
    // The strings are passed by pointer and changed in place. Letters are matched without regard
    // to case, so x uses up X too, and a text without a letter or digit is left as it is.
    AssignMnemonics({&a, &b, &c, &one, &other, &symbol, &none});
    EXPECT_EQ(a.menuText, "&Delay Line");
    EXPECT_EQ(b.menuText, "D&ynamics");
    EXPECT_EQ(c.menuText, "&Equalizer");
    EXPECT_EQ(one.menuText, "&x");
    EXPECT_EQ(other.menuText, "X");  // its only letter is taken
    EXPECT_EQ(other.mnemonic, -1);
    EXPECT_EQ(symbol.menuText, "#");
    EXPECT_EQ(none.menuText, "");
}

TEST_F(DeviceNames, DictionariesLearnButNeverReplace) {
    EXPECT_EQ(CanonicalLibraryName("user defined"), "User Defined");
    // The hyphen makes no difference, since both spellings shorten to userdfnd, the key they are
    // looked up by.
    EXPECT_EQ(CanonicalLibraryName("User-Defined"), "User Defined");
    EXPECT_EQ(CanonicalLibraryName("Studio Kit"), "Studio Kit");
    LearnLibraryName("USER DEFINED");
    EXPECT_EQ(LongLibraryName("userdfnd"), "User Defined");
    // Asking for the canonical form of an unknown name did not store it; its key is still unknown
    // until LearnLibraryName is called.
    EXPECT_EQ(LongLibraryName("studiokt"), "studiokt");
    LearnLibraryName("Studio Kit");
    LearnLibraryName("STUDIO KIT");
    // The second spelling shortens to the same key, and the one learned first stays.
    EXPECT_EQ(LongLibraryName("STUDIOKT"), "Studio Kit");
    EXPECT_EQ(CanonicalLibraryName("studio kit"), "Studio Kit");
    std::vector<std::string> names;
    ForEachLibraryName([](const std::string &n, void *arg) { static_cast<std::vector<std::string> *>(arg)->push_back(n); },
                       &names);
    // The eight built-in libraries plus Studio Kit: neither USER DEFINED nor STUDIO KIT added an
    // entry.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_NE(std::find(names.begin(), names.end(), "Studio Kit"), names.end());
    LearnCategoryName("Reverb Unit");
    EXPECT_EQ(LongCategoryName("revrbunt"), "Reverb Unit");
    // A name learned as a category does not appear among the libraries.
    EXPECT_EQ(LongLibraryName("revrbunt"), "revrbunt");
}

TEST_F(DeviceNames, DisplayNameIsTheLongNameOnlyWhenTheFileCarriesItsDiskForm) {
    EXPECT_EQ(DeviceDisplayName("Graphic EQ 31", "grphce31.dvc"), "Graphic EQ 31");
    EXPECT_EQ(DeviceDisplayName("Graphic EQ 31", "GRPHCE31.DVC"), "Graphic EQ 31");
    // The long name would shorten to grphce31, so this file was named otherwise, and its own name
    // in capitals, without the extension, is shown. An empty long name ends the same way.
    EXPECT_EQ(DeviceDisplayName("Graphic EQ 31", "geq.dvc"), "GEQ");
    EXPECT_EQ(DeviceDisplayName("", "mixer.dvc"), "MIXER");
}

TEST_F(DeviceNames, PathsShortenLongNamesAndKeepDiskNames) {
    std::string dir = AddTrailingBackslash(GetDevicePath());
    QvdevicePath longNames("User Defined", "Delay Line", "Graphic EQ 31");
    // The Make functions shorten each part, join with backslashes and add .dvc for a device.
    // DeviceFileOf below takes its parts as disk names and leaves even "My Lib" unshortened.
    EXPECT_EQ(MakeLibraryDirectory(longNames), dir + "userdfnd");
    EXPECT_EQ(MakeCategoryDirectory(longNames), dir + "userdfnd\\delaylin");
    EXPECT_EQ(MakeDeviceFilePath(longNames), dir + "userdfnd\\delaylin\\grphce31.dvc");
    QvdevicePath disk = ShortenDevicePath(longNames);
    EXPECT_EQ(disk.library, "userdfnd");
    EXPECT_EQ(disk.device, "grphce31.dvc");
    EXPECT_EQ(DeviceFileOf({"My Lib", "cat", "x.dvc"}), dir + "My Lib\\cat\\x.dvc");
    EXPECT_EQ(DevicePathLabel(longNames), "Delay Line Graphic EQ 31 User Defined");
}

}  // namespace
