// View and device files: round trips, progress texts, the failure messages and what a failed
// save leaves on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "document/qvwfile.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/qvfs_testhooks.h"
#include "qv/safesave.h"
#include "tests/document/testobjects.h"
#include "tests/document/viewfixture.h"
#include "tests/qv/scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Everything a load or save shows, one line each.
class RecordingFileUi : public ViewFileUi {
public:
    // Opening and closing calls share one counter, so a cursor that is never put back leaves it
    // above zero and one put back twice leaves it below. ExpectRestored() checks for exactly 0.
    void WaitCursor() override { ++cursors; }
    void RestoreCursor() override { --cursors; }
    void OpenCancelWindow(const std::string &caption, const std::string &message) override {
        log.push_back("CancelWindow " + caption + " | " + message);
        ++windows;
    }
    // asked counts up over the whole test and is not reset, so with cancelAt = 3 the third ask
    // answers Cancel and later asks answer no again. The default of -1 is never reached, because
    // asked is already 1 at the first comparison.
    bool CancelWindowCancelled() override { return ++asked == cancelAt; }
    void CloseCancelWindow() override { --windows; }
    void ShowFailure(const std::string &title, const std::string &text) override {
        log.push_back("Box " + title + " | " + text);
    }

    std::vector<std::string> log;
    int cursors = 0;
    int windows = 0;
    int asked = 0;
    int cancelAt = -1;  // the ask that answers Cancel
};

// Every text sent to the progress pane, in order.
class PaneHistory : public StatusSink {
public:
    // Texts for other panes are dropped, so a test can compare the whole list with the progress
    // texts it expects. A null text is kept as an empty string and still takes its place in the
    // order.
    void SetPaneText(int32_t pane, const char *text, int32_t) override {
        if (pane == kProgressPane)
            texts.push_back(text ? text : "");
    }
    std::vector<std::string> texts;
};

// Sends the boxes, cancel windows and pane texts of a load or save into ui and panes, and gives
// the test a folder of its own. Tests clear ui.log or panes.texts before the call they examine,
// since saves made to prepare files record there too.
class ViewFiles : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        RegisterTestClassesWithView();
        SetStatusSink(&panes);
        SetViewFileUi(&ui);
        ResetPollTimerForTest();
        // Several tests expect exactly 0 live objects after a failed load, so a count carried over
        // from an earlier test would spoil them.
        Counted::live = 0;
    }
    void TearDown() override {
        // The failure hooks outlive a test object. A failed ASSERT can leave a test between arming
        // and disarming, so both are switched off here: -1 for the replacement hook, 0 for the
        // step mask.
        qvfile_test::FailReplacementsAfter(-1);
        qvfile_test::FailSaveSteps(0);
        // ui is a member of the fixture and is destroyed with it, so the pointer handed out in
        // SetUp() must be withdrawn first.
        SetViewFileUi(nullptr);
        ViewTest::TearDown();
    }

    // A view of a label, two owners joined by a wire and a control, with its placement.
    static std::unique_ptr<QvView> SampleView(int labels = 1) {
        // The view holds labels + 4 top-level objects: the labels, two owners, the wire and the
        // control. SampleView(1) thus has 5 and SampleView(3) has 7, numbers that
        // AKillAtAnyStepLeavesTheOldFileOrTheNewWhole uses to tell the old view from the new.
        auto view = std::make_unique<QvView>();
        view->SetTitle("Mixer");
        view->SetWindowPosition(10, 20);
        view->SetWindowSize(300, 200);
        view->SetBackgroundColor(0x02102030);
        for (int i = 0; i < labels; ++i) {
            auto label = std::make_unique<TestLabel>();
            label->text = "label " + std::to_string(i);
            // The remainder keeps the layer between 0 and 7 however many labels are asked for.
            label->SetLayer(static_cast<int16_t>(i % 8));
            view->AppendObject(std::move(label));
        }
        view->AppendObject(std::make_unique<TestOwner>(IdNode, 5));
        view->AppendObject(std::make_unique<TestOwner>(IdNode, 9));
        auto wire = std::make_unique<TestWire>();
        // 5 and 9 are the ids given to the two owners above, so changing one side means changing
        // the other.
        wire->start = 5;
        wire->end = 9;
        view->AppendObject(std::move(wire));
        auto control = std::make_unique<TestControl>();
        view->AppendObject(std::move(control));
        return view;
    }

    uint32_t UserValue(const std::string &path, uint32_t section) {
        QvFile f(path);
        // Set to a number that no test here expects, so a section that is not found also fails the
        // comparison made by the caller. The check below is an EXPECT because ASSERT cannot be
        // used in a function that returns a value.
        uint32_t v = 0xFFFFFFFF;
        EXPECT_TRUE(f.GetSectionUserValue(section, &v));
        return v;
    }

    static Bytes SectionBytes(const std::string &path, uint32_t id) {
        QvFile f(path);
        ByteReader *r = f.OpenSection(id);
        if (!r)
            return {};
        // The bytes are copied into the result before f goes out of scope. size() is asked again
        // after Take(), so this needs it to give the length of the whole section and not of what
        // is left to read.
        const uint8_t *p = r->Take(r->size(), "section");
        return Bytes(p, p + r->size());
    }

    // A data file holding the given section bytes.
    void WriteDataFile(const std::string &path, std::initializer_list<std::pair<uint32_t, Bytes>> sections) {
        // Sections are written in the order given, each with a user value of 0, which for the
        // objects section means that no record count is stored. A failed ASSERT in here leaves
        // this helper but not the test that called it.
        QvFile f(path);
        ASSERT_TRUE(f.Create());
        for (const auto &s : sections) {
            ByteWriter *w = f.BeginSection(s.first);
            ASSERT_NE(w, nullptr);
            w->Bytes(s.second.data(), s.second.size());
            ASSERT_TRUE(f.EndSection(0));
        }
    }

    // A data file whose section 7 holds `objects` with the given stored count.
    void WriteObjects(const std::string &path, const Bytes &objects, uint32_t userValue) {
        // Differs from WriteDataFile() in letting the caller choose the stored count, so that a
        // count can be made to disagree with the records in the section.
        QvFile f(path);
        ASSERT_TRUE(f.Create());
        ByteWriter *w = f.BeginSection(QVSEC_OBJECTS);
        ASSERT_NE(w, nullptr);
        w->Bytes(objects.data(), objects.size());
        ASSERT_TRUE(f.EndSection(userValue));
    }

    // The bytes a save of the view gives, from a file of its own.
    Bytes SavedBytes(const QvView &view) {
        // The file and its possible backup are removed again, so a later call starts without a
        // previous version and tests that list the folder with Names() do not find them.
        std::string path = dir.Path("reference.qvw");
        EXPECT_TRUE(SaveViewFile(path, &view));
        Bytes bytes = ReadBytes(path);
        QvFile::RemoveFile(path);
        QvFile::RemoveFile(QvFile::MakeBackupName(path));
        return bytes;
    }

    // The names in the folder, sorted.
    std::vector<std::string> Names() {
        // The order of a directory iterator is unspecified, so the names are sorted to be
        // comparable with a fixed list. Folders are listed as well as files.
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.root()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The reason goes into the middle of a sentence, so it is passed without a full stop; the box
    // text adds it.
    std::string SaveFailedBox(const std::string &path, const std::string &reason) {
        return "Box File Save Failed | View file save failed because " + reason + ". " + path +
               " was not saved to disk.";
    }

    // What a load or save left behind: the cursor put back, no window, the timer's rate back.
    void ExpectRestored() {
        EXPECT_EQ(ui.cursors, 0);
        EXPECT_EQ(ui.windows, 0);
        EXPECT_EQ(GetPollTimerState().slowDownCount, 0);
    }

    ScratchFolder dir{"qvwfile"};
    RecordingFileUi ui;
    PaneHistory panes;
};

