// The Flash upgrade's sequence over a scripted link and scripted buttons.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "cinema/flashup.h"
#include "cinema/serialsv.h"
#include "tests/cinema/fakelink.h"

namespace {

using namespace flashbtn;

// Checks the upgrade's dialogue page by page together with the exact order of operations sent to
// the module. ScriptedModule answers by operation number and FakeFlashUi presses scripted buttons,
// while both record what happened. In these scripts operation 3 probes, 5 writes the Flash, and 6,
// 7 and 8 begin, poll and end a cold start. A run goes from the probe to the warning and the
// write, with a cold start in between when the module does not respond properly. Comparing the
// operations shows not just what was sent but also what was left out.
struct Shown {
    std::string text;
    unsigned buttons;
};

class FakeFlashUi : public FlashUpgradeUi {
public:
    void SetText(const std::string &text) override { current = text; }
    void SetButtons(unsigned mask) override {
        // A page is recorded when its buttons are set, together with the text current at that
        // moment. The text therefore has to be set first, and a text without a following
        // SetButtons does not appear in the list.
        shown.push_back({current, mask});
        buttons = mask;
    }
    unsigned WaitForButton() override {
        EXPECT_FALSE(presses.empty()) << "waiting at: " << current;
        // The missing press has already been reported as a failure. Returning Cancel lets the
        // upgrade finish instead of waiting for good.
        if (presses.empty())
            return kCancel;
        unsigned b = presses.front();
        presses.pop_front();
        // The mask from the latest SetButtons decides what can be pressed, so a script that is out
        // of step with the pages fails here with the page's text.
        EXPECT_TRUE(buttons & b) << "pressed a disabled button at: " << current;
        return b;
    }
    // Counts the looks and gives in after the allowed number. With cancelAfter at 2 the first two
    // looks return false and the third returns true. The large default amounts to no cancel.
    bool CancelPressed() override { return ++cancelLooks > cancelAfter; }
    void PausePoll() override { ++pauses; }
    void Beep() override { ++beeps; }
    void Repaint() override {}
    bool ChoosePort(std::string *portName) override {
        ++portDialogs;
        // An empty choice plays the user closing the port dialog, and the caller's name is left as
        // it was.
        if (chosenPort.empty())
            return false;
        *portName = chosenPort;
        return true;
    }

    std::string current;
    unsigned buttons = 0;
    std::vector<Shown> shown;
    std::deque<unsigned> presses;
    int cancelLooks = 0, cancelAfter = 1 << 30, pauses = 0, beeps = 0, portDialogs = 0;
    std::string chosenPort;
};

// Device 1 answers by operation; a list of answers is used in turn, its last one repeating.
class ScriptedModule {
public:
    ScriptedModule() {
        // The callback holds a pointer to this object, so the object must stay where it was built
        // and not be copied or moved.
        link.devctl = [this](const FakeCall &c) -> FakeReply {
            std::deque<FakeReply> &q = replies[c.op];
            // An operation the test did not script fails with code 43, so an unplanned call does
            // not pass for a success.
            if (q.empty())
                return {43, {}};
            FakeReply r = q.front();
            if (q.size() > 1)
                q.pop_front();
            return r;
        };
    }
    // Makes replies that succeed as calls and carry a four-byte status. They are appended to what
    // is already queued. Failed calls and short replies have to be put into the map directly.
    void Answer(uint32_t op, std::vector<uint32_t> statuses) {
        for (uint32_t s : statuses)
            replies[op].push_back({0, Word(s)});
    }
    std::vector<uint32_t> Ops() const {
        std::vector<uint32_t> ops;
        for (const FakeCall &c : link.calls)
            ops.push_back(c.op);
        return ops;
    }

