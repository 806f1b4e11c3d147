// Save, Save As and the closing rules of a view window, with the user's answers scripted.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include "document/config.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "qv/qvfile.h"
#include "shell/view/viewfile.h"
#include "shell/view/viewwin.h"
#include "tests/document/viewfixture.h"
#include "tests/qv/scratch.h"

namespace {

// Scripts are consumed front first, and an exhausted one answers as Cancel, so a prompt a test did
// not foresee ends the action instead of accepting something. The log keeps dialogs, questions and
// focus calls in one sequence, which lets tests check their order as well as their text.
class ScriptedPrompts : public ViewFilePrompts {
public:
    bool ShowSaveDialog(std::string &name) override {
        log.push_back("dialog " + name);
        // An empty script and a scripted "" both cancel, but only the second has an entry to use
        // up. The name is left as the caller passed it.
        if (dialog.empty() || dialog.front().empty()) {
            if (!dialog.empty())
                dialog.pop_front();
            return false;
        }
        name = dialog.front();
        dialog.pop_front();
        return true;
    }
    // Existence is decided by the letters "old" anywhere in the name, never by the disk, so a path
    // whose folders contain them would count as existing too.
    bool FileExists(const std::string &name) override { return name.find("old") != std::string::npos; }
    Answer Ask(const std::string &text, const std::string &title) override {
        log.push_back(title + ": " + text);
        if (onAsk)
            onAsk();
        // Taken after the hook has run, so whatever the hook does has happened by the time the
        // caller gets its answer.
        Answer a = answers.empty() ? Answer::Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    void FocusWindow() override { log.push_back("focus"); }
    std::deque<std::string> dialog;  // "" cancels
    std::deque<Answer> answers;
    std::vector<std::string> log;
    std::function<void()> onAsk;  // what happens while a question is up
};

// Claims a frame window but hands out no view windows, so a configuration works here with a null
// window.
class NoWindows : public QvConfigShell {
public:
    bool HasFrameWindow() override { return true; }
    std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &, QvView &) override { return nullptr; }
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void ShowMessage(QvConfigWindow *, const std::string &title, const std::string &) override {
        boxes.push_back(title);
    }
    bool AskYesNo(QvConfigWindow *, const std::string &, const std::string &) override { return false; }
    std::vector<std::string> boxes;
};

// Failure boxes of the view-file layer, noted instead of shown.
class QuietFiles : public ViewFileUi {
public:
    void WaitCursor() override {}
    void RestoreCursor() override {}
    void OpenCancelWindow(const std::string &, const std::string &) override {}
    bool CancelWindowCancelled() override { return false; }
    void CloseCancelWindow() override {}
    void ShowFailure(const std::string &title, const std::string &) override { failures.push_back(title); }
    std::vector<std::string> failures;
};

// The rules' callbacks capture nothing and write to these globals, so SetUp resets both before
// each test.
std::vector<std::string> g_remembered;
int g_reported = 0;

class ViewFiles : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        SetConfigShell(&shellWindows);
        SetViewFileUi(&files);
        g_remembered.clear();
        g_reported = 0;
        rules.mayCloseView = true;
        rules.reportInsufficientPrivilege = [] { ++g_reported; };
        rules.rememberForNextStart = [](const std::string &f) { g_remembered.push_back(f); };
    }
    // The shell and the file UI are members of the fixture, so the global pointers to them are
    // cleared before they are destroyed.
    void TearDown() override {
        SetConfigShell(nullptr);
        SetViewFileUi(nullptr);
        ViewTest::TearDown();
    }
    std::unique_ptr<QvConfig> Untitled() {
        auto c = std::make_unique<QvConfig>("noname0.qvw");
        c->NewView();
        return c;
    }
    // The save really writes to the scratch folder, so the file exists on disk and later saves
    // need no dialog.
    std::unique_ptr<QvConfig> Titled(const char *name) {
        auto c = Untitled();
        EXPECT_TRUE(c->SaveAs(folder.Path(name)));
        return c;
    }
    // The undo entry alone makes the configuration count as modified; the view itself stays as it
    // was.
    static void Change(QvConfig &c) {
        c.AddUndo(std::make_unique<UndoEditWindowPropertiesObject>(c.GetView(), "Window Prepare", MODE_EDIT));
    }

    ScratchFolder folder{"viewfile"};
    NoWindows shellWindows;
    QuietFiles files;
    ScriptedPrompts prompts;
    CloseRules rules;
};

