// The serial port probe and the Flash upgrade against the stand-in server's simulated module.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "cinema/cinlink.h"
#include "cinema/flashup.h"
#include "cinema/procdev.h"
#include "cinema/serialsv.h"
#include "tests/qvdpu/simharness.h"

namespace {

using namespace flashbtn;

// Runs the port probe and the Flash upgrade against a simulated module, whose behaviour is chosen
// with switches. Module parses the switches, starts the harness and connects a client link, and
// PressingUi supplies the button presses in place of a user. The tests probe before and after an
// upgrade, so that the result is confirmed by the module and not just by the last text on screen.
struct Module {
    explicit Module(std::vector<std::string> switches) {
        SimOptions o;
        ParseSimArguments(switches, &o);
        EXPECT_TRUE(o.problems.empty());
        h = std::make_unique<SimHarness>(o);
        client = h->Client();
        link = std::make_unique<ClientCinemaLink>(client.get());
    }
    std::string Probe(int n, uint32_t *state) {
        std::string text;
        *state = ProbeSerialPort(link.get(), n, &text, true);
        return text;
    }
    // Members are destroyed in reverse order: the link goes before the client it points to, and
    // the client before the harness that supplied it.
    std::unique_ptr<SimHarness> h;
    std::unique_ptr<QvdpuRIFCB> client;
    std::unique_ptr<ClientCinemaLink> link;
};

// Presses the buttons in turn and remembers the last text.
class PressingUi : public FlashUpgradeUi {
public:
    void SetText(const std::string &text) override { last = text; }
    void SetButtons(unsigned) override {}
    unsigned WaitForButton() override {
        // An exhausted script answers Cancel, so an unexpected extra page ends the run instead of
        // hanging the test.
        if (presses.empty())
            return kCancel;
        unsigned b = presses.front();
        presses.pop_front();
        return b;
    }
    bool CancelPressed() override { return false; }
    void PausePoll() override { ++polls; }
    void Beep() override {}
    void Repaint() override {}
    bool ChoosePort(std::string *) override { return false; }
    std::deque<unsigned> presses;
    std::string last;
    int polls = 0;
};

TEST(SimulatedModule, OnlyTheModulesPortHasAProcessor) {
    Module m({"-rt450=port:3"});
    uint32_t state = 0;
    EXPECT_EQ(m.Probe(1, &state), "No response.");
    EXPECT_EQ(state, 0x01u);
    EXPECT_EQ(m.Probe(3, &state), "Processor found. Flash version 2.1. ROM version 1.3. Self test passed.");
    EXPECT_TRUE(IsPortUsable(state));
    std::string port = "COM1";
    // COM1 has no processor, so the chooser is asked. Its comma expression stores COM3 and then
    // returns true, which means a port was picked.
    EXPECT_TRUE(CheckProcessorPortWith(m.link.get(), &port, [](std::string *p) { return *p = "COM3", true; }));
    EXPECT_EQ(port, "COM3");
}

TEST(SimulatedModule, AHungModuleIsColdStartedAndTakesTheImage) {
    Module m({"-rt450=hung", "-rt450=image:3:0", "-rt450=coldstart:3"});
    uint32_t state = 0;
    EXPECT_EQ(m.Probe(1, &state), "No response.");
    PressingUi ui;
    // Retry starts the cold start, Continue accepts the warning, and Cancel closes the success
    // page.
    ui.presses = {kRetry, kContinue, kCancel};
    EXPECT_TRUE(RunFlashUpgrade(m.link.get(), ui, "COM1"));
    EXPECT_EQ(ui.last, "The Flash has been programmed successfully! Please press Cancel to close this dialog.");
    // Pauses fall between polls, so two of them mean that the third poll ended the wait.
    EXPECT_EQ(ui.polls, 2);
    EXPECT_EQ(m.Probe(1, &state), "Processor found. Flash version 3.0. ROM version 1.3. Self test passed.");
    EXPECT_EQ(m.h->sim.processor().flashWrites(), 1);
}

TEST(SimulatedModule, AWriteThatTimesOutOnceSucceedsAfterASecondColdStart) {
    Module m({"-rt450=rom", "-rt450=program:5:1"});
    uint32_t state = 0;
    EXPECT_EQ(m.Probe(1, &state), "Processor unconfigured. ROM version 1.3. Self test passed.");
    EXPECT_EQ(state, 0x2Bu);
    PressingUi ui;
    // Two Continues lead past the ROM page and the warning to the write that times out. Retry then
    // starts the cold start, the next Continue accepts the warning again, and Cancel closes the
    // last page.
    ui.presses = {kContinue, kContinue, kRetry, kContinue, kCancel};
    EXPECT_TRUE(RunFlashUpgrade(m.link.get(), ui, "COM1"));
    m.Probe(1, &state);
    EXPECT_TRUE(IsPortUsable(state));
}

}  // namespace