    FakeLink link;
    std::map<uint32_t, std::deque<FakeReply>> replies;
};

const char kWarning[] =
    "Warning: you are about to program the flash memory inside the processor. This will result "
    "in the loss of any data stored there. If you have not saved your data to disk, please press "
    "Cancel now, otherwise press Continue.";
const char kPatience[] = "Programming the flash, please be patient. This should take about 30 seconds.";
const char kSuccess[] = "The Flash has been programmed successfully! Please press Cancel to close this dialog.";
const char kColdStartText[] =
    "Please turn the unit off for five seconds and then turn it back on. If nothing happens "
    "within about 30 seconds, please press Cancel.";

TEST(FlashUpgrade, ModuleRunningFromFlashIsWrittenAfterTheWarning) {
    ScriptedModule m;
    m.Answer(3, {1});
    m.Answer(5, {1});
    FakeFlashUi ui;
    // One press for each page that waits: the probe result, the warning and the success page. The
    // page shown during the write has no buttons and takes none.
    ui.presses = {kContinue, kContinue, kCancel};
    EXPECT_TRUE(RunFlashUpgrade(&m.link, ui, "COM2"));
    EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3, 5}));
    // The port name is sent with its terminating zero, five bytes for COM2.
    EXPECT_EQ(m.link.calls[1].in, std::vector<uint8_t>({'C', 'O', 'M', '2', 0}));
    EXPECT_EQ(m.link.calls[1].cursorDepth, 1);  // the hourglass while writing
    ASSERT_EQ(ui.shown.size(), 4u);
    EXPECT_EQ(ui.shown[0].text, "The processor on COM2 is currently running from Flash. Please press Continue.");
    EXPECT_EQ(ui.shown[0].buttons, kCancel | kContinue);
    EXPECT_EQ(ui.shown[1].text, kWarning);
    EXPECT_EQ(ui.shown[1].buttons, kCancel | kContinue);
    EXPECT_EQ(ui.shown[2].text, kPatience);
    // An empty mask means that the write cannot be interrupted from the dialog.
    EXPECT_EQ(ui.shown[2].buttons, 0u);
    EXPECT_EQ(ui.shown[3].text, kSuccess);
    EXPECT_EQ(ui.shown[3].buttons, kCancel);
    EXPECT_EQ(ui.beeps, 1);
}

TEST(FlashUpgrade, ModuleThatTimesOutIsColdStartedThenWritten) {
    ScriptedModule m;
    m.Answer(3, {5});
    m.Answer(6, {1});
    // Status 8 means the module is not up yet and 7 means it has started. The three answers give
    // three polls with a pause after each of the first two.
    m.Answer(7, {8, 8, 7});
    m.Answer(8, {1});
    m.Answer(5, {1});
    FakeFlashUi ui;
    // Retry starts the cold start. When that succeeds the upgrade goes straight to the warning,
    // without another probe or a page about the running module, so a single Continue is enough.
    ui.presses = {kRetry, kContinue, kCancel};
    EXPECT_TRUE(RunFlashUpgrade(&m.link, ui, "COM1"));
    EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3, 6, 7, 7, 7, 8, 5}));
    EXPECT_EQ(ui.shown[0].text,
              "Timed-out while trying to communicate with the processor on COM1. Please press Retry "
              "to attempt a cold start of the processor.");
    EXPECT_EQ(ui.shown[0].buttons, kCancel | kRetry);
    EXPECT_EQ(ui.shown[1].text, kColdStartText);
    EXPECT_EQ(ui.shown[1].buttons, kCancel);
    EXPECT_EQ(ui.pauses, 2);  // between polls, never spinning
}

TEST(FlashUpgrade, CancelDuringTheColdStartStillEndsIt) {
    ScriptedModule m;
    m.Answer(3, {14});
    m.Answer(6, {1});
    // The last answer repeats, so the module stays silent for as long as it is polled, and just
    // the cancel can end the wait.
    m.Answer(7, {8});
    m.Answer(8, {1});
    FakeFlashUi ui;
    ui.presses = {kRetry};
    // The looks after the first and second poll find nothing and the one after the third finds the
    // cancel. That makes three polls, followed by operation 8, which has to be sent even though
    // the user gave up.
    ui.cancelAfter = 2;
    EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, "COM1"));
    EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3, 6, 7, 7, 7, 8}));
    EXPECT_EQ(ui.shown[0].text,
              "A problem has been detected with the processor on COM1. Please press Retry to attempt "
              "a cold start of the processor.");
}

