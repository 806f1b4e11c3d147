// Auto Define: reading annotations, forming devices and writing the release trees under the
// program directory, and how a run reports the annotation or device at fault.
#include <gtest/gtest.h>

#include <set>

#include "devlib/autoall.h"
#include "devlib/autodef.h"
#include "document/cfgmgr_testhooks.h"
#include "document/objprety.h"
#include "samples/sampleviews.h"
#include "tests/devlib/devfixture.h"

namespace {

// The three tables below run without a fixture, since the parsing functions need no view, no files
// and no program directory.
TEST(AutoDefineText, QuotedValuesKeywordsNamesAndPaths) {
    struct Quoted {
        const char *text;
        const char *value;  // null: refused with `message`
        const char *message;
    };
    // A value is whatever stands between the first pair of quotes, with its blanks kept: text
    // after the closing quote is ignored, and so is text before the opening one. Only a missing
    // quote or an empty pair is refused.
    const Quoted quoted[] = {
        {"Library=\"Standard\" Category=\"Mixer\"", "Standard", ""},
        {"\"first\" then Release=\"second\"", "first", ""},
        {"Device=\" Two  blanks \"", " Two  blanks ", ""},
        {"Library=Standard", nullptr, "opening quote expected"},
        {"Library=\"Standard", nullptr, "closing quote expected"},
        {"Device=\"\"", nullptr, "unexpected empty quotes"},
    };
    for (const Quoted &q : quoted) {
        SCOPED_TRACE(q.text);
        try {
            std::string value = ParseQuotedValue(q.text);
            // A null value means the parse had to throw, so arriving here with one is a failure,
            // and the text that was wrongly accepted is printed.
            EXPECT_TRUE(q.value) << value;
            // The comparison is guarded because a std::string must not be compared with a null
            // pointer.
            if (q.value)
                EXPECT_EQ(value, q.value);
        } catch (const AutoDefineError &e) {
            EXPECT_FALSE(q.value);
            EXPECT_EQ(e.message, q.message);
        }
    }
    // The rows fix the precedence and the looseness of the matching: Library= wins over a
    // Category= in the same text, case does not matter, and Release= may follow other text.
    // "Excluded Inputs" shows that a text merely starting with "Exclude" is an exclusion region,
    // while ExcludeRelease= stays a kind of its own.
    const std::pair<const char *, AnnotationKind> kinds[] = {
        {"Library=\"Standard\" Category=\"Mixer\"", kLibraryRegion},
        {"defaultlibrary=\"x\"", kDefaultLibrary},
        {"IncludeRelease=\"b\"", kIncludeRelease},
        {"ExcludeRelease=\"b\"", kExcludeRelease},
        {"\"a\" Release=\"b\"", kReleaseRegion},
        {"Excluded Inputs", kExclusionRegion},
        {"Mixer 2", kNoAnnotation},
    };
    for (const auto &[text, kind] : kinds)
        EXPECT_EQ(ClassifyAnnotation(text), kind) << text;
    // Each run of blanks and line breaks becomes one blank. The run at the end is shortened too
    // but not removed, so the result still ends in a blank.
    EXPECT_EQ(NormaliseName("Dual\r\n   Fader  "), "Dual Fader ");
    // Backslashes at the end of the first part and at both ends of the second are dropped before
    // one is put between them. An empty first part still gets the separator, as the next check
    // shows.
    EXPECT_EQ(JoinPath("C:\\prog\\\\", "\\v1\\"), "C:\\prog\\v1");
    EXPECT_EQ(JoinPath("", "v1"), "\\v1");
}

// Labels stand for every object: the annotations and the devices alike.
struct Item {
    std::string text;
    // Left, top, right and bottom, not a width and height: ViewOf subtracts to get the size.
    // Whether a device lies in a region follows from these rectangles, so moving one can change
    // the result a test expects.
    QvRect rect;
};

// The release trees go into the program directory: natively a scratch folder, under Wine the
// test program's own, where whatever a test adds is taken away again. The run's Cancel is
// pressed on request.
class AutoDefine : public DevlibTest, public AutoDefineUi {
protected:
    void SetUp() override {
        DevlibTest::SetUp();
        StartSampleObjectClasses();
#ifdef _WIN32
        programRoot = GetModuleDirectory();
#else
        native_profile::SetModuleDirectory(program.Dir());
        programRoot = program.root();
#endif
        // The names present before the run are what Added() compares against, so this must come
        // before anything writes a release tree. A directory that already existed is neither
        // reported by Written() nor removed by TearDown.
        for (const auto &e : std::filesystem::directory_iterator(programRoot))
            before.insert(e.path().filename().string());
        // The fixture itself is the user interface of the run, so the pointer has to be taken back
        // in TearDown before the fixture is destroyed.
        SetAutoDefineUi(this);
    }
    void TearDown() override {
        SetAutoDefineUi(nullptr);
        // Added() returns a finished list, so deleting the directories does not disturb an
        // iteration still in progress.
        for (const std::filesystem::path &added : Added())
            std::filesystem::remove_all(added);
#ifndef _WIN32
        native_profile::SetModuleDirectory("");
#endif
        ResetConfigManagerForTest();
        StopSampleObjectClasses();
        DevlibTest::TearDown();
    }
    void OpenCancelWindow(QvView &) override { calls.push_back("open"); }
    // Unlike its neighbours this leaves no entry in `calls`, so the expected lists do not depend
    // on how often a run asks.
    bool Cancelled() override { return cancel; }
    void CloseCancelWindow() override { calls.push_back("close"); }
    void Beep() override { calls.push_back("beep"); }