TEST_F(ViewFiles, AnExistingFileIsAskedAboutOnceAndNoShowsTheDialogAgain) {
    // The first dialog picks an existing file, No brings the dialog back, and "" cancels that one.
    prompts.dialog = {"c:\\old.qvw", ""};
    prompts.answers = {Answer::No};
    std::string name = "noname0.qvw";
    EXPECT_FALSE(AskSaveName(prompts, name));
    // The refused name does not leak out: the caller's name survives, and the second dialog starts
    // from it again.
    EXPECT_EQ(name, "noname0.qvw");
    EXPECT_EQ(prompts.log, (std::vector<std::string>{
                               "dialog noname0.qvw",
                               "Save View: c:\\old.qvw already exists. Overwrite existing file?",
                               "dialog noname0.qvw",
                           }));
    // Yes takes the existing name; Cancel gives up and leaves "x" in place.
    for (auto [answer, taken] : {std::pair{Answer::Yes, true}, {Answer::Cancel, false}}) {
        prompts.dialog = {"c:\\old.qvw"};
        prompts.answers = {answer};
        name = "x";
        EXPECT_EQ(AskSaveName(prompts, name), taken);
        EXPECT_EQ(name, taken ? "c:\\old.qvw" : "x");
    }
    prompts.dialog = {"c:\\new.qvw"};
    prompts.log.clear();
    EXPECT_TRUE(AskSaveName(prompts, name));
    EXPECT_EQ(name, "c:\\new.qvw");
    // One entry is the dialog itself, so a name that does not exist yet raises no question.
    EXPECT_EQ(prompts.log.size(), 1u);
}

TEST_F(ViewFiles, SaveOfAnUntitledViewAsksForANameAndCancelLeavesItUntitled) {
    auto c = Untitled();
    prompts.dialog = {""};
    CmSave(c.get(), prompts);
    EXPECT_TRUE(c->IsUntitled());
    prompts.dialog = {folder.Path("first.qvw")};
    CmSave(c.get(), prompts);
    EXPECT_FALSE(c->IsUntitled());
    EXPECT_EQ(c->GetFileName(), folder.Path("first.qvw"));
    // Titled: saved under its name without a dialog; Save As asks from the current name.
    prompts.log.clear();
    CmSave(c.get(), prompts);
    EXPECT_TRUE(prompts.log.empty());
    prompts.dialog = {folder.Path("second.qvw")};
    CmSaveAs(c.get(), prompts);
    // The single entry also rules out an overwrite question, since the second name does not count
    // as existing.
    EXPECT_EQ(prompts.log, (std::vector<std::string>{"dialog " + folder.Path("first.qvw")}));
    EXPECT_EQ(c->GetFileName(), folder.Path("second.qvw"));
}

TEST_F(ViewFiles, ClosingAsksToSaveWhatChanged) {
    // A null saveAs means no dialog is expected, which differs from "", a dialog the user cancels.
    struct Case {
        bool titled;
        Answer answer;
        const char *saveAs;  // the dialog's name for an untitled view; "" cancels
        bool closes;
    } cases[] = {
        {true, Answer::Cancel, nullptr, false},
        {true, Answer::No, nullptr, true},
        {true, Answer::Yes, nullptr, true},
        {false, Answer::Yes, "", false},
        {false, Answer::Yes, "saved.qvw", true},
        {false, Answer::No, nullptr, true},
    };
    for (const Case &k : cases) {
        auto c = k.titled ? Titled("t.qvw") : Untitled();
        Change(*c);
        prompts.log.clear();
        prompts.answers = {k.answer};
        // Entries left by an earlier case would otherwise answer this one's dialog.
        prompts.dialog.clear();
        if (k.saveAs)
            prompts.dialog.push_back(*k.saveAs ? folder.Path(k.saveAs) : std::string());
        // gtest prints a null pointer as (null), so saveAs can be streamed in the cases without a
        // dialog.
        EXPECT_EQ(CanCloseView(c.get(), prompts, rules), k.closes) << k.titled << " " << k.saveAs;
        // Fatal, because the next checks index the first two entries.
        ASSERT_GE(prompts.log.size(), 2u);
        // The window is brought forward before the question, so the user sees which view is meant.
        EXPECT_EQ(prompts.log[0], "focus");
        EXPECT_EQ(prompts.log[1], "Save View: " + std::string(k.titled ? folder.Path("t.qvw") : "noname0.qvw") +
                                      (k.titled ? " has changed. Save changes before closing?"
                                                : " has not been saved. Save before closing?"));
        // Only a completed save clears the change. Titled with No closes yet stays modified;
        // untitled with Yes and a cancelled dialog neither closes nor clears it.
        EXPECT_EQ(c->IsModified(), !(k.closes && k.answer == Answer::Yes)) << k.titled;
    }
    // No case here sets applicationClosing, so even the titled views that closed are not
    // remembered.
    EXPECT_TRUE(g_remembered.empty());
}