// Comparing the two files byte for byte catches a field that is lost or changed in reading, even
// one that has no check of its own here.
TEST_F(ViewFiles, SavedViewReadsBackAndSavesToTheSameBytes) {
    std::unique_ptr<QvView> view = SampleView(3);
    std::string first = dir.Path("first.qvw"), second = dir.Path("second.qvw");
    ASSERT_TRUE(SaveViewFile(first, view.get()));
    int32_t count = 0;
    // CountObjects() adds to the number it is given, so it must start at 0. The view counts as a
    // record too, which is why 199 labels are stored as 200 in
    // SaveReportsPercentagesFromZeroToHundred.
    view->CountObjects(count);
    EXPECT_EQ(UserValue(first, QVSEC_OBJECTS), static_cast<uint32_t>(count));
    EXPECT_FALSE(QvFile(first).HasSection(QVSEC_VIEWINFO));

    std::unique_ptr<QvView> again = LoadViewFile(first, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetTitle(), "Mixer");
    EXPECT_EQ(again->Objects().size(), view->Objects().size());
    EXPECT_EQ(again->GetConfig(), nullptr);
    for (const auto &o : again->Objects())
        EXPECT_FALSE(o->IsRegistered());
    ASSERT_TRUE(SaveViewFile(second, again.get()));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    // The log holds the one line from the load with a cancel window, which also shows that neither
    // save opened a window or a box.
    EXPECT_EQ(ui.log, std::vector<std::string>{"CancelWindow Loading View File | " + first});
    ExpectRestored();
}

TEST_F(ViewFiles, SaveKeepsThePreviousFileAsBak) {
    std::string path = dir.Path("mix.qvw");
    // The temporary view lives until the end of the full expression, so the pointer from get()
    // stays valid for the whole save.
    ASSERT_TRUE(SaveViewFile(path, SampleView(1).get()));
    // The first save has no previous version to keep. The second one moves the old contents to the
    // name with its extension replaced by .BAK, and not to one with .BAK appended.
    EXPECT_FALSE(FileExists(dir.Path("mix.BAK")));
    Bytes before = ReadBytes(path);
    ASSERT_TRUE(SaveViewFile(path, SampleView(2).get()));
    EXPECT_EQ(ReadBytes(dir.Path("mix.BAK")), before);
    EXPECT_NE(ReadBytes(path), before);
    EXPECT_FALSE(FileExists(path + ".~new"));
}

TEST_F(ViewFiles, SaveReportsPercentagesFromZeroToHundred) {
    // The view and 199 objects: 200 records.
    auto view = std::make_unique<QvView>();
    for (int i = 0; i < 199; ++i)
        view->AppendObject(std::make_unique<TestLabel>());
    std::string path = dir.Path("big.qvw");
    ASSERT_TRUE(SaveViewFile(path, view.get()));
    EXPECT_EQ(UserValue(path, QVSEC_OBJECTS), 200u);
    // Stops the test before the fixed indexes below would read past the end of the list.
    ASSERT_GE(panes.texts.size(), 4u);
    EXPECT_EQ(panes.texts[0], "Counting Objects...");
    EXPECT_EQ(panes.texts[1], "Saving View...");
    EXPECT_EQ(panes.texts[2], "Saved 0%");
    EXPECT_EQ(panes.texts.back(), "Saved 100%");
    // The first two texts are not percentages and are skipped. 200 records share about a hundred
    // values, so unequal neighbours show that a percentage is sent when it changes and not once
    // per record.
    std::vector<std::string> percents(panes.texts.begin() + 2, panes.texts.end());
    for (size_t i = 1; i < percents.size(); ++i)
        EXPECT_NE(percents[i], percents[i - 1]);
    EXPECT_TRUE(ui.log.empty());
    ExpectRestored();
}

