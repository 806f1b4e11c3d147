// Which views the start-up opens: the command line, the remembered views, the initial views of
// the settings, one untitled view; and the cinema edition's command line.
#include "shell/frame/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "qv/profile.h"

namespace {

// Feeds command lines and shared settings to the start-up rules and compares the requests they
// make with the expected ones. RecordingViews stands where the views would be opened and notes the
// requests in order. StartupViewsTest deletes the keys listed here before and after a test, so
// values left by one test do not steer the next; a key that a new test sets belongs in this list
// too. The cinema edition's parser is judged by the result it returns.
const char *const kKeys[] = {"RestoreViews", "CompileInitialView", "ActivateInitialView", "LoadInitialView",
                             "AutoLoad1",    "AutoLoad2",          "AutoLoad3",           "AutoLoad4"};

// Records what the rules ask for; files listed in `missing` fail to open.
class RecordingViews : public StartupViews {
public:
    // Records before it answers, so a failed attempt shows in calls as well.
    bool Open(const std::string &file) override {
        calls.push_back("open " + file);
        return !missing.count(file);
    }
    bool OpenAndCompile(const std::string &file) override {
        calls.push_back("compile " + file);
        return !missing.count(file);
    }
    bool OpenAndActivate(const std::string &file) override {
        calls.push_back("activate " + file);
        return !missing.count(file);
    }
    void NewUntitled() override { calls.push_back("new"); }
    // With position 0, rfind can match only at the start, so this is a prefix test:
    // "a:\\floppy.qvw" is removable, "c:\\a.qvw" is not. Upper case "A:" does not match.
    bool IsOnRemovableDrive(const std::string &file) override { return file.rfind("a:", 0) == 0; }

    std::vector<std::string> calls;
    std::set<std::string> missing;
};

class StartupViewsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        for (const char *k : kKeys)
            DeleteSharedIniKey("Orvel", k);
    }
    static void Set(const char *key, const char *value) { WriteSharedIniString("Orvel", key, value); }
    RecordingViews views;
};

using Calls = std::vector<std::string>;

TEST_F(StartupViewsTest, CommandLineOpensItsFilesAndTheRememberedViewsInOrder) {
    Set("AutoLoad1", "c:\\v\\r1.qvw");
    Set("AutoLoad2", "c:\\v\\r2.qvw");
    Set("RestoreViews", "True");
    Set("LoadInitialView", "c:\\v\\init.qvw");
    // /Restore puts the remembered views at its own place between the two files. RestoreViews does
    // not load them a second time, and the initial view stays out because the command line opened
    // something.
    LoadStartupViews("one.qvw /Restore two.qvw", views);
    EXPECT_EQ(views.calls, (Calls{"open one.qvw", "open c:\\v\\r1.qvw", "open c:\\v\\r2.qvw", "open two.qvw"}));
}

// The switches name no file, so the settings decide. A null leaves its key absent. Compile goes
// before activate and activate before load; only the first one set is tried, and the untitled view
// comes when none is set.
TEST_F(StartupViewsTest, SwitchesAloneOpenNothingAndTheSettingsDecide) {
    struct Case {
        const char *restore, *compile, *activate, *load;
        Calls expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, {"new"}},
        {nullptr, "c.qvw", "a.qvw", "l.qvw", {"compile c.qvw"}},
        {nullptr, nullptr, "a.qvw", "l.qvw", {"activate a.qvw"}},
        {nullptr, nullptr, nullptr, "l.qvw", {"open l.qvw"}},
        {"False", nullptr, nullptr, "l.qvw", {"open l.qvw"}},
        // Remembered views win even when there are none: no view at all.
        {"True", "c.qvw", nullptr, nullptr, {}},
        // A configured view that fails leaves no view: nothing falls back.
        {nullptr, "missing.qvw", nullptr, "l.qvw", {"compile missing.qvw"}},
    };
    for (const Case &c : cases) {
        // The cases share one section, so the keys of the case before must go first.
        Clear();
        if (c.restore)
            Set("RestoreViews", c.restore);
        if (c.compile)
            Set("CompileInitialView", c.compile);
        if (c.activate)
            Set("ActivateInitialView", c.activate);
        if (c.load)
            Set("LoadInitialView", c.load);
        RecordingViews v;
        v.missing = {"missing.qvw"};
        LoadStartupViews("/loc2 -x", v);
        EXPECT_EQ(v.calls, c.expected) << (c.compile ? c.compile : "") << (c.load ? c.load : "");
    }
}