// A view's file changed on disk since it was opened or last saved here is asked about before
// anything is written: Yes overwrites it, No saves the view elsewhere, Cancel leaves it; one
// changed again while the question is up is asked about again.
TEST_F(ViewFiles, AFileChangedOnDiskIsAskedAboutBeforeItIsWritten) {
    const std::string path = folder.Path("shared.qvw"), elsewhere = folder.Path("elsewhere.qvw");
    const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
    // Refilled by each case after its first save; isOurs holds it by reference and so compares
    // with the current case.
    std::vector<uint8_t> ours;  // the view as this console saves it
    auto isOurs = [&](const std::string &file) { return ReadBytes(file) == ours; };
    // Rewritten in place with the size and the time it had: only the bytes tell.
    auto sameSizeAndTime = [&] {
        std::vector<uint8_t> bytes = ReadBytes(path);
        // Read before the write, which would update it, and put back afterwards.
        auto time = std::filesystem::last_write_time(path);
        // A non-zero mask changes the byte whatever its value, and the length stays the same.
        bytes.back() ^= 0x5a;
        WriteBytes(path, bytes);
        std::filesystem::last_write_time(path, time);
    };
    auto byAnotherSave = [&] {
        auto other = Untitled();
        // The position makes this a valid view file whose bytes differ from ours.
        other->GetView()->SetWindowPosition(77, 88);
        ASSERT_TRUE(other->SaveAs(path));
    };
    const std::string asked = "File Changed: " + path +
                              " has been changed on disk since it was opened or last saved here.\n\nYes overwrites it "
                              "with this view, No saves this view under another name, Cancel saves nothing.";
    struct Case {
        const char *what;
        std::function<void()> change;
        std::deque<Answer> answers;
        // Both are false after Cancel: the other writer's bytes stay and no second file appears.
        bool oursThere, oursElsewhere;
    } cases[] = {
        {"replaced, cancelled", [&] { WriteBytes(path, theirs); }, {Answer::Cancel}, false, false},
        {"replaced, overwritten", [&] { WriteBytes(path, theirs); }, {Answer::Yes}, true, false},
        {"replaced, saved elsewhere", [&] { WriteBytes(path, theirs); }, {Answer::No}, false, true},
        {"same size and time, cancelled", sameSizeAndTime, {Answer::Cancel}, false, false},
        {"same size and time, overwritten", sameSizeAndTime, {Answer::Yes}, true, false},
        {"another save, cancelled", byAnotherSave, {Answer::Cancel}, false, false},
        {"another save, overwritten", byAnotherSave, {Answer::Yes}, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Removed for each case, so a file found there at the end was written by this case.
        QvFile::RemoveFile(elsewhere);
        auto c = Untitled();
        c->GetView()->SetTitle("ours");
        ASSERT_TRUE(c->SaveAs(path));
        ours = ReadBytes(path);
        k.change();
        // What the question is about; comparing with it later shows whether the save touched the
        // file.
        const std::vector<uint8_t> changed = ReadBytes(path);
        prompts.log.clear();
        prompts.answers = k.answers;
        // Scripted in every case, though only No should reach the dialog.
        prompts.dialog = {elsewhere};
        CmSave(c.get(), prompts);
        ASSERT_GE(prompts.log.size(), 2u);
        EXPECT_EQ(prompts.log[1], asked);
        EXPECT_EQ(ReadBytes(path) == changed, !k.oursThere);
        if (k.oursThere)
            EXPECT_TRUE(isOurs(path));
        EXPECT_EQ(QvFile(elsewhere).IsValid(), k.oursElsewhere);
        // Saving elsewhere also moves the view to that name; Yes and Cancel keep the old one.
        EXPECT_EQ(c->GetFileName(), k.oursElsewhere ? elsewhere : path);
        // Saved, the file is this console's again: the next save asks nothing.
        if (k.oursThere || k.oursElsewhere) {
            prompts.log.clear();
            CmSave(c.get(), prompts);
            EXPECT_TRUE(prompts.log.empty());
        }
    }
    // Changed once more while the question is up: Yes asks again, about what is there now.
    auto c = Untitled();
    c->GetView()->SetTitle("ours");
    ASSERT_TRUE(c->SaveAs(path));
    WriteBytes(path, theirs);
    prompts.log.clear();
    // Yes answers the question about the first change, Cancel the one about the change made
    // meanwhile.
    prompts.answers = {Answer::Yes, Answer::Cancel};
    int asks = 0;
    prompts.onAsk = [&] {
        // Writes during the first question only, so the second finds the file settled and the
        // exchange ends at two.
        if (++asks == 1)
            WriteBytes(path, {'a', 'g', 'a', 'i', 'n', '!', '!'});
    };
    CmSave(c.get(), prompts);
    // The hook refers to locals of this test while prompts belongs to the fixture, and the closing
    // below needs no interference.
    prompts.onAsk = nullptr;
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'a', 'g', 'a', 'i', 'n', '!', '!'}));
    // Closing with a save goes the same way: Cancel keeps the window and the change.
    Change(*c);
    // Yes agrees to save before closing, then Cancel answers the question about the changed file.
    prompts.answers = {Answer::Yes, Answer::Cancel};
    EXPECT_FALSE(CanCloseView(c.get(), prompts, rules));
    EXPECT_TRUE(c->IsModified());
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'a', 'g', 'a', 'i', 'n', '!', '!'}));
}