TEST_F(ViewFiles, LoadReportsProgressOnlyWithACancelWindow) {
    std::string path = dir.Path("p.qvw");
    auto view = std::make_unique<QvView>();
    for (int i = 0; i < 3; ++i)
        view->AppendObject(std::make_unique<TestLabel>());
    ASSERT_TRUE(SaveViewFile(path, view.get()));
    // The save above has sent its own texts to the pane, and they must not be taken for texts of
    // the load.
    panes.texts.clear();
    ASSERT_NE(LoadViewFile(path, false), nullptr);
    EXPECT_TRUE(panes.texts.empty());
    EXPECT_TRUE(ui.log.empty());
    ASSERT_NE(LoadViewFile(path, true), nullptr);
    // Four records: 25, 50, 75, 100 (the first, 25, differs from the 0 shown last).
    EXPECT_EQ(panes.texts, (std::vector<std::string>{"Restored 25%", "Restored 50%", "Restored 75%", "Restored 100%"}));
    ExpectRestored();
}

// The expected values fit (done + 1) * 100 / total, rounded down, with done as the records before
// the present one: 1 of 200 gives 200 / 200 = 1, and 2 of 3 gives 300 / 3 = 100. With a total of 0
// the result is done itself, so 7 stays 7.
TEST(ViewFileProgress, PercentOfRecordsDoneOrTheCountWithoutTotal) {
    EXPECT_EQ(ProgressPercent(0, 200), 0);
    EXPECT_EQ(ProgressPercent(1, 200), 1);
    EXPECT_EQ(ProgressPercent(199, 200), 100);
    EXPECT_EQ(ProgressPercent(7, 0), 7);
    EXPECT_EQ(ProgressPercent(2, 3), 100);
    // A damaged total cannot overflow the conversion.
    EXPECT_EQ(ProgressPercent(0x7FFFFFFF, 1), 0x7FFFFFFF);
    // A negative total gives a negative percentage rather than being treated as no total.
    EXPECT_LT(ProgressPercent(5, -1), 0);
}

TEST_F(ViewFiles, LoadFailuresShowTheirMessageAndOpenNothing) {
    std::string good = dir.Path("good.qvw");
    ASSERT_TRUE(SaveViewFile(good, SampleView().get()));
    // The damaged sections are made from the bytes of a real save, so each differs from a file
    // that loads in the one thing its case is about.
    Bytes section = SectionBytes(good, QVSEC_OBJECTS);
    Bytes badVersion = section;
    badVersion[0] = 2;
    // With its last three bytes gone, the record still begins well but runs past the end of the
    // section. The reader reports that as an unexpected end of file and not as corrupt data.
    Bytes cut(section.begin(), section.end() - 3);
    ByteWriter labelRoot;
    labelRoot.I16(1);
    labelRoot.I16(10);
    labelRoot.I16(0);

    WriteBytes(dir.Path("text.qvw"), Bytes(700, 'x'));
    // This is a well-formed data file that lacks the objects section. It gets the same message as
    // the 700 bytes of text, which are no data file at all.
    WriteDataFile(dir.Path("nosec7.qvw"), {{QVSEC_VIEWINFO, {2, 0, 0, 0, 0, 0, 0, 0}}});
    WriteDataFile(dir.Path("version.qvw"), {{QVSEC_OBJECTS, badVersion}});
    WriteDataFile(dir.Path("cut.qvw"), {{QVSEC_OBJECTS, cut}});
    WriteDataFile(dir.Path("label.qvw"), {{QVSEC_OBJECTS, labelRoot.data()}});

    struct Case {
        const char *file;
        const char *reason;
    } cases[] = {
        {"missing.qvw", "file not found"},
        {"text.qvw", "file is not a valid format view file"},
        {"nosec7.qvw", "file is not a valid format view file"},
        {"version.qvw", "file contains corrupt or invalid data"},
        {"cut.qvw", "file read failed, possibly due to unexpected end of file"},
        {"label.qvw", "file is not a valid format view file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ui.log.clear();
        panes.texts.clear();
        std::string path = dir.Path(c.file);
        EXPECT_EQ(LoadViewFile(path, false), nullptr);
        EXPECT_EQ(ui.log, std::vector<std::string>{"Box File Open Failed | View file open failed because " +
                                                    std::string(c.reason) + " while attempting to load " + path +
                                                    "."});
        // back() on an empty list is undefined, so the test stops here if no text was sent.
        ASSERT_FALSE(panes.texts.empty());
        EXPECT_EQ(panes.texts.back(), "File Open Failed");
        // The sample saved at the start is already destroyed, so a count above 0 would mean that
        // objects read before the failure were not released.
        EXPECT_EQ(Counted::live, 0);
        ExpectRestored();
    }
    ui.log.clear();
    // An empty path returns null without a box, a case kept apart from a named file that does not
    // exist.
    EXPECT_EQ(LoadViewFile("", true), nullptr);
    EXPECT_TRUE(ui.log.empty());
}

TEST_F(ViewFiles, CancelledLoadOpensNothing) {
    std::string path = dir.Path("c.qvw");
    ASSERT_TRUE(SaveViewFile(path, SampleView(4).get()));
    // The third ask comes after loading has begun, so the load has to unwind what it has built so
    // far. The log then starts with the line of the cancel window, which is why the box is looked
    // for at its end.
    ui.cancelAt = 3;
    EXPECT_EQ(LoadViewFile(path, true), nullptr);
    EXPECT_EQ(ui.log.back(), "Box File Open Failed | View file open failed because operation canceled by user"
                             " while attempting to load " +
                                 path + ".");
    EXPECT_EQ(Counted::live, 0);
    ExpectRestored();
}

TEST_F(ViewFiles, SaveOntoAReadOnlyFileLeavesItAlone) {
    std::string path = dir.Path("locked.qvw");
    ASSERT_TRUE(SaveViewFile(path, SampleView(1).get()));
    Bytes before = ReadBytes(path);
    SetReadOnly(path, true);
    EXPECT_FALSE(SaveViewFile(path, SampleView(2).get()));
    // Made writable again before any further check, since some platforms refuse to delete a
    // read-only file and the folder could then not be emptied.
    SetReadOnly(path, false);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ui.log.back(), "Box File Save Failed | View file save failed because file is write protected. " + path +
                                 " was not saved to disk.");
    EXPECT_EQ(panes.texts.back(), "File Save Failed");
    ExpectRestored();
}