TEST(FlashUpgrade, AWriteThatTimesOutOffersRetryAndASecondRoundCanSucceed) {
    ScriptedModule m;
    m.Answer(3, {3});
    m.Answer(6, {1});
    m.Answer(7, {7});
    m.Answer(8, {1});
    // The first write times out and the second succeeds. In between, the cold start needs a single
    // poll because operation 7 reports the start at once.
    m.Answer(5, {5, 1});
    FakeFlashUi ui;
    // The first two presses pass the ROM page and the warning. Retry answers the timeout, Continue
    // accepts the warning shown again after the cold start, and Cancel closes the success page.
    ui.presses = {kContinue, kContinue, kRetry, kContinue, kCancel};
    EXPECT_TRUE(RunFlashUpgrade(&m.link, ui, "COM3"));
    EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3, 5, 6, 7, 8, 5}));
    EXPECT_EQ(ui.shown[0].text, "The processor on COM3 is currently running from ROM. Please press Continue.");
    EXPECT_EQ(ui.shown[3].text,
              "The communication port timed out. Please press Retry to attempt a cold start of the processor.");
    EXPECT_EQ(ui.shown[3].buttons, kCancel | kRetry);
    EXPECT_EQ(ui.shown.back().text, kSuccess);
}

TEST(FlashUpgrade, OutcomesOfTheWriteThatLeaveOnlyCancel) {
    // Status values of the write that a cold start is not offered for. Status 12 has no message of
    // its own and falls back to the internal error.
    const struct {
        uint32_t status;
        const char *text;
    } cases[] = {
        {2, "The communications port is quite unexpectedly not available."},
        {4, "The version of ROM in the processor cannot be programmed by this software."},
        {9, "The upgrade procedure has failed."},
        {12, "The following unexpected error occured: internal error"},
    };
    for (const auto &c : cases) {
        ScriptedModule m;
        m.Answer(3, {1});
        m.Answer(5, {c.status});
        FakeFlashUi ui;
        ui.presses = {kContinue, kContinue, kCancel};
        EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, "COM1")) << c.status;
        EXPECT_EQ(ui.shown.back().text, c.text);
        EXPECT_EQ(ui.shown.back().buttons, kCancel);
        // The last press was used, so the error page did wait for Cancel before the run returned.
        EXPECT_TRUE(ui.presses.empty());
    }
}

TEST(FlashUpgrade, ProbeAnswersThatEndTheRun) {
    // Statuses 2, 4 and 6 have their own messages. An unexpected status and a reply of two bytes
    // instead of four both become the internal error. Code 16 is a failed call, whose own reason
    // is shown in place of a status.
    const struct {
        FakeReply probe;
        const char *text;
    } cases[] = {
        {{0, Word(2)}, "The serial port COM1 is not available, does not exist or is in use by another application."},
        {{0, Word(4)}, "The processor on COM1 cannot be configured due to a ROM version mismatch."},
        {{0, Word(6)}, "An unexpected error occured while attempting to communicate with the processor on COM1."},
        {{0, Word(7)}, "The following unexpected error occured: internal error"},
        {{0, {1, 0}}, "The following unexpected error occured: internal error"},
        {{16, {}}, "The following unexpected error occured: SoundEngine not responding"},
    };
    for (const auto &c : cases) {
        ScriptedModule m;
        // Put in directly because the table also holds a short reply and a failed call, which
        // Answer cannot make.
        m.replies[3].push_back(c.probe);
        FakeFlashUi ui;
        ui.presses = {kCancel};
        EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, "COM1")) << c.text;
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, c.text);
        EXPECT_EQ(ui.shown[0].buttons, kCancel);
        EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3}));
    }
}