TEST_F(ViewFiles, AFailedSaveKeepsTheWindowOpen) {
    std::filesystem::create_directories(folder.Path("sub"));
    auto c = Titled("sub/t.qvw");
    // The view keeps its title, so the save goes straight to a path whose folder is gone.
    std::filesystem::remove_all(folder.Path("sub"));  // nowhere to write now
    Change(*c);
    prompts.answers = {Answer::Yes};
    EXPECT_FALSE(CanCloseView(c.get(), prompts, rules));
    EXPECT_TRUE(c->IsModified());
    // A noted failure shows that the window stayed open because writing failed, not because a
    // question was cancelled.
    EXPECT_FALSE(files.failures.empty());
}

TEST_F(ViewFiles, OnlyTheApplicationClosingLetsAUserWithoutBitFourCloseAndRemembersTitledViews) {
    auto titled = Titled("keep.qvw");
    auto untitled = Untitled();
    rules.mayCloseView = false;
    EXPECT_FALSE(CanCloseView(titled.get(), prompts, rules));
    // The refusal is reported once, and the view is not asked about.
    EXPECT_EQ(g_reported, 1);
    rules.applicationClosing = true;
    EXPECT_TRUE(CanCloseView(titled.get(), prompts, rules));
    EXPECT_TRUE(CanCloseView(untitled.get(), prompts, rules));
    // The untitled view closes too but has no file to reopen, so only the titled one is noted.
    EXPECT_EQ(g_remembered, (std::vector<std::string>{folder.Path("keep.qvw")}));
    // Neither view was changed, so even the untitled one closes without a question.
    EXPECT_TRUE(prompts.log.empty());
    // The cinema edition asks its own question and nothing else.
    rules.cinema = true;
    rules.cinemaCanClose = [](QvConfig &) { return false; };
    // A changed view would normally bring up the save question; applicationClosing is still set as
    // well, yet the cinema answer decides alone.
    Change(*titled);
    EXPECT_FALSE(CanCloseView(titled.get(), prompts, rules));
    EXPECT_TRUE(prompts.log.empty());
}

}  // namespace