    // The items as a view file opened as a configuration, as views come to Auto Define.
    QvView *ViewOf(const std::vector<Item> &items) {
        // Only a means of writing the file: the view handed back is the one loaded into the
        // configuration, and this one goes at the end of the function.
        QvView built;
        for (const Item &item : items) {
            auto label = std::make_unique<QvInertObject>();
            label->SetFlags(QvPrettyObject::FlagText);
            label->SetLabel(item.text);
            label->SetPosition(item.rect.left, item.rect.top);
            label->SetSize(item.rect.right - item.rect.left, item.rect.bottom - item.rect.top);
            built.AppendObject(std::move(label));
        }
        // The counter gives each call a file of its own, so a test can build a second view without
        // writing over the file of the first.
        const std::string file = views.Path("view" + std::to_string(++made) + ".qvw");
        EXPECT_TRUE(SaveViewFile(file, &built));
        QvConfig *config = OpenConfiguration(file.c_str());
        EXPECT_TRUE(config);
        QvView *view = config->GetView();
        // Refilled on every call in the order of the view, which makes objects[i] the object of
        // items[i]. Tests rely on that to name the object at fault, and must not use entries kept
        // from an earlier view.
        objects.clear();
        for (const auto &o : view->Objects())
            objects.push_back(o.get());
        // The result is dropped on purpose: lines shown while the view was opened should not be
        // mixed with those of the run that the test checks afterwards.
        Pane1();
        return view;
    }
    // The release directories the test added to the program directory.
    std::vector<std::filesystem::path> Added() const {
        std::vector<std::filesystem::path> added;
        // Only directories at the top level count, so a file placed directly in the program
        // directory would not show up in Added() or Written().
        for (const auto &e : std::filesystem::directory_iterator(programRoot))
            if (e.is_directory() && !before.count(e.path().filename().string()))
                added.push_back(e.path());
        return added;
    }
    // The files it added, relative, with forward slashes.
    std::set<std::string> Written() const {
        // A sorted set makes the comparison independent of the order in which the file system
        // lists its entries.
        std::set<std::string> files;
        for (const std::filesystem::path &added : Added())
            for (const auto &e : std::filesystem::recursive_directory_iterator(added))
                if (e.is_regular_file())
                    files.insert(std::filesystem::relative(e.path(), programRoot).generic_string());
        // generic_string turns the separators into forward slashes, so the same expected names
        // serve on Windows and natively.
        return files;
    }
    std::string File(const std::string &relative) const { return (programRoot / relative).string(); }