TEST_F(ViewFiles, FailedSaveKeepsTheOldFileAndItsBak) {
    std::string path = dir.Path("keep.qvw");
    ASSERT_TRUE(SaveViewFile(path, SampleView(1).get()));
    // The second save creates the .BAK, so the failing save has both a file and a backup that it
    // could damage.
    ASSERT_TRUE(SaveViewFile(path, SampleView(2).get()));
    Bytes file = ReadBytes(path), bak = ReadBytes(dir.Path("keep.BAK"));
    // The new file is written once, whole: its write fails.
    ui.log.clear();
    // With 0 the very next replacement fails. It is disarmed straight after the save, so the calls
    // that follow work normally again.
    qvfile_test::FailReplacementsAfter(0);
    EXPECT_FALSE(SaveViewFile(path, SampleView(5).get()));
    qvfile_test::FailReplacementsAfter(-1);
    EXPECT_EQ(ReadBytes(path), file);
    EXPECT_EQ(ReadBytes(dir.Path("keep.BAK")), bak);
    EXPECT_FALSE(FileExists(path + ".~new"));
    EXPECT_EQ(ui.log, std::vector<std::string>{"Box File Save Failed | View file save failed because file write "
                                                "failed, possibly due to a full disk. " +
                                                path + " was not saved to disk."});
    ExpectRestored();
    // Into a folder that does not exist.
    std::string nowhere = dir.Path("none/x.qvw");
    EXPECT_FALSE(SaveViewFile(nowhere, SampleView().get()));
    EXPECT_FALSE(FileExists(nowhere));
    // An empty path and a null view both make the save return false; the test asks nothing about
    // what they show.
    EXPECT_FALSE(SaveViewFile("", SampleView().get()));
    EXPECT_FALSE(SaveViewFile(path, nullptr));
}

