// The frame of the cinema commands: texts, status pane and poll timer on every way out, the
// steps in their progress dialog, and the one failure box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cinema/procdev.h"
#include "cinema/steprun.h"
#include "cinema/waitcur.h"
#include "cinema/waitcur_testhooks.h"
#include "fakelink.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/statusbar.h"
#include "foundation/statusbar_testhooks.h"
#include "qv/edition.h"
#include "qv/edition_testhooks.h"
#include "resources/command_ids.h"

namespace {

// Everything the windows would show, in order, one line each.
struct Screen : CinemaCommandUi, StatusSink {
    // Logs through a reference to the Screen, which must therefore outlive it. The destructor logs
    // too, so the place of "close dialog" among the lines shows when the runner let go of the
    // dialog.
    struct Dialog : CinemaProgress {
        Screen &s;
        explicit Dialog(Screen &s) : s(s) {}
        ~Dialog() override { s.Log("close dialog"); }
        void SetStep(const std::string &name) override {
            // The suffix is added when the wait cursor's depth is not zero at this very moment,
            // which puts the cursor's state into the same ordered log as the texts.
            s.Log("step " + CinemaStepLine(name) + (CinemaWaitCursorDepthForTest() ? " (hourglass)" : ""));
        }
        // Reads the flag anew on each call, so a test can set it before or during a command.
        bool CancelRequested() override { return s.cancel; }
        void *OwnerWindow() override { return this; }
    };
    // The caller owns the dialog, and its lifetime is part of what the tests compare.
    std::unique_ptr<CinemaProgress> OpenProgress(const std::string &title, const std::string &wait) override {
        Log("open \"" + title + "\" \"" + CinemaWaitLine(wait) + "\"");
        return std::make_unique<Dialog>(*this);
    }
    void ShowFailure(const std::string &text, const std::string &title) override {
        Log("box \"" + title + "\" \"" + text + "\"" + (CinemaWaitCursorDepthForTest() ? " (hourglass)" : ""));
    }
    // The status pane writes into the same list as the dialog and the box, so one comparison
    // covers their order among each other.
    void SetPaneText(int32_t pane, const char *text, int32_t) override {
        Log("pane " + std::to_string(pane) + " \"" + text + "\"");
    }
    void Log(const std::string &line) { lines.push_back(line); }
    std::vector<std::string> lines;
    bool cancel = false;
};

// A poll timer that only records the periods asked for.
struct TimerBackend : PollTimerBackend {
    // Gives the same id for each start, which is enough because KillTimer ignores it.
    uintptr_t StartTimer(uint32_t period) override {
        periods.push_back(period);
        return 1;
    }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return 0; }
    std::vector<uint32_t> periods;
};

class StepRunnerTest : public ::testing::Test {
protected:
    // Edition, status pane and poll timer are global state, so they are reset before the test as
    // well as after it. StartPollTimer comes last: its period must reach the backend set just
    // before, as the first test takes it for entry 0 of the periods.
    void SetUp() override {
        ResetEditionForTest(EditionCinema);
        ResetStatusComplementForTest();
        SetStatusSink(&screen);
        ResetPollTimerForTest();
        SetPollTimerBackend(&timer);
        StartPollTimer();
    }
    // The sink and the backend point at members of this fixture and must be detached before it is
    // destroyed. The poll timer is reset while its backend is still in place.
    void TearDown() override {
        SetStatusSink(nullptr);
        ResetEditionForTest();
        ResetStatusComplementForTest();
        ResetPollTimerForTest();
        SetPollTimerBackend(nullptr);
    }
    TimerBackend timer;
    // A command in its whole frame, as the configuration's methods run it.
    bool Command(int id, const std::function<void(CinemaStepRunner &)> &steps,
                 const std::function<void()> &undo = nullptr) {
        // The result is used without a check, so the id must be in the command table;
        // FindCinemaCommand returns null for others.
        const CinemaCommandInfo *c = FindCinemaCommand(id);
        // Declared before the runner and so destroyed after it. That is why the emptied pane is
        // the last line of the log, behind the closed dialog and the failure box.
        CinemaCommandFrame frame(c->name);
        // Has to be read while the frame lives, as the count is back at 0 once Command returns.
        slowDuring = GetPollTimerState().slowDownCount;
        CinemaStepRunner runner(screen, c->name, c->waitText);
        return runner.Run(steps, undo);
    }
    Screen screen;
    // Starts at -1, a value that cannot be mistaken for a count when Command never ran.
    int slowDuring = -1;
};