    // Serves as the program directory in the native build only; on Windows programRoot is the
    // module's own directory.
    ScratchFolder program{"autodef_program"};
    std::filesystem::path programRoot;
    std::set<std::string> before;
    ScratchFolder views{"autodef_views"};
    int made = 0;
    std::vector<std::string> calls;
    // Not owned: the objects belong to the view that ViewOf returned last.
    std::vector<QvObject *> objects;
    bool cancel = false;
};

TEST_F(AutoDefine, TheSampleSheetBecomesItsReleaseTrees) {
    std::unique_ptr<QvView> sheet = BuildDeviceSheetView();
    ASSERT_TRUE(SaveViewFile(views.Path("devsheet.qvw"), sheet.get()));
    QvConfig *config = OpenConfiguration(views.Path("devsheet.qvw").c_str());
    ASSERT_TRUE(config);
    // Shown as the console's view window shows it: every object takes its preferred size.
    config->GetView()->ShowAll();
    Pane1();
    // The run starts outside edit mode so that the check for MODE_EDIT further down proves that
    // the run itself made the change.
    QvView::SetGlobalMode(MODE_GESTURE);

    ASSERT_TRUE(AutoDefineDevices(*config->GetView()));
    // File names are lower case and at most eight characters long. "Stereo Trim" loses its blank
    // and then vowels from the right, first the i and then the o, until steretrm is left; "EQ 3
    // Band" fits as eq3band.
    EXPECT_EQ(Written(), (std::set<std::string>{"v1/standard/mixer/steretrm.dvc", "v1/standard/meter/levelmtr.dvc",
                                                "v2/standard/meter/levelmtr.dvc", "v3/deluxe/mixer/eq3band.dvc"}));
    QvdeviceDescription names;
    ASSERT_TRUE(ReadDeviceInfo(File("v1/standard/mixer/steretrm.dvc"), names));
    EXPECT_EQ(names.library, "Standard");
    EXPECT_EQ(names.category, "Mixer");
    EXPECT_EQ(names.device, "Stereo Trim");
    std::unique_ptr<QvView> trim = LoadViewFile(File("v1/standard/mixer/steretrm.dvc"), false);
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->Objects().size(), 2u);  // the algorithm and its fader
    ASSERT_TRUE(ReadDeviceInfo(File("v3/deluxe/mixer/eq3band.dvc"), names));
    EXPECT_EQ(names.device, "EQ 3 Band");
    EXPECT_EQ(names.library, "Deluxe");

    EXPECT_EQ(QvView::GetMode(), MODE_EDIT);
    EXPECT_TRUE(config->GetView()->GetSelection().empty());
    // A run that succeeds opens and closes the Cancel window once and does not beep.
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "close"}));
    std::vector<std::string> pane = Pane1();
    ASSERT_FALSE(pane.empty());
    EXPECT_EQ(pane.front(), "Auto defining devices");
    // The count is of files written, not of different devices: levelmtr is written for v1 and for
    // v2 and counts twice.
    EXPECT_EQ(pane.back(), "4 devices auto defined.");
    EXPECT_TRUE(ui.lines.empty());
}

TEST_F(AutoDefine, ReleaseRegionsReplaceTheDefaultsAndExcludeRegionsTakeThemAway) {
    // Gain lies inside the ExcludeRelease region, so of the defaults a and B only a is left; the
    // match ignores case, and the repeated default a does no harm. Dual Fader lies inside both
    // Release regions, which replace the defaults and add up, and the IncludeRelease of c around
    // it adds no third tree. Sketch lies inside an exclusion region and is no device at all.
    QvView *view = ViewOf({
        {"DefaultLibrary=\"Standard\"", {0, 0, 100, 10}},
        {"DefaultCategory=\"Level\"", {0, 10, 100, 20}},
        {"DefaultRelease=\"a\"", {0, 20, 100, 30}},
        {"DefaultRelease=\"B\"", {0, 30, 100, 40}},
        {"DefaultRelease=\"a\"", {0, 40, 100, 50}},
        {"ExcludeRelease=\"b\"", {0, 100, 100, 200}},
        {"Gain", {10, 110, 50, 130}},
        {"Release=\"alpha\"", {200, 100, 300, 200}},
        {"Release=\"beta\"", {190, 90, 310, 210}},
        {"IncludeRelease=\"c\"", {190, 90, 310, 210}},
        {"Dual\r\n   Fader", {210, 110, 250, 130}},
        {"Excluded notes", {500, 0, 600, 100}},
        {"Sketch", {510, 10, 550, 30}},
    });
    ASSERT_TRUE(AutoDefineDevices(*view));
    EXPECT_EQ(Written(), (std::set<std::string>{"a/standard/level/gain.dvc", "alpha/standard/level/dualfadr.dvc",
                                                "beta/standard/level/dualfadr.dvc"}));
    QvdeviceDescription names;
    ASSERT_TRUE(ReadDeviceInfo(File("beta/standard/level/dualfadr.dvc"), names));
    // The name stored in the file is the normalised one, with the line break and blanks of the
    // label reduced to a single blank.
    EXPECT_EQ(names.device, "Dual Fader");
    EXPECT_EQ(Pane1().back(), "3 devices auto defined.");
    EXPECT_TRUE(ui.lines.empty());
}

