// Save, Save As and the closing rules of a view window, with the user's answers scripted.
#include <gtest/gtest.h>

#include <deque>

#include "document/config.h"
#include "document/qvwfile.h"
#include "shell/view/viewfile.h"
#include "shell/view/viewwin.h"
#include "tests/document/viewfixture.h"
#include "tests/qv/scratch.h"

namespace {

class ScriptedPrompts : public ViewFilePrompts {
public:
    bool ShowSaveDialog(std::string &name) override {
        log.push_back("dialog " + name);
        if (dialog.empty() || dialog.front().empty()) {
            if (!dialog.empty())
                dialog.pop_front();
            return false;
        }
        name = dialog.front();
        dialog.pop_front();
        return true;
    }
    bool FileExists(const std::string &name) override { return name.find("old") != std::string::npos; }
    Answer Ask(const std::string &text, const std::string &title) override {
        log.push_back(title + ": " + text);
        Answer a = answers.empty() ? Answer::Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
    void FocusWindow() override { log.push_back("focus"); }
    std::deque<std::string> dialog;  // "" cancels
    std::deque<Answer> answers;
    std::vector<std::string> log;
};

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
    std::unique_ptr<QvConfig> Titled(const char *name) {
        auto c = Untitled();
        EXPECT_TRUE(c->SaveAs(folder.Path(name)));
        return c;
    }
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
    prompts.dialog = {"c:\\old.qvw", ""};
    prompts.answers = {Answer::No};
    std::string name = "noname0.qvw";
    EXPECT_FALSE(AskSaveName(prompts, name));
    EXPECT_EQ(name, "noname0.qvw");
    EXPECT_EQ(prompts.log, (std::vector<std::string>{
                               "dialog noname0.qvw",
                               "Save View: c:\\old.qvw already exists. Overwrite existing file?",
                               "dialog noname0.qvw",
                           }));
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
    EXPECT_EQ(prompts.log, (std::vector<std::string>{"dialog " + folder.Path("first.qvw")}));
    EXPECT_EQ(c->GetFileName(), folder.Path("second.qvw"));
}

TEST_F(ViewFiles, ClosingAsksToSaveWhatChanged) {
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
        prompts.dialog.clear();
        if (k.saveAs)
            prompts.dialog.push_back(*k.saveAs ? folder.Path(k.saveAs) : std::string());
        EXPECT_EQ(CanCloseView(c.get(), prompts, rules), k.closes) << k.titled << " " << k.saveAs;
        ASSERT_GE(prompts.log.size(), 2u);
        EXPECT_EQ(prompts.log[0], "focus");
        EXPECT_EQ(prompts.log[1], "Save View: " + std::string(k.titled ? folder.Path("t.qvw") : "noname0.qvw") +
                                      (k.titled ? " has changed. Save changes before closing?"
                                                : " has not been saved. Save before closing?"));
        EXPECT_EQ(c->IsModified(), !(k.closes && k.answer == Answer::Yes)) << k.titled;
    }
    EXPECT_TRUE(g_remembered.empty());
}

TEST_F(ViewFiles, AFailedSaveKeepsTheWindowOpen) {
    std::filesystem::create_directories(folder.Path("sub"));
    auto c = Titled("sub/t.qvw");
    std::filesystem::remove_all(folder.Path("sub"));  // nowhere to write now
    Change(*c);
    prompts.answers = {Answer::Yes};
    EXPECT_FALSE(CanCloseView(c.get(), prompts, rules));
    EXPECT_TRUE(c->IsModified());
    EXPECT_FALSE(files.failures.empty());
}

TEST_F(ViewFiles, OnlyTheApplicationClosingLetsAUserWithoutBitFourCloseAndRemembersTitledViews) {
    auto titled = Titled("keep.qvw");
    auto untitled = Untitled();
    rules.mayCloseView = false;
    EXPECT_FALSE(CanCloseView(titled.get(), prompts, rules));
    EXPECT_EQ(g_reported, 1);
    rules.applicationClosing = true;
    EXPECT_TRUE(CanCloseView(titled.get(), prompts, rules));
    EXPECT_TRUE(CanCloseView(untitled.get(), prompts, rules));
    EXPECT_EQ(g_remembered, (std::vector<std::string>{folder.Path("keep.qvw")}));
    EXPECT_TRUE(prompts.log.empty());
    // The cinema edition asks its own question and nothing else.
    rules.cinema = true;
    rules.cinemaCanClose = [](QvConfig &) { return false; };
    Change(*titled);
    EXPECT_FALSE(CanCloseView(titled.get(), prompts, rules));
    EXPECT_TRUE(prompts.log.empty());
}

}  // namespace
