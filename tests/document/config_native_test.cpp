// Save As with the preset and schedule files named after the view, with the program directory
// of the native profile store pointed at a scratch folder.
#include <gtest/gtest.h>

#include "document/docsettings.h"
#include "qv/profile_native.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "tests/document/configfixture.h"
#include "tests/qv/scratch.h"

namespace {

// The program folder serves as the directory where presets of an untitled view lie, and the target
// folder receives the saves. Tests put preset files beside a view, call SaveAs, and then check the
// folders, the log and the questions asked.
class SaveAs : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        native_profile::SetModuleDirectory(program.Dir());
        Write(kEnablePresetCopyOnSaveAs, true);
    }
    void TearDown() override {
        native_profile::SetModuleDirectory("");
        ConfigTest::TearDown();
    }
    static void Touch(const std::string &path, const std::string &text) {
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::string Text(const std::string &path) {
        std::vector<uint8_t> b = ReadBytes(path);
        return std::string(b.begin(), b.end());
    }

    ScratchFolder program{"saveas_program"};
    ScratchFolder target{"saveas_target"};
};

TEST_F(SaveAs, UntitledPresetsMoveFromTheProgramDirectory) {
    // Each file holds its own extension as text, so a later read tells which file arrived. The
    // first three names go along with the view; ".1p" with its single digit and ".ab1p" stay, as
    // do the view and backup files.
    for (const char *ext : {".01p", ".12S", ".scd", ".qvw", ".bak", ".1p", ".ab1p"})
        Touch(program.Path(std::string("noname0") + ext), ext);
    QvConfig *config = NewConfiguration();
    // The question about compiling comes with a compiled engine; the idle engine in the next test
    // brings no question.
    config->Engine().stateA = EngineCompiled;
    log.clear();
    std::string name = target.Path("hall.qvw");
    ASSERT_TRUE(config->SaveAs(name));
    for (const char *ext : {".01p", ".12S", ".scd"}) {
        SCOPED_TRACE(ext);
        EXPECT_EQ(Text(target.Path(std::string("hall") + ext)), ext);
        // The files of an untitled view are moved, so the source has to be gone, whereas a titled
        // view's are copied.
        EXPECT_FALSE(FileExists(program.Path(std::string("noname0") + ext)));
    }
    for (const char *ext : {".qvw", ".bak", ".1p", ".ab1p"}) {
        SCOPED_TRACE(ext);
        EXPECT_TRUE(FileExists(program.Path(std::string("noname0") + ext)));
    }
    EXPECT_FALSE(FileExists(target.Path("hall.1p")));
    EXPECT_EQ(config->GetFileName(), name);
    EXPECT_EQ(config->GetView()->GetTitle(), name);
    EXPECT_EQ(GetFileHistory(), FileHistoryList{name});
    std::string all;
    for (const std::string &line : log)
        all += line + "\n";
    // The 3 counts two presets and the schedule file.
    EXPECT_NE(all.find("Ask Compile View? | 3 preset files associated with the current view were copied to the new "
                       "file name. Until you compile the view, the sound engine will continue to perform any preset "
                       "load or save operations using the old preset files.  Would you like me to compile the view "
                       "at this time?"),
              std::string::npos);
    EXPECT_EQ(all.find("Engine.Compile"), std::string::npos);  // answered No
    EXPECT_EQ(configShell.cursors, 0);
}