TEST_F(AutoDefine, ADeviceWithoutAFileNameOrOnAnotherOnesFileIsReportedAndNotWritten) {
    // Items 4 and 6 hold no letter or digit to build a file name from. Item 7 reduces to "gain",
    // which item 5 already took, in both default releases.
    QvView *view = ViewOf({
        {"DefaultLibrary=\"Standard\"", {0, 0, 100, 10}},
        {"DefaultCategory=\"Level\"", {0, 10, 100, 20}},
        {"DefaultRelease=\"a\"", {0, 20, 100, 30}},
        {"DefaultRelease=\"b\"", {0, 30, 100, 40}},
        {"", {400, 0, 420, 10}},
        {"Gain", {0, 50, 40, 60}},
        {"- -", {430, 0, 450, 10}},
        {"GAIN!", {0, 70, 40, 80}},
        {"Trim", {0, 90, 40, 100}},
    });
    const std::vector<uint8_t> earlier = {'o', 'l', 'd'};
    // Made after SetUp took its list of names, so b still counts as added: Written() sees it and
    // TearDown removes it.
    std::filesystem::create_directories(programRoot / "b" / "standard" / "level");
    WriteBytes(File("b/standard/level/trim.dvc"), earlier);  // from an earlier run: replaced
    // Devices that could not be written do not make the run fail; it goes on with the others and
    // returns true.
    ASSERT_TRUE(AutoDefineDevices(*view));
    EXPECT_EQ(Written(), (std::set<std::string>{"a/standard/level/gain.dvc", "b/standard/level/gain.dvc",
                                                "a/standard/level/trim.dvc", "b/standard/level/trim.dvc"}));
    QvdeviceDescription names;
    ASSERT_TRUE(ReadDeviceInfo(File("b/standard/level/gain.dvc"), names));
    EXPECT_EQ(names.device, "Gain");  // the first one keeps its file
    EXPECT_NE(ReadBytes(File("b/standard/level/trim.dvc")), earlier);
    EXPECT_EQ(Pane1().back(), "4 devices auto defined.");
    // The message quotes paths as JoinPath forms them, with backslashes. File() would keep the
    // forward slashes and not match.
    auto gainIn = [](const char *release) {
        std::string path = GetModuleDirectory();
        for (const char *level : {release, "standard", "level"})
            path = JoinPath(path, level);
        return JoinPath(path, "gain") + ".dvc";
    };
    const std::string gain = gainIn("a"), gainB = gainIn("b");
    // Everything is gathered into one box. A device without a name is listed once, a clash once
    // for each release, which gives four lines for three devices.
    EXPECT_EQ(ui.lines, std::vector<std::string>{
                            "Box Auto Define Devices | 4 devices auto defined. These devices were not written "
                            "(they are left selected):\n"
                            "the device at 400, 0 has no name for its file\n"
                            "the device at 430, 0 has no name for its file\n"
                            "\"GAIN!\" would replace " + gain + " of \"Gain\"\n"
                            "\"GAIN!\" would replace " + gainB + " of \"Gain\""});
    EXPECT_EQ(view->GetSelection(), (ObjectList{objects[4], objects[6], objects[7]}));
}