TEST_F(StartupViewsTest, ACommandLineWhoseFilesAllFailFallsThroughToTheSettings) {
    Set("LoadInitialView", "l.qvw");
    views.missing = {"gone.qvw"};
    // A command line that opens nothing counts as empty, whereas a configured view that fails ends
    // the search.
    LoadStartupViews("gone.qvw", views);
    EXPECT_EQ(views.calls, (Calls{"open gone.qvw", "open l.qvw"}));
}

TEST_F(StartupViewsTest, RememberedViewsStopAtTheFirstEmptyKeyAndSkipRemovableDrives) {
    Set("AutoLoad1", "c:\\a.qvw");
    Set("AutoLoad2", "a:\\floppy.qvw");
    Set("AutoLoad3", "c:\\b.qvw");
    Set("AutoLoad4", "c:\\after-gap.qvw");
    DeleteSharedIniKey("Orvel", "AutoLoad4");
    views.missing = {"c:\\b.qvw"};
    // a.qvw opens, the floppy is passed over without a request, b.qvw is tried and fails, and the
    // absent AutoLoad4 ends the walk: two requests, one view opened.
    EXPECT_EQ(RestoreAutoLoadViews(views), 1);
    EXPECT_EQ(views.calls, (Calls{"open c:\\a.qvw", "open c:\\b.qvw"}));

    RecordingViews none;
    // An empty value ends the walk as an absent key does, so AutoLoad2 is not reached.
    Set("AutoLoad1", "");
    Set("AutoLoad2", "c:\\b.qvw");
    EXPECT_EQ(RestoreAutoLoadViews(none), 0);
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(StartupViewsTest, EmptyWordsBetweenDoubledBlanksOpenNothing) {
    EXPECT_EQ(ParseCommandLine("a.qvw  b.qvw ", views), 2);
    EXPECT_EQ(views.calls, (Calls{"open a.qvw", "open b.qvw"}));
}

TEST_F(StartupViewsTest, AQuotedNameWithBlanksOpensOnce) {
    // The quotes are dropped and the blank between them kept. The switch -x is not counted, which
    // leaves 2.
    EXPECT_EQ(ParseCommandLine("\"Views\\my mix.qvw\" -x b.qvw", views), 2);
    EXPECT_EQ(views.calls, (Calls{"open Views\\my mix.qvw", "open b.qvw"}));
}

// Handed to the parser as its test for link switches, so these cases do not depend on the port
// tables. The comparison is exact, case included.
bool NamesLoc(const std::string &word) { return word == "/loc2" || word == "-Loc1"; }

// Without a name the default "RT450" stays. The last name wins, a tab separates words as a blank
// does, and a switch that is neither no-save nor a link is taken as the name.
TEST(SolvanticCommandLineTest, NoSaveSwitchNamesAndLinkSwitches) {
    struct Case {
        const char *line;
        const char *name;
        bool noSave;
    } cases[] = {
        {"", "RT450", false},
        {"-NS Hall", "Hall", true},
        {"Hall /ns", "Hall", true},
        {"One\tTwo", "Two", false},
        // A server link is a link, not the configuration's name.
        {"/loc2 Hall", "Hall", false},
        {"-Loc1", "RT450", false},
        {"/other", "/other", false},
    };
    for (const Case &c : cases) {
        SolvanticCommandLine r = ParseSolvanticCommandLine(c.line, "RT450", NamesLoc);
        EXPECT_EQ(r.name, c.name) << c.line;
        EXPECT_EQ(r.noSave, c.noSave) << c.line;
    }
}

// A link switch needs a leading slash or dash and a known name behind it; the sign alone is not
// enough.
TEST(SolvanticCommandLineTest, LinkSwitchesAreThePortTablesNames) {
    EXPECT_TRUE(IsLinkSwitch("/Loc1"));
    EXPECT_TRUE(IsLinkSwitch("-loc2"));
    EXPECT_FALSE(IsLinkSwitch("Loc1"));
    EXPECT_FALSE(IsLinkSwitch("/ns"));
    EXPECT_FALSE(IsLinkSwitch("/"));
    EXPECT_FALSE(IsLinkSwitch("Hall"));
}

}  // namespace