TEST_F(SaveAs, TitledPresetsAreCopiedAndOneCopyIsNamedInTheQuestion) {
    std::string first = target.Path("a.qvw");
    QvConfig *config = NewConfiguration();
    ASSERT_TRUE(config->SaveAs(first));
    // The file appears after the first save, so the save to b.qvw is the first that can copy it.
    Touch(target.Path("a.05s"), "five");
    configShell.answerYes = true;
    config->Engine().stateA = EngineCompiled;
    log.clear();
    ASSERT_TRUE(config->SaveAs(target.Path("b.qvw")));
    EXPECT_EQ(Text(target.Path("b.05s")), "five");
    EXPECT_TRUE(FileExists(target.Path("a.05s")));
    std::string all;
    for (const std::string &line : log)
        all += line + "\n";
    EXPECT_NE(all.find("Ask Compile View? | One preset file associated with the current view was copied"),
              std::string::npos);
    EXPECT_NE(all.find("Engine.Compile"), std::string::npos);

    // Idle: no question, "Ready".
    config->Engine().stateA = EngineIdle;
    log.clear();
    ASSERT_TRUE(config->SaveAs(target.Path("c.qvw")));
    // The file comes from b.05s, since b.qvw is the view's name by now.
    EXPECT_TRUE(FileExists(target.Path("c.05s")));
    EXPECT_EQ(statusLog.panes[kProgressPane], "Ready");
    // With a start of 0, rfind matches at the front of the line or not at all, so it serves as a
    // test for a prefix.
    for (const std::string &line : log)
        EXPECT_NE(line.rfind("Ask", 0), 0u) << line;
}

TEST_F(SaveAs, SameNameInAnotherCaseOrCopyingOffCopiesNothing) {
    QvConfig *config = NewConfiguration();
    ASSERT_TRUE(config->SaveAs(target.Path("x.qvw")));
    Touch(target.Path("x.01p"), "one");
    log.clear();
    ASSERT_TRUE(config->SaveAs(target.Path("X.qvw")));
    EXPECT_FALSE(FileExists(target.Path("X.01p")));
    // The progress text would betray an attempt to copy even if no file came of it.
    for (const std::string &line : log)
        EXPECT_NE(line, "1:Copying presets...");

    Write(kEnablePresetCopyOnSaveAs, false);
    ASSERT_TRUE(config->SaveAs(target.Path("y.qvw")));
    EXPECT_FALSE(FileExists(target.Path("y.01p")));
}

TEST_F(SaveAs, FailedCopyIsReportedOnceAndTheSaveStands) {
    Touch(program.Path("noname0.01p"), "a");
    // Two presets fail in this test, so one box shows that the report is not repeated for each
    // file.
    Touch(program.Path("noname0.02p"), "b");
    QvConfig *config = NewConfiguration();
    std::string name = target.Path("z.qvw");
    // The copies cannot be written where a directory stands in their way.
    std::filesystem::create_directories(target.Path("z.01p"));
    std::filesystem::create_directories(target.Path("z.02p"));
    log.clear();
    ASSERT_TRUE(config->SaveAs(name));
    int boxes = 0;
    for (const std::string &line : log)
        boxes += line.rfind("Box Preset Copy Failed | An unexpected error occured while copying", 0) == 0;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(statusLog.panes[kProgressPane], "Ready");
    // The move was not carried out, so the preset must still be under its old name.
    EXPECT_TRUE(FileExists(program.Path("noname0.01p")));
    EXPECT_TRUE(FileExists(name));
}

// A copy that fails part-way (the disk fills as the preset is written) leaves the preset already
// under the new name as it was, with nothing beside it, and the failure is reported.
TEST_F(SaveAs, ACopyThatFailsPartWayLeavesThePresetUnderTheNewNameWhole) {
    QvConfig *config = NewConfiguration();
    ASSERT_TRUE(config->SaveAs(target.Path("a.qvw")));
    Touch(target.Path("a.05s"), "five, the new schedule");
    Touch(target.Path("b.05s"), "kept");
    log.clear();
    qvfile_test::FailSaveSteps(SaveStepWrite, 1);  // the view's own save goes through first
    bool saved = config->SaveAs(target.Path("b.qvw"));
    // The failure is switched off before the assertion, which would leave the test at once and
    // keep it armed for later saves.
    qvfile_test::FailSaveSteps(0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Text(target.Path("b.05s")), "kept");
    // The copy is written under a name of its own beside the target, and a failure has to clear
    // that away while b.05s keeps its old text.
    EXPECT_FALSE(FileExists(target.Path("b.05s.~new")));
    int boxes = 0;
    for (const std::string &line : log)
        boxes += line.rfind("Box Preset Copy Failed", 0) == 0;
    EXPECT_EQ(boxes, 1);
}

}  // namespace