TEST_F(AutoDefine, AFailureSelectsTheObjectAtFaultAndWritesNothingAfterIt) {
    struct Case {
        std::vector<Item> items;
        const char *message;
        // The defaults take indices 0 to 2 in the cases built by with(), so the first item a case
        // adds is number 3.
        size_t atFault;  // index into the items
    };
    const std::vector<Item> defaults = {{"DefaultLibrary=\"Standard\"", {0, 0, 100, 10}},
                                        {"DefaultCategory=\"Level\"", {0, 10, 100, 20}},
                                        {"DefaultRelease=\"a\"", {0, 20, 100, 30}}};
    auto with = [&defaults](std::vector<Item> more) {
        std::vector<Item> items = defaults;
        items.insert(items.end(), more.begin(), more.end());
        return items;
    };
    // A bad annotation is itself at fault, while a missing or doubled assignment is blamed on the
    // device. The second case lacks both a category and a release and is reported for the release,
    // so that is checked first. A region whose name has no usable character does not fall back on
    // the default: Library="-- --" leaves Gain without a library although DefaultLibrary is set.
    const Case cases[] = {
        {with({{"Gain", {0, 50, 40, 60}}, {"DefaultLibrary=\"Deluxe\"", {0, 70, 90, 80}}}),
         "duplicate definition of DefaultLibrary=", 4},
        {{{"DefaultLibrary=\"Standard\"", {0, 0, 100, 10}}, {"Gain", {0, 50, 40, 60}}},
         "device is not assigned to any release", 1},
        {with({{"Library=Standard", {0, 50, 90, 60}}}), "opening quote expected", 3},
        {with({{"Device=\"\"", {0, 50, 90, 60}}}), "unexpected empty quotes", 3},
        {with({{"Library=\"A\"", {0, 40, 200, 200}}, {"Library=\"B\"", {0, 40, 200, 200}}, {"Gain", {10, 50, 40, 60}}}),
         "device is assigned to multiple libraries", 5},
        {with({{"Library=\"-- --\"", {0, 40, 200, 200}}, {"Gain", {10, 50, 40, 60}}}),
         "device is not assigned to any library", 4},
        {with({{"Category=\"!\"", {0, 40, 200, 200}}, {"Gain", {10, 50, 40, 60}}}),
         "device is not assigned to any category", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // All cases share one fixture, so the lines and calls of the previous case have to go
        // first.
        ui.lines.clear();
        calls.clear();
        QvView *view = ViewOf(c.items);
        EXPECT_FALSE(AutoDefineDevices(*view));
        EXPECT_EQ(view->GetSelection(), ObjectList{objects[c.atFault]});
        EXPECT_EQ(ui.lines, std::vector<std::string>{std::string("Box Auto Define Device Error | The following "
                                                                 "error occurred while auto defining devices: ") +
                                                     c.message + "."});
        // The Cancel window is closed before the beep, on a failure as on success.
        EXPECT_EQ(calls, (std::vector<std::string>{"open", "close", "beep"}));
        EXPECT_EQ(Pane1().back(), "Auto define error");
        // In the first case Gain is valid and comes before the faulty annotation, yet no file
        // exists: annotations are read before any device is written.
        EXPECT_TRUE(Written().empty());
        ResetConfigManagerForTest();
    }
}

TEST_F(AutoDefine, GroupedObjectsNeedADeviceRegionAndCancelStopsBeforeTheNextFile) {
    QvView *view = ViewOf({{"DefaultLibrary=\"Standard\"", {0, 0, 100, 10}},
                           {"DefaultCategory=\"Level\"", {0, 10, 100, 20}},
                           {"DefaultRelease=\"a\"", {0, 20, 100, 30}},
                           {"Left", {0, 50, 40, 60}},
                           {"Right", {50, 50, 90, 60}}});
    // Giving both objects the same number is what makes them one group.
    shell.groups[objects[3]] = 7;
    shell.groups[objects[4]] = 7;
    EXPECT_FALSE(AutoDefineDevices(*view));
    EXPECT_EQ(ui.lines.back(), "Box Auto Define Device Error | The following error occurred while auto defining "
                               "devices: grouped objects must be identified with a Device= identifier.");

    // Inside a device region the group is one device, with a member of an exclusion region too.
    ui.lines.clear();
    QvView *regioned = ViewOf({{"DefaultLibrary=\"Standard\"", {0, 0, 100, 10}},
                               {"DefaultCategory=\"Level\"", {0, 10, 100, 20}},
                               {"DefaultRelease=\"a\"", {0, 20, 100, 30}},
                               {"Device=\"Pair\"", {0, 40, 200, 100}},
                               {"Left", {10, 50, 40, 60}},
                               {"Exclude", {100, 40, 200, 100}},
                               {"Right", {150, 50, 190, 60}}});
    // The streamed text is evaluated only when the assertion fails. That matters here, because
    // ui.lines is empty on success and back() must not be called then.
    ASSERT_TRUE(AutoDefineDevices(*regioned)) << ui.lines.back();
    std::unique_ptr<QvView> pair = LoadViewFile(File("a/standard/level/pair.dvc"), false);
    ASSERT_TRUE(pair);
    // The device holds Left and Right; the labels that mark the regions are not saved with it.
    EXPECT_EQ(pair->Objects().size(), 2u);

    // The file of the successful run has to go, or its presence below would say nothing about the
    // cancelled one.
    std::filesystem::remove_all(programRoot / "a");
    cancel = true;
    EXPECT_FALSE(AutoDefineDevices(*regioned));
    EXPECT_EQ(ui.lines.back(), "Box Auto Define Device Error | The following error occurred while auto defining "
                               "devices: user cancel.");
    // Only the file is checked, so the directories leading to it may exist or not.
    EXPECT_FALSE(std::filesystem::exists(programRoot / "a" / "standard" / "level" / "pair.dvc"));
}

TEST_F(AutoDefine, AllRunsOverTheViewFilesOfADirectoryAndStopsAtTheFirstFailure) {
    ScratchFolder sheets{"autodef_sheets"};
    std::unique_ptr<QvView> sheet = BuildDeviceSheetView();
    ASSERT_TRUE(SaveViewFile(sheets.Path("one.qvw"), sheet.get()));
    ASSERT_TRUE(SaveViewFile(sheets.Path("two.qvw"), sheet.get()));
    WriteBytes(sheets.Path("notes.txt"), {'x'});
    AutoDefineAllIn(sheets.Dir());
    // Two and not three: notes.txt is passed over because only view files are taken.
    EXPECT_EQ(ui.lines, std::vector<std::string>{"Box Auto Define All Ok | 2 files were successfully processed."});
    EXPECT_TRUE(GetConfigurations().empty());
    // Both sheets yield the same four paths. The second run replaces the files of the first, as a
    // clash is reported only between devices of one run.
    EXPECT_EQ(Written().size(), 4u);

    // A view without annotations fails on its first device and stays open.
    ui.lines.clear();
    std::unique_ptr<QvView> mixer = BuildMixerView();
    ASSERT_TRUE(SaveViewFile(sheets.Path("mixer.qvw"), mixer.get()));
    // Leaves mixer.qvw as the only view in the directory, so the failure below can come from no
    // other.
    std::filesystem::remove(sheets.Path("one.qvw"));
    std::filesystem::remove(sheets.Path("two.qvw"));
    AutoDefineAllIn(sheets.Dir());
    // Stops the test here if a box is missing, as the next lines index both: first the error of
    // the single run, then that of the whole pass, which names the file.
    ASSERT_EQ(ui.lines.size(), 2u);
    EXPECT_EQ(ui.lines[0], "Box Auto Define Device Error | The following error occurred while auto defining devices: "
                           "device is not assigned to any release.");
    EXPECT_EQ(ui.lines[1], "Box Auto Define All Error | The following error occurred while auto defining all "
                           "devices: Device auto define failed on " +
                               sheets.Dir() + "mixer.qvw.");
    ASSERT_EQ(GetConfigurations().size(), 1u);
    EXPECT_EQ(GetConfigurations()[0]->GetView()->GetSelection().size(), 1u);

    ui.lines.clear();
    ScratchFolder empty{"autodef_empty"};
    AutoDefineAllIn(empty.Dir());
    EXPECT_EQ(ui.lines, std::vector<std::string>{"Box Auto Define All Ok | 0 files were successfully processed."});
    ui.lines.clear();
    // Stands in for the user declining to choose a directory. It is set back to null afterwards so
    // that it does not outlast this test.
    SetSourceDirectoryQuestion([](std::string *) { return false; });
    AutoDefineAll();
    SetSourceDirectoryQuestion(nullptr);
    EXPECT_EQ(ui.lines, std::vector<std::string>{"Box Auto Define All Error | The following error occurred while "
                                                 "auto defining all devices: no source directory was selected."});
}

}  // namespace