TEST_F(ViewFiles, DeviceFileHoldsTheInfoTextsInOrderBAC) {
    std::string path = dir.Path("eq.dvc");
    // The texts are passed as a, b, c but stored as b, a, c. Reading them with ReadViewFileInfo()
    // gives them back in the order of the arguments, so the stored order stays hidden from
    // callers.
    ASSERT_TRUE(SaveViewFileWithInfo(path, SampleView().get(), "AA", "B", "CCC"));
    EXPECT_FALSE(FileExists(dir.Path("eq.BAK")));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_TRUE(panes.texts.empty());
    // A device save stores no record count, unlike SaveViewFile(). The load further down therefore
    // has no total to make a percentage of.
    EXPECT_EQ(UserValue(path, QVSEC_OBJECTS), 0u);
    EXPECT_EQ(UserValue(path, QVSEC_VIEWINFO), 0u);
    EXPECT_EQ(QvFile(path).Entry(0).id, QVSEC_VIEWINFO);
    // A 16-bit version of 2 comes first, low byte first. Each text follows as a 16-bit length and
    // its characters without a terminator: 1, 0, 'B', then 2, 0, 'A', 'A', then 3, 0 and the three
    // C.
    EXPECT_EQ(SectionBytes(path, QVSEC_VIEWINFO), (Bytes{2, 0, 1, 0, 'B', 2, 0, 'A', 'A', 3, 0, 'C', 'C', 'C'}));
    std::string a, b, c;
    ASSERT_TRUE(ReadViewFileInfo(path, a, b, c));
    EXPECT_EQ(a, "AA");
    EXPECT_EQ(b, "B");
    EXPECT_EQ(c, "CCC");

    // Without a total the load counts records.
    std::unique_ptr<QvView> view = LoadViewFile(path, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(panes.texts.front(), "Restored 1%");
    // SampleView() has five top-level objects, so the last text is "Restored 5%": the number
    // before the percent sign is a plain count here.
    EXPECT_EQ(panes.texts.back(), "Restored " + std::to_string(view->Objects().size()) + "%");
}

TEST_F(ViewFiles, InfoReadFailsWithoutAnInfoBlockAndVersionOneLeavesTextC) {
    std::string view = dir.Path("v.qvw"), v1 = dir.Path("v1.dvc"), noObjects = dir.Path("n.dvc");
    ASSERT_TRUE(SaveViewFile(view, SampleView().get()));
    Bytes objects = SectionBytes(view, QVSEC_OBJECTS);
    // Version 1 holds just two texts, b and then a. The read succeeds and leaves the caller's c as
    // it was, hence "abc0" below.
    WriteDataFile(v1, {{QVSEC_VIEWINFO, {1, 0, 1, 0, 'b', 1, 0, 'a'}}, {QVSEC_OBJECTS, objects}});
    WriteDataFile(noObjects, {{QVSEC_VIEWINFO, {2, 0, 0, 0, 0, 0, 0, 0}}});
    // The length says 5 but one character follows, so the block ends inside its first text.
    WriteDataFile(dir.Path("short.dvc"), {{QVSEC_VIEWINFO, {2, 0, 5, 0, 'x'}}, {QVSEC_OBJECTS, objects}});

    std::string a = "a0", b = "b0", c = "c0";
    EXPECT_FALSE(ReadViewFileInfo(view, a, b, c));
    EXPECT_FALSE(ReadViewFileInfo(noObjects, a, b, c));
    EXPECT_FALSE(ReadViewFileInfo(dir.Path("short.dvc"), a, b, c));
    EXPECT_FALSE(ReadViewFileInfo(dir.Path("missing.dvc"), a, b, c));
    EXPECT_FALSE(ReadViewFileInfo("", a, b, c));
    // The three strings are set beforehand to show that a failed read changes none of them,
    // including the case where the info block itself is whole but the file has no objects section.
    EXPECT_EQ(a + b + c, "a0b0c0");
    ASSERT_TRUE(ReadViewFileInfo(v1, a, b, c));
    EXPECT_EQ(a + b + c, "abc0");
    EXPECT_TRUE(ui.log.empty());
}

TEST_F(ViewFiles, FailedDeviceSaveKeepsThePreviousDeviceFile) {
    std::string path = dir.Path("dev.dvc");
    ASSERT_TRUE(SaveViewFileWithInfo(path, SampleView(1).get(), "a", "b", "c"));
    Bytes before = ReadBytes(path);
    // The new file's one write fails.
    qvfile_test::FailReplacementsAfter(0);
    EXPECT_FALSE(SaveViewFileWithInfo(path, SampleView(3).get(), "x", "y", "z"));
    qvfile_test::FailReplacementsAfter(-1);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(FileExists(path + ".~new"));
    SetReadOnly(path, true);
    EXPECT_FALSE(SaveViewFileWithInfo(path, SampleView(3).get(), "x", "y", "z"));
    SetReadOnly(path, false);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(FileExists(dir.Path("dev.BAK")));
    EXPECT_FALSE(SaveViewFileWithInfo(path, nullptr, "x", "y", "z"));
    // SaveViewFileWithInfo() reports failure by its return value alone, with no box for the write
    // failure, the read-only file or the null view.
    EXPECT_TRUE(ui.log.empty());
}

// "mix.BAK" is its own backup name, and so is "mix.bak" on a platform that ignores case: the
// file is replaced by the complete new one, with no backup, and a failed move leaves it alone.
TEST_F(ViewFiles, FileThatIsItsOwnBakNameIsReplacedWithoutBackup) {
    const Bytes newer = SavedBytes(*SampleView(3));
    for (const char *name : {"mix.BAK", "mix.bak", "MIX.Bak"}) {
        SCOPED_TRACE(name);
        std::string path = dir.Path(name);
        ASSERT_TRUE(IsOwnBackupName(path));
        ASSERT_TRUE(SaveViewFile(path, SampleView(1).get()));
        const Bytes older = ReadBytes(path);
        ui.log.clear();

        // Failing the move is the critical case: the new file is already written, and with no
        // backup the old contents exist only under the view's own name.
        qvfile_test::FailSaveSteps(SaveStepMove);
        EXPECT_FALSE(SaveViewFile(path, SampleView(3).get()));
        qvfile_test::FailSaveSteps(0);
        EXPECT_EQ(ReadBytes(path), older);
        // One name in the folder means that the failed save has also cleared away its new file.
        EXPECT_EQ(Names(), std::vector<std::string>{name});

        ui.log.clear();
        EXPECT_TRUE(SaveViewFile(path, SampleView(3).get()));
        EXPECT_TRUE(ui.log.empty());
        EXPECT_EQ(ReadBytes(path), newer);
        EXPECT_EQ(Names(), std::vector<std::string>{name});
        ASSERT_NE(LoadViewFile(path, false), nullptr);
        // Where the file system ignores case, the three names are one file, and elsewhere Names()
        // would list the earlier ones too. Removing it lets each round begin with an empty folder.
        QvFile::RemoveFile(path);
    }
    EXPECT_FALSE(IsOwnBackupName(dir.Path("mix.qvw")));
    // The last extension decides, so a .BAK further inside the name does not count.
    EXPECT_FALSE(IsOwnBackupName(dir.Path("mix.BAK.qvw")));
}

// A read-only ".BAK" is left as it is and the save goes on without a backup, saying nothing.
TEST_F(ViewFiles, ReadOnlyBakMeansASaveWithoutBackup) {
    std::string path = dir.Path("mix.qvw"), bak = dir.Path("mix.BAK");
    ASSERT_TRUE(SaveViewFile(path, SampleView(1).get()));
    const Bytes kept = {'k', 'e', 'p', 't'};
    WriteBytes(bak, kept);
    SetReadOnly(bak, true);
    ASSERT_TRUE(SaveViewFile(path, SampleView(3).get()));
    // Checks that the file is still read-only, which a backup replaced by a fresh file of the same
    // name need not be.
    EXPECT_FALSE(IsFileWritable(bak));
    SetReadOnly(bak, false);
    EXPECT_TRUE(ui.log.empty());
    // SavedBytes() comes after the check of the log and removes its own files, so neither that
    // check nor the list of names below is disturbed.
    EXPECT_EQ(ReadBytes(path), SavedBytes(*SampleView(3)));
    EXPECT_EQ(ReadBytes(bak), kept);
    EXPECT_EQ(Names(), (std::vector<std::string>{"mix.BAK", "mix.qvw"}));
}

// What a save leaves on disk when it stops at one of its steps: failed (as the platform's calls
// fail) or ended as a kill ends the process. The view's name holds a whole file that loads,
// old or new, at every step; a failure leaves the ".BAK" as it was.
class SaveSteps : public ViewFiles {
protected:
    // Previous is what an earlier .BAK held, Older the view file before the save under test, and
    // Newer what that save writes. Nothing stands for no file.
    enum Holds { Nothing, Previous, Older, Newer };
    void SetUp() override {
        ViewFiles::SetUp();
        // The reference bytes are made by real saves, so the base SetUp() must have registered the
        // classes and set the user interface first.
        newer = SavedBytes(*SampleView(3));
        older = SavedBytes(*SampleView(1));
    }
    void Prepare(bool hadBak) {
        // All four names a save may touch are cleared, so leftovers of one case cannot change the
        // result of the next.
        for (const std::string &p : {path, bak, NewFileName(path), BackupLinkName(bak)})
            QvFile::RemoveFile(p);
        WriteBytes(path, older);
        if (hadBak)
            WriteBytes(bak, previous);
    }
    Bytes BytesOf(Holds h) const {
        switch (h) {
        case Previous: return previous;
        case Older: return older;
        case Newer: return newer;
        default: return Bytes{};
        }
    }
    void ExpectOnDisk(Holds file, Holds backup) {
        EXPECT_EQ(ReadBytes(path), BytesOf(file));
        // Existence is checked apart from the contents, because an empty file would compare equal
        // to the empty bytes that stand for no file.
        EXPECT_EQ(FileExists(bak), backup != Nothing);
        EXPECT_EQ(ReadBytes(bak), BytesOf(backup));
    }

    // dir belongs to the base class and is therefore constructed before these initializers use it.
    std::string path = dir.Path("step.qvw"), bak = dir.Path("step.BAK");
    Bytes newer, older;
    const Bytes previous = {'p', 'r', 'e', 'v'};
};

// The old version is set aside under a link name before the move and becomes the .BAK only after
// it. That is why a failed move still finds the earlier .BAK in place, and why a failed backup or
// keep step costs the backup but not the save.
TEST_F(SaveSteps, AFailureAtAnyStepLeavesTheOldFileOrTheNewWhole) {
    struct Case {
        const char *what;
        // A mask of the steps that are to fail; 0 lets the save run through.
        unsigned failing;
        bool hadBak;
        bool saved;
        Holds file, backup;
    } cases[] = {
        {"nothing fails", 0, true, true, Newer, Older},
        {"nothing fails, no earlier .BAK", 0, false, true, Newer, Older},
        {"write", SaveStepWrite, true, false, Older, Previous},
        {"backup", SaveStepBackup, true, true, Newer, Previous},
        {"backup, no earlier .BAK", SaveStepBackup, false, true, Newer, Nothing},
        {"move", SaveStepMove, true, false, Older, Previous},
        {"move, no earlier .BAK", SaveStepMove, false, false, Older, Nothing},
        {"keep", SaveStepKeep, true, true, Newer, Previous},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.hadBak);
        ui.log.clear();
        qvfile_test::FailSaveSteps(c.failing);
        EXPECT_EQ(SaveViewFile(path, SampleView(3).get()), c.saved);
        qvfile_test::FailSaveSteps(0);
        ExpectOnDisk(c.file, c.backup);
        EXPECT_FALSE(FileExists(NewFileName(path)));
        EXPECT_FALSE(FileExists(BackupLinkName(bak)));
        // A save that succeeds without its backup is a third outcome beside plain success and
        // failure: it returns true and still shows one box.
        if (c.saved && (c.failing & (SaveStepBackup | SaveStepKeep)))
            EXPECT_EQ(ui.log, std::vector<std::string>{"Box Backup Not Kept | " + path +
                                                       " was saved, but the previous version could not be kept as " +
                                                       bak + " because the disk is full."});
        else if (c.saved)
            EXPECT_TRUE(ui.log.empty());
        else
            EXPECT_EQ(ui.log, std::vector<std::string>{SaveFailedBox(
                                  path, "file write failed, possibly due to a full disk")});
        ExpectRestored();
    }
}

