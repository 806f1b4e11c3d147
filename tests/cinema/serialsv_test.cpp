// The serial port: stored name, probe, the dialog's logic and the port check, over a
// scripted link.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cinema/serialsv.h"
#include "qv/profile.h"
#include "tests/cinema/fakelink.h"

namespace {

// What the module on each port answers: port state, probe and module information.
struct PortScript {
    // Status 1 says the port is available. A port that a test does not mention gets these
    // defaults.
    FakeReply state{0, Word(1)};
    // Status 5, a timeout: the port exists but no processor answers on it.
    FakeReply probe{0, Word(5)};
    // 13 bytes: the first two give ROM version 1.3, the next two Flash version 2.1, and the last,
    // at index 12, is the self-test code, with 0 for passed.
    FakeReply info{0, {1, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
};

std::string PortOf(const FakeCall &c) {
    // The request holds the port name with its NUL, which is dropped here. The test for empty
    // keeps end() - 1 from stepping before the start.
    return c.in.empty() ? std::string() : std::string(c.in.begin(), c.in.end() - 1);
}

// Answers device 1 from a table of ports. The handler captures this object, so it must stay where
// it was built and not be copied.
class ScriptedPorts {
public:
    ScriptedPorts() {
        link.devctl = [this](const FakeCall &c) -> FakeReply {
            if (c.device != 1)
                return {43, {}};
            // Handled before last is set, because the information request is answered for the port
            // named by the latest state or probe request.
            if (c.op == 4)
                return ports[last].info;
            last = PortOf(c);
            // Indexing the map creates missing entries, so an unlisted port acts as available
            // without a processor.
            if (c.op == 1)
                return ports[last].state;
            if (c.op == 3)
                return ports[last].probe;
            return {43, {}};
        };
    }
    // The operation numbers in the order sent, to show how far a probe went.
    std::vector<uint32_t> Ops() const {
        std::vector<uint32_t> ops;
        for (const FakeCall &c : link.calls)
            ops.push_back(c.op);
        return ops;
    }

    FakeLink link;
    std::map<std::string, PortScript> ports;
    std::string last;
};

// The prefix must be all capitals or all small letters, and exactly one digit from 1 to 4 must
// follow. COM21 and COM2x therefore give 0 and are not cut down to port 2.
TEST(SerialPortName, ParsedOnlyAfterComOrComInLowerCaseAndWithinTheDialogsPorts) {
    const struct {
        const char *name;
        int n;
    } cases[] = {
        {"COM2", 2}, {"com2", 2}, {"COM1", 1}, {"COM4", 4}, {"Com2", 0}, {"COM", 0}, {"", 0},
        {"COM0", 0}, {"COM5", 0}, {"COM11", 0}, {"COM21", 0}, {"COM2x", 0}, {"LPT1", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParsePortNumber(c.name), c.n) << c.name;
    EXPECT_EQ(FormatPortName(3), "COM3");
}

TEST(SerialPortName, StoredInTheZelkSection) {
    WriteProcessorPort("COM3");
    char raw[32] = {};
    // Reads the entry directly as well, to pin the section and key names; a round trip through the
    // two functions would not notice a change to both.
    ReadSharedIniString("ZELK", "zelk1port", "", raw, sizeof raw);
    EXPECT_STREQ(raw, "COM3");
    EXPECT_EQ(ReadProcessorPort(), "COM3");
    WriteProcessorPort("");
    EXPECT_EQ(ReadProcessorPort(), "");
}

// A port is examined in up to three steps: its state, the probe, then the module information. Rows
// with deep false stop after the state, unless the state is 10, a port already connected to a
// processor, which is probed anyway.
TEST(SerialPortProbe, StatesAndTextsOfWhatAnswers) {
    // The default module information, except that the self-test code in the last byte is 3.
    const std::vector<uint8_t> post3 = {1, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3};
    const struct {
        const char *what;
        FakeReply state, probe;
        std::vector<uint8_t> info;
        bool deep;
        // The result is a set of bits. The passed and failed self tests, 0x1B and 0x13, differ
        // only in 0x08; the ROM row, 0x2B, has 0x20 where the Flash row has 0x10. It is 0 when the
        // port cannot be used or a reply is too short.
        uint32_t expected;
        const char *text;
    } cases[] = {
        {"flash", {0, Word(1)}, {0, Word(1)}, {}, true, 0x1B,
         "Processor found. Flash version 2.1. ROM version 1.3. Self test passed."},
        {"shallow", {0, Word(1)}, {0, Word(1)}, {}, false, 0x01, "Available."},
        {"held by the server, shallow", {0, Word(10)}, {0, Word(1)}, {}, false, 0x1B,
         "Processor found. Flash version 2.1. ROM version 1.3. Self test passed."},
        {"no processor", {0, Word(1)}, {0, Word(5)}, {}, true, 0x01, "No response."},
        {"rom", {0, Word(1)}, {0, Word(3)}, {}, true, 0x2B,
         "Processor unconfigured. ROM version 1.3. Self test passed."},
        {"post", {0, Word(1)}, {0, Word(1)}, post3, true, 0x13,
         "Processor found. Flash version 2.1. ROM version 1.3. Self test failure code 3."},
        {"rom mismatch", {0, Word(1)}, {0, Word(4)}, {}, true, 0x07, "ROM version mismatch."},
        {"failure", {0, Word(1)}, {0, Word(14)}, {}, true, 0x01, "General processor failure"},
        {"probe port gone", {0, Word(1)}, {0, Word(2)}, {}, true, 0, "The com port is not available."},
        {"probe unexpected", {0, Word(1)}, {0, Word(6)}, {}, true, 0, "Unexpected error."},
        {"probe unknown", {0, Word(1)}, {0, Word(9)}, {}, true, 0, "Unexpected state."},
        {"not available", {0, Word(2)}, {}, {}, true, 0, "Not available."},
        {"state 7", {0, Word(7)}, {}, {}, true, 0, "Unexpected state."},
        {"short state", {0, {1, 0}}, {}, {}, true, 0, "internal error"},
        {"short info", {0, Word(1)}, {0, Word(1)}, {1, 3, 2, 1}, true, 0, "internal error"},
        {"server gone", {16, {}}, {}, {}, true, 0, "SoundEngine not responding"},
    };
    for (const auto &c : cases) {
        ScriptedPorts s;
        s.ports["COM2"].state = c.state;
        s.ports["COM2"].probe = c.probe;
        // An empty list keeps the default information; the short reply has to be given explicitly.
        if (!c.info.empty())
            s.ports["COM2"].info.out = c.info;
        std::string text;
        EXPECT_EQ(ProbeSerialPort(&s.link, 2, &text, c.deep), c.expected) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        ASSERT_FALSE(s.link.calls.empty());
        EXPECT_EQ(s.link.calls[0].in, std::vector<uint8_t>({'C', 'O', 'M', '2', 0})) << c.what;
        EXPECT_EQ(s.link.calls[0].cursorDepth, 1) << c.what;
    }
}

TEST(SerialPortProbe, AskedNoFurtherThanNeeded) {
    ScriptedPorts s;
    s.ports["COM1"].state = {0, Word(1)};
    std::string text;
    // Not deep, and the state is a plain "available", so the probe is not sent.
    ProbeSerialPort(&s.link, 1, &text, false);
    EXPECT_EQ(s.Ops(), std::vector<uint32_t>({1}));
    s.link.calls.clear();
    s.ports["COM1"].probe = {0, Word(4)};
    ProbeSerialPort(&s.link, 1, &text, true);
    EXPECT_EQ(s.Ops(), std::vector<uint32_t>({1, 3}));  // no versions after a ROM mismatch
    // Without a link the result is 0 and the text says why; nothing is thrown.
    EXPECT_EQ(ProbeSerialPort(nullptr, 1, &text, true), 0u);
    EXPECT_EQ(text, "remote interface disabled");
}

// Stands in for the dialog window: it records what the logic asks of it and gives the answers a
// test has set.
class FakeDialog : public SerialPortDialogUi {
public:
    void CheckPort(int n, bool checked) override {
        // Works like radio buttons: checking port n clears the other three, while unchecking
        // touches n alone.
        for (int i = 1; i <= 4; ++i)
            if (checked)
                this->checked[i] = i == n;
        if (!checked)
            this->checked[n] = false;
    }
    // Reading a port that was never set adds it to the map as false.
    bool IsPortChecked(int n) override { return checked[n]; }
    void SetPortText(int n, const std::string &text) override { texts[n] = text; }
    void EnablePort(int n, bool enable) override { enabled[n] = enable; }
    bool AskYesNo(const std::string &text, const std::string &title) override {
        questions.push_back(title);
        questionTexts.push_back(text);
        return answer;
    }
    void RunFlashUpgrade(const std::string &portName) override {
        flashed.push_back(portName);
        // Lets a test change what the module answers, as a finished Flash upgrade would.
        if (onFlash)
            onFlash();
    }
    void RefusePort() override { ++refusals; }
    void EndOk() override { ended = true; }

    std::map<int, bool> checked;
    std::map<int, std::string> texts;
    // All ports start enabled, so a disabled one was disabled by the logic.
    std::map<int, bool> enabled{{1, true}, {2, true}, {3, true}, {4, true}};
    std::vector<std::string> questions, questionTexts, flashed;
    std::function<void()> onFlash;
    bool answer = true;
    int refusals = 0;
    bool ended = false;
};

// COM1 and COM2 keep the default script, COM3 is not available and COM4 is held by the server.
// Setup probes without depth, fills in the texts and leaves the caller's string alone.
TEST(SerialPortDialogLogic, SetupChecksTheCallersPortAndDisablesPortsThatDoNotExist) {
    ScriptedPorts s;
    s.ports["COM3"].state = {0, Word(2)};
    s.ports["COM4"].state = {0, Word(10)};
    s.ports["COM4"].probe = {0, Word(1)};
    FakeDialog ui;
    std::string port = "com2";
    SerialPortDialogLogic logic(&s.link, ui, &port, false);
    logic.Setup();
    EXPECT_TRUE(ui.checked[2]);
    EXPECT_EQ(ui.texts[1], "Available.");
    EXPECT_EQ(ui.texts[3], "Not available.");
    EXPECT_FALSE(ui.enabled[3]);
    EXPECT_TRUE(ui.enabled[1]);
    // A port the server already holds is probed in depth even here.
    EXPECT_EQ(ui.texts[4], "Processor found. Flash version 2.1. ROM version 1.3. Self test passed.");
    EXPECT_EQ(logic.state(4), 0x1Bu);
    EXPECT_EQ(port, "com2");

    // A stored number outside the dialog's ports checks nothing.
    FakeDialog other;
    std::string far = "COM11";
    SerialPortDialogLogic(&s.link, other, &far, false).Setup();
    // Holds both when the logic left the checks untouched and when it cleared them one by one.
    EXPECT_TRUE(other.checked.empty() || !other.checked[1]);
    for (auto &c : other.checked)
        EXPECT_FALSE(c.second);
}

TEST(SerialPortDialogLogic, TestOffersTheFlashForARomModuleAndProbesAgainAfterIt) {
    ScriptedPorts s;
    s.ports["COM1"].probe = {0, Word(3)};
    FakeDialog ui;
    std::string port;
    SerialPortDialogLogic logic(&s.link, ui, &port, false);
    // Declining leaves the module as it is: the test of the port fails and no upgrade is run.
    ui.answer = false;
    EXPECT_FALSE(logic.TestPort(1));
    EXPECT_EQ(ui.questions, std::vector<std::string>({"Program Flash?"}));
    EXPECT_EQ(ui.questionTexts[0],
              "The cinema processor on COM1 needs to have its Flash memory programmed before it can "
              "be used. Would you like to program the Flash now?");
    EXPECT_TRUE(ui.flashed.empty());

    ui.answer = true;
    // The upgrade changes the probe answer from 3 to 1. TestPort can only succeed by probing again
    // afterwards, and it then checks the port and shows the new text.
    ui.onFlash = [&] { s.ports["COM1"].probe = {0, Word(1)}; };
    EXPECT_TRUE(logic.TestPort(1));
    EXPECT_EQ(ui.flashed, std::vector<std::string>({"COM1"}));
    EXPECT_TRUE(ui.checked[1]);
    EXPECT_EQ(ui.texts[1], "Processor found. Flash version 2.1. ROM version 1.3. Self test passed.");
}

TEST(SerialPortDialogLogic, TestOffersReprogrammingAfterAPostFailure) {
    ScriptedPorts s;
    s.ports["COM2"].probe = {0, Word(1)};
    // Byte 12 is the self-test code, so the processor is found but reports failure 3.
    s.ports["COM2"].info.out[12] = 3;
    FakeDialog ui;
    std::string port;
    SerialPortDialogLogic logic(&s.link, ui, &port, false);
    ui.answer = false;
    EXPECT_FALSE(logic.TestPort(2));
    EXPECT_EQ(ui.questions, std::vector<std::string>({"Reprogram Flash?"}));
    EXPECT_NE(ui.questionTexts[0].find("The cinema processor on COM2 is reporting a power-on-self-test "
                                       "(POST) failure."),
              std::string::npos);
    EXPECT_FALSE(ui.checked[2]);
}

TEST(SerialPortDialogLogic, OkTestsTheCheckedPortOrRefusesIt) {
    ScriptedPorts s;
    s.ports["COM2"].probe = {0, Word(1)};
    FakeDialog ui;
    std::string port = "COM1";
    SerialPortDialogLogic logic(&s.link, ui, &port, false);
    logic.Ok();  // nothing checked: nothing happens
    EXPECT_FALSE(ui.ended);
    EXPECT_EQ(ui.refusals, 0);

    ui.CheckPort(1, true);  // no processor there
    logic.Ok();
    EXPECT_EQ(ui.refusals, 1);
    EXPECT_FALSE(ui.ended);
    EXPECT_EQ(ui.texts[1], "No response.");
    // A refused port does not reach the caller's string; it is written only when the dialog ends
    // with OK.
    EXPECT_EQ(port, "COM1");

    ui.CheckPort(2, true);
    logic.Ok();
    EXPECT_TRUE(ui.ended);
    EXPECT_EQ(port, "COM2");
}

// The last constructor argument turns testing off, so the checked port is accepted even though the
// script has no processor on it.
TEST(SerialPortDialogLogic, WithNoTestOkAcceptsWithoutAProbe) {
    ScriptedPorts s;
    FakeDialog ui;
    std::string port;
    SerialPortDialogLogic logic(&s.link, ui, &port, true);
    ui.CheckPort(3, true);
    logic.Ok();
    EXPECT_TRUE(ui.ended);
    EXPECT_EQ(port, "COM3");
    EXPECT_TRUE(s.link.calls.empty());
}

TEST(SerialPortCheck, AUsableStoredPortIsKeptWithoutTheDialog) {
    ScriptedPorts s;
    s.ports["COM2"].probe = {0, Word(1)};
    int dialogs = 0;
    std::string port = "COM2";
    EXPECT_TRUE(CheckProcessorPortWith(&s.link, &port, [&](std::string *) { return ++dialogs, false; }));
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(port, "COM2");
}

TEST(SerialPortCheck, OtherwiseTheDialogUntilAUsablePortOrCancel) {
    ScriptedPorts s;
    s.ports["COM2"].probe = {0, Word(1)};
    std::vector<std::string> shown;
    // The stored port has no processor, a first choice neither; the second is usable.
    std::vector<std::string> choices = {"COM3", "COM2"};
    std::string port = "COM1";
    // The dialog opens with the current name and may replace it. COM1 has no processor, so it
    // opens and chooses COM3; that has none either, so it opens again with COM3 and chooses COM2,
    // which passes.
    EXPECT_TRUE(CheckProcessorPortWith(&s.link, &port, [&](std::string *p) {
        shown.push_back(*p);
        *p = choices[shown.size() - 1];
        return true;
    }));
    EXPECT_EQ(shown, std::vector<std::string>({"COM1", "COM3"}));
    EXPECT_EQ(port, "COM2");

    // An empty name, a port out of range and a port without a processor each open the dialog once.
    // Cancelling ends the check with false and leaves the stored name unchanged.
    for (const char *stored : {"", "COM7", "COM1"}) {
        std::string p = stored;
        int dialogs = 0;
        EXPECT_FALSE(CheckProcessorPortWith(&s.link, &p, [&](std::string *) { return ++dialogs, false; }));
        EXPECT_EQ(dialogs, 1) << stored;
        EXPECT_EQ(p, stored);
    }
}

}  // namespace