TEST(FlashUpgrade, CancelAtTheWarningWritesNothing) {
    ScriptedModule m;
    m.Answer(3, {1});
    FakeFlashUi ui;
    ui.presses = {kContinue, kCancel};
    EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, "COM1"));
    // The probe is the sole operation, so nothing in the module has changed when the user backs
    // out at the warning.
    EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3}));
}

TEST(FlashUpgrade, ColdStartFailures) {
    // The begin refused by the module, answered short, or failed as a call: a call error
    // names itself, as it does at every other stage.
    const struct {
        // A short reply counts here as a failed cold start, while the same reply to the probe is
        // reported as an internal error.
        FakeReply begin;
        const char *text;
    } begins[] = {
        {{0, Word(5)}, "The cold start operation failed unexpectedly."},
        {{0, {1, 0}}, "The cold start operation failed unexpectedly."},
        {{16, {}}, "The following unexpected error occured: SoundEngine not responding"},
        {{4, {}}, "The following unexpected error occured: internal error"},
    };
    for (const auto &c : begins) {
        ScriptedModule m;
        m.Answer(3, {5});
        m.replies[6].push_back(c.begin);
        FakeFlashUi ui;
        ui.presses = {kRetry, kCancel};
        EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, "COM1"));
        EXPECT_EQ(ui.shown.back().text, c.text);
        // A cold start that did not begin is not ended either: neither the poll nor operation 8
        // follows.
        EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3, 6}));
    }
    {
        ScriptedModule m;  // the server goes while polling: the cold start is ended first
        m.Answer(3, {5});
        m.Answer(6, {1});
        // The first poll finds the module still silent and the second fails as a call. Operation 8
        // is sent even so, and the failure shown is that of the poll, not of the ending call.
        m.replies[7] = {{0, Word(8)}, {16, {}}};
        m.Answer(8, {1});
        FakeFlashUi ui;
        ui.presses = {kRetry, kCancel};
        EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, "COM1"));
        EXPECT_EQ(ui.shown.back().text, "The following unexpected error occured: SoundEngine not responding");
        EXPECT_EQ(m.Ops(), std::vector<uint32_t>({3, 6, 7, 7, 8}));
    }
}

TEST(FlashUpgrade, WithoutAPortTheStoredOneThenTheDialog) {
    // The stored port outlasts a single run, so the blocks below depend on their order: the first
    // uses COM4, and the later two need it cleared.
    WriteProcessorPort("COM4");
    {
        ScriptedModule m;
        m.Answer(3, {2});
        FakeFlashUi ui;
        ui.presses = {kCancel};
        RunFlashUpgrade(&m.link, ui, "");
        EXPECT_EQ(ui.portDialogs, 0);
        // The length is given explicitly because the expected bytes include the terminating zero,
        // at which a plain string literal would end.
        EXPECT_EQ(std::string(m.link.calls.at(0).in.begin(), m.link.calls.at(0).in.end()), std::string("COM4\0", 5));
    }
    // An empty stored name counts as no port, so the next two runs have to ask the user.
    WriteProcessorPort("");
    {
        ScriptedModule m;
        FakeFlashUi ui;
        ui.presses = {kCancel};
        // The dialog is asked once and yields no port. The run stops there with a message, before
        // a single call to the module.
        EXPECT_FALSE(RunFlashUpgrade(&m.link, ui, ""));
        EXPECT_EQ(ui.portDialogs, 1);
        EXPECT_EQ(ui.shown.back().text, "No serial port has been specified.");
        EXPECT_TRUE(m.link.calls.empty());
    }
    {
        ScriptedModule m;
        m.Answer(3, {2});
        FakeFlashUi ui;
        // The port picked in the dialog is the one that gets probed, as its name in the resulting
        // message shows.
        ui.chosenPort = "COM2";
        ui.presses = {kCancel};
        RunFlashUpgrade(&m.link, ui, "");
        EXPECT_EQ(ui.shown.back().text,
                  "The serial port COM2 is not available, does not exist or is in use by another application.");
    }
}

}  // namespace