// A folder of the backup's name: the save goes ahead, the folder stays, and the user is told
// that the previous version was not kept.
TEST_F(SaveSteps, AFolderInTheWayOfTheBackupIsToldAndTheSaveGoesAhead) {
    // Prepared without a backup, because the folder needs that name for itself.
    Prepare(false);
    std::filesystem::create_directories(bak);
    ui.log.clear();
    EXPECT_TRUE(SaveViewFile(path, SampleView(3).get()));
    EXPECT_TRUE(DirectoryExists(bak));
    EXPECT_FALSE(FileExists(BackupLinkName(bak)));
    EXPECT_EQ(ui.log, std::vector<std::string>{"Box Backup Not Kept | " + path +
                                               " was saved, but the previous version could not be kept as " + bak +
                                               " because a folder of that name is in the way."});
    std::filesystem::remove(bak);
}

TEST_F(SaveSteps, AKillAtAnyStepLeavesTheOldFileOrTheNewWhole) {
    // In this style the child process runs the test again from its start up to the statement that
    // is to die. The parent then examines what the child left, so both must work in the same
    // folder.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exit code of its own tells the intended end from a save that ran through or a crash,
    // either of which fails the EXPECT_EXIT below.
    constexpr int kKilled = 9;
    // The inner lambda takes a copy of step, since it is called long after atStep() has returned.
    auto atStep = [](SaveStep step) { return [step] { qvfile_test::EndProcessAtStep(step, kKilled); }; };
    struct Case {
        const char *what;
        // Called inside the EXPECT_EXIT statement and so in the child alone. The parent's hooks
        // stay unarmed and its own load and save below run normally.
        std::function<void()> arm;
        Holds file, backup;
    } cases[] = {
        // The new file is then held under its private name only.
        {"between the new file's private name and its own",
         [] { qvfs_test::SetBetweenCreateSteps([] { EndProcessAbruptly(kKilled); }); }, Older, Previous},
        {"while the new file is written", atStep(SaveStepWrite), Older, Previous},
        {"before the backup link", atStep(SaveStepBackup), Older, Previous},
        {"before the move", atStep(SaveStepMove), Older, Previous},
        {"before the backup is kept", atStep(SaveStepKeep), Newer, Previous},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(true);
        EXPECT_EXIT(
            {
                c.arm();
                SaveViewFile(path, SampleView(3).get());
            },
            ::testing::ExitedWithCode(kKilled), "");
        // The .BAK and the view are two names, so a third proves that the save was really under
        // way when it was ended.
        EXPECT_GT(Names().size(), 2u) << "the kill left nothing beside the view";
        ExpectOnDisk(c.file, c.backup);
        // What the killed save left beside the view is not shown and goes at the next open.
        std::unique_ptr<QvView> view = LoadViewFile(path, false);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Objects().size(), c.file == Newer ? 7u : 5u);
        EXPECT_EQ(Names(), (std::vector<std::string>{"step.BAK", "step.qvw"}));
        ASSERT_TRUE(SaveViewFile(path, SampleView(3).get()));
        // The next save backs up whatever the kill left under the view's name, so the expected
        // backup is c.file: the older bytes in most cases, the newer ones if the move had already
        // happened.
        ExpectOnDisk(Newer, c.file);
    }
}