TEST_F(StepRunnerTest, StepsRunInTheirDialogAndTheFrameIsUndoneAtTheEnd) {
    bool ok = Command(CM_SAVE_TO_FILE, [&](CinemaStepRunner &r) {
        r.Step("Save preset");
        EXPECT_NE(r.progress(), nullptr);
        r.Step("Pack presets");
        // Logged from inside the steps, to show that the dialog stays open until they have
        // returned.
        screen.Log("words updated");
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(slowDuring, 1);
    EXPECT_EQ(GetPollTimerState().slowDownCount, 0);
    ASSERT_EQ(timer.periods.size(), 3u);  // fast, slow while the command ran, fast again
    // A longer period means slower polling, so the middle entry must be the largest.
    EXPECT_GT(timer.periods[1], timer.periods[0]);
    EXPECT_EQ(timer.periods[2], timer.periods[0]);
    EXPECT_EQ(screen.lines, (std::vector<std::string>{
                                "pane 0 \"Save Settings To File...\"",
                                "open \"Save Settings To File\" \"Please wait while the settings are saved to a file.\"",
                                "step Status: Save preset (hourglass)",
                                "step Status: Pack presets (hourglass)",
                                "words updated",
                                "close dialog",
                                "pane 0 \"\"",
                            }));
    EXPECT_EQ(CinemaWaitCursorDepthForTest(), 0);
}

TEST_F(StepRunnerTest, FailuresCloseTheDialogUndoAndShowOneBox) {
    struct Case {
        int id;
        // Thrown in the middle of the steps, in the forms the runner has to turn into text: a
        // ready message, error numbers, a std::exception and a plain int, which gets the text of
        // error 3. kCinemaStopped is undone like the others and returns false, but shows no box.
        std::function<void()> fail;
        std::string box;  // empty: none
    } cases[] = {
        {CM_CONNECT_TO_PROCESSOR, [] { QV_THROW(CinemaFailureText("Port timeout")); },
         "box \"Connect To Processor Failed\" \"Connect To Processor failed: Port timeout.\""},
        {CM_SAVE_TO_PROCESSOR, [] { QV_THROW(Qverror(595)); },
         "box \"Save To Processor Failed\" \"Save To Processor failed: ZELK not connected.\""},
        {CM_CINEMA_NEW, [] { QV_THROW(Qverror(kCinemaStopped)); }, ""},
        {CM_CINEMA_OPEN, [] { throw std::runtime_error("bad_alloc or so"); },
         "box \"Open Settings Failed\" \"Open Settings failed: bad_alloc or so.\""},
        {CM_SAVE_TO_FILE_AS, [] { throw 5; },
         "box \"Save Settings To File Failed\" \"Save Settings To File failed: " + GetErrorText(3) + ".\""},
    };
    for (const Case &c : cases) {
        // The cases share one Screen, so the lines of the previous case must go first.
        screen.lines.clear();
        bool undone = false;
        bool ok = Command(c.id, [&](CinemaStepRunner &r) {
            r.Step("Connect");
            c.fail();
            // Must not be reached; it would add a step line to the tail compared below.
            r.Step("never");
        }, [&] {
            screen.Log("undo");
            undone = true;
            QV_THROW(Qverror(16));  // the undo's own failures are not reported
        });
        EXPECT_FALSE(ok) << c.id;
        EXPECT_TRUE(undone) << c.id;
        // Skips the three lines that start each case: the pane's text, the opened dialog and the
        // step "Connect".
        std::vector<std::string> tail(screen.lines.begin() + 3, screen.lines.end());
        // The order is part of the check: the dialog is gone before the undo runs, and the box
        // comes after the undo.
        std::vector<std::string> want = {"close dialog", "undo"};
        if (!c.box.empty())
            want.push_back(c.box);  // shown without the hourglass
        want.push_back("pane 0 \"\"");
        EXPECT_EQ(tail, want) << c.id;
        // Checked in each round, because a slow-down left behind by one failure would carry over
        // into the next case.
        EXPECT_EQ(GetPollTimerState().slowDownCount, 0);
        EXPECT_EQ(CinemaWaitCursorDepthForTest(), 0);
    }
}

TEST_F(StepRunnerTest, TheBusyWaitAsksTheProgressDialogForCancel) {
    FakeLink link;
    link.states = {StateHead(true)};
    // The wait calls this between its looks at the processor; doing nothing keeps the test from
    // sleeping.
    GetProcessorWaitHooks().pause = [](uint32_t) {};
    // Set before the command starts, so the wait finds the cancel the first time it asks.
    screen.cancel = true;
    bool ok = Command(CM_CINEMA_OPEN, [&](CinemaStepRunner &r) {
        r.Step("Load preset");
        // Gets no reference to the runner or its dialog. The cancel reaches it through the global
        // wait hooks, which the runner fills in while its dialog is open.
        ProcessorLoadPreset(&link, 0, true);
    });
    EXPECT_FALSE(ok);
    // The last line is the emptied pane, so the box is the one before it.
    EXPECT_EQ(screen.lines[screen.lines.size() - 2],
              "box \"Open Settings Failed\" \"Open Settings failed: " + GetErrorText(38) + ".\"");
    // A hook that stayed would go on asking a destroyed dialog.
    EXPECT_FALSE(GetProcessorWaitHooks().cancelled);  // taken away with the dialog
    // The hooks are global, and the pause set above would otherwise stay in force for later tests.
    GetProcessorWaitHooks() = ProcessorWaitHooks();
}

TEST(CinemaCommands, TableNamesAndWaitTexts) {
    // A null wait marks commands without a wait text. The two save-to-file commands share their
    // name and differ in method and wait text, so only the id tells them apart.
    struct {
        int id;
        const char *name, *method;
        const char *wait;
    } rows[] = {
        {CM_CONNECT_TO_PROCESSOR, "Connect To Processor", "ConnectToProcessor",
         "connection with the cinema processor is established"},
        {CM_DISCONNECT_FROM_PROCESSOR, "Disconnect From Processor", "DisconnectFromProcessor", nullptr},
        {CM_CINEMA_NEW, "New Settings", "NewSettings", "the default settings are opened"},
        {CM_CINEMA_OPEN, "Open Settings", "OpenSettings", "the settings are opened"},
        {CM_SAVE_TO_FILE, "Save Settings To File", "SaveSettingsToFile", "the settings are saved to a file"},
        {CM_SAVE_TO_FILE_AS, "Save Settings To File", "SaveSettingsToFileAs", "settings are saved to a file"},
        {CM_SAVE_TO_PROCESSOR, "Save To Processor", "SaveToProcessor", "settings are saved to the processor"},
        {CM_SERIAL_PORT_SETUP, "Serial Port Setup", "SerialPortSetup", nullptr},
        {CM_UPGRADE_FLASH, "Program Flash", "UpgradeFlash", nullptr},
    };
    for (const auto &r : rows) {
        const CinemaCommandInfo *c = FindCinemaCommand(r.id);
        ASSERT_NE(c, nullptr) << r.id;
        EXPECT_STREQ(c->name, r.name);
        EXPECT_STREQ(c->method, r.method);
        if (r.wait)
            EXPECT_STREQ(c->waitText, r.wait);
        else
            EXPECT_EQ(c->waitText, nullptr);
    }
    // A command id from outside the table gives null and not some default entry.
    EXPECT_EQ(FindCinemaCommand(CM_PREFERENCES), nullptr);
    EXPECT_EQ(CinemaWaitLine("settings are saved to a file"), "Please wait while settings are saved to a file.");
}

}  // namespace