TEST_F(SaveSteps, AMissingViewNamesTheFileToRestoreFrom) {
    const std::string newFile = NewFileName(path);
    auto openFails = [&] {
        ui.log.clear();
        EXPECT_EQ(LoadViewFile(path, false), nullptr);
        // Any number of boxes other than one gives an empty string, which matches none of the
        // expected texts.
        return ui.log.size() == 1 ? ui.log[0] : std::string();
    };
    auto box = [&](const std::string &reason) {
        return "Box File Open Failed | View file open failed because " + reason + " while attempting to load " +
               path + ".";
    };
    // With both files present the box must name the new file, since it holds the later version.
    // The view itself does not exist yet: Prepare() has not been called.
    WriteBytes(newFile, newer);
    WriteBytes(bak, older);
    EXPECT_EQ(openFails(), box("file not found (" + newFile +
                               " holds the last saved version: rename it to step.qvw to restore it)"));
    // A cut new file is no version to restore: the ".BAK" is.
    WriteBytes(newFile, Bytes(newer.begin(), newer.end() - 10));
    EXPECT_EQ(openFails(), box("file not found (" + bak +
                               " holds the version before the last save: copy it to step.qvw to restore it)"));
    EXPECT_TRUE(FileExists(newFile));  // never removed while the view is missing
    // The cut new file is still there, yet the box no longer names any file, so an incomplete one
    // is not offered even as the last resort.
    QvFile::RemoveFile(bak);
    EXPECT_EQ(openFails(), box("file not found"));
    // Restored as the box says, the view opens and the leftover goes.
    WriteBytes(path, older);
    ASSERT_NE(LoadViewFile(path, false), nullptr);
    EXPECT_FALSE(FileExists(newFile));
}

TEST_F(SaveSteps, AFolderInTheWayIsNamedAsSuch) {
    std::filesystem::create_directory(path);
    ui.log.clear();
    EXPECT_EQ(LoadViewFile(path, false), nullptr);
    EXPECT_EQ(ui.log, std::vector<std::string>{"Box File Open Failed | View file open failed because the name is "
                                                "that of a folder, not of a file while attempting to load " +
                                                path + "."});
    ui.log.clear();
    EXPECT_FALSE(SaveViewFile(path, SampleView(1).get()));
    EXPECT_EQ(ui.log, std::vector<std::string>{SaveFailedBox(path, "a folder of that name is in the way")});
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The refused save has left no new file beside the folder.
    EXPECT_EQ(Names(), std::vector<std::string>{"step.qvw"});
    ExpectRestored();
}

// Offsets, in a view's section 7, of the tag of each top-level object record.
std::vector<size_t> TopLevelTagOffsets(const QvView &view, size_t sectionSize) {
    // Each object is saved by itself to learn its length, and 2 is added for the tag in front of
    // it. This holds as long as an object takes the same number of bytes alone as inside its view.
    std::vector<size_t> sizes;
    size_t objects = 0;
    for (const auto &o : view.Objects()) {
        ByteWriter out;
        SaveInfo info(out);
        QvCollectable::SaveObject(o.get(), &info);
        sizes.push_back(2 + out.size());
        objects += sizes.back();
    }
    std::vector<size_t> offsets;
    // Counted back from the end, because the length of the view's fields is not known here. The 2
    // is the closing tag: with a section of 100 bytes and records of 30 and 20, the offsets are 48
    // and 78, and the closing tag is at 98.
    size_t at = sectionSize - 2 - objects;  // behind the view's own fields
    for (size_t n : sizes) {
        offsets.push_back(at);
        at += n;
    }
    return offsets;
}

// What loads, loads whole: a top record that ends before its section, bytes behind a whole
// record, or a stored count other than the records read is damage, never a smaller view.
TEST_F(ViewFiles, LoadOfATopRecordThatEndsEarlyOrMissesItsCountFails) {
    std::unique_ptr<QvView> view = SampleView(3);
    std::string good = dir.Path("good.qvw");
    ASSERT_TRUE(SaveViewFile(good, view.get()));
    const Bytes section = SectionBytes(good, QVSEC_OBJECTS);
    const uint32_t records = UserValue(good, QVSEC_OBJECTS);
    const std::vector<size_t> tags = TopLevelTagOffsets(*view, section.size());
    ASSERT_EQ(tags.size(), view->Objects().size());
    Bytes endsEarly = section;
    // A zero tag in place of the third object's ends the list after two objects. The other records
    // then lie unread behind it, so the damage shows even when no count is stored.
    endsEarly[tags[2]] = endsEarly[tags[2] + 1] = 0;
    Bytes trailing = section;
    trailing.insert(trailing.end(), {0, 0});

    struct Case {
        const char *what;
        Bytes bytes;
        // 0 means that no count is stored, so there is nothing to compare and the whole record
        // still loads. Any other number must equal the records read, neither one more nor one
        // fewer.
        uint32_t stored;
        bool loads;
    } cases[] = {
        {"whole, with its count", section, records, true},
        {"whole, without a count", section, 0, true},
        {"ends after two of its objects", endsEarly, records, false},
        {"ends early, without a count", endsEarly, 0, false},
        {"bytes behind the record", trailing, records, false},
        {"one record more stored", section, records + 1, false},
        {"one record fewer stored", section, records - 1, false},
    };
    const int live = Counted::live;  // the sample's own
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.Path("damaged.qvw");
        WriteObjects(path, c.bytes, c.stored);
        ui.log.clear();
        std::unique_ptr<QvView> loaded = LoadViewFile(path, false);
        EXPECT_EQ(loaded != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded->Objects().size(), view->Objects().size());
            EXPECT_TRUE(ui.log.empty());
        } else {
            EXPECT_EQ(ui.log, std::vector<std::string>{"Box File Open Failed | View file open failed because file "
                                                        "contains corrupt or invalid data while attempting to load " +
                                                        path + "."});
        }
        // Released before the count is compared, so that the loaded objects are not taken for a
        // leak.
        loaded.reset();
        EXPECT_EQ(Counted::live, live);
        ExpectRestored();
    }
}

// Views in parents, `levels` deep: each level a parent record and its view's record.
std::unique_ptr<QvView> NestedView(int levels) {
    // levels must be at least 1, as one parent with its view is built in any case. One level gives
    // three records, the top view, the parent and the inner view, and each further level adds two.
    auto top = std::make_unique<QvView>();
    auto parent = std::make_unique<TestParent>();
    // The plain pointer stays valid after the move below, because moving a unique_ptr hands over
    // ownership and leaves the object where it is.
    TestParent *inner = parent.get();
    top->AppendObject(std::move(parent));
    for (int level = 1; level < levels; ++level) {
        inner->child = std::make_unique<TestView>();
        auto next = std::make_unique<TestParent>();
        TestParent *p = next.get();
        inner->child->objects.push_back(std::move(next));
        inner = p;
    }
    // The loop ends with a parent that has no view yet; this gives the innermost one its own.
    inner->child = std::make_unique<TestView>();
    return top;
}

// The writer knows the reader's depth limit: a view nested deeper is not written, and the file
// it would have replaced stays.
TEST_F(ViewFiles, ViewNestedDeeperThanTheReaderTakesIsNotWritten) {
    std::string path = dir.Path("deep.qvw");
    // Rounding down fits odd and even limits alike. A limit of 101 would give 50 levels and a
    // depth of 101, a limit of 100 would give 49 and 99; one level more makes 103 or 101, which is
    // over the limit.
    const int levels = (kMaxRecordDepth - 1) / 2;  // the view, then a parent and a view per level
    ASSERT_TRUE(SaveViewFile(path, NestedView(levels).get()));
    EXPECT_EQ(UserValue(path, QVSEC_OBJECTS), static_cast<uint32_t>(2 * levels + 1));
    const Bytes saved = ReadBytes(path);
    ui.log.clear();
    EXPECT_FALSE(SaveViewFile(path, NestedView(levels + 1).get()));
    EXPECT_EQ(ui.log, std::vector<std::string>{SaveFailedBox(path, "file contains corrupt or invalid data")});
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_FALSE(FileExists(path + ".~new"));
    ExpectRestored();
}

// A view saved with an info block is a device file: the block first, as a device save writes
// it, then the view with its count; the previous file becomes the ".BAK".
TEST_F(ViewFiles, SaveWithAnInfoBlockWritesADeviceFile) {
    std::string device = dir.Path("eq.dvc"), saved = dir.Path("copy.dvc");
    ASSERT_TRUE(SaveViewFileWithInfo(device, SampleView(1).get(), "Eq", "Filters", "Deluxe"));
    // The first version is saved without an info block, so the .BAK compared below is a plain view
    // file and the block comes from the second save alone.
    ASSERT_TRUE(SaveViewFile(saved, SampleView(1).get()));
    const Bytes before = ReadBytes(saved);
    const ViewFileInfo info{"Eq", "Filters", "Deluxe"};
    ASSERT_TRUE(SaveViewFile(saved, SampleView(2).get(), &info));
    EXPECT_EQ(QvFile(saved).Entry(0).id, QVSEC_VIEWINFO);
    // Comparing with a real device save ties the two ways of writing the block together, so a
    // change to one of them alone fails here.
    EXPECT_EQ(SectionBytes(saved, QVSEC_VIEWINFO), SectionBytes(device, QVSEC_VIEWINFO));
    std::string a, b, c;
    ASSERT_TRUE(ReadViewFileInfo(saved, a, b, c));
    EXPECT_EQ(a + "|" + b + "|" + c, "Eq|Filters|Deluxe");
    EXPECT_EQ(ReadBytes(dir.Path("copy.BAK")), before);
    std::unique_ptr<QvView> back = LoadViewFile(saved, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Objects().size(), SampleView(2)->Objects().size());
}

}  // namespace
