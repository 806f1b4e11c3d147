// The processor-module test console's operations and its connect loop, over a scripted link.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/cinema_ids.h"
#include "shell/options/prefsdlg.h"
#include "tests/cinema/fakelink.h"

namespace {


// Runs console operations over a fake link whose devctl function plays the other side, then checks
// the device, operation number and input block sent, the line returned and the errors shown. Run
// makes a new TestConsoleUi for each call, while the link's call list and the early and errors
// lists go on growing, so calls[1] belongs to the second Run on the same Console. The connect loop
// is tested apart from the link, with a target that counts its connects and hooks that replace
// waiting and display.
struct Console {
    std::string Run(int id) {
        TestConsoleUi ui;
        ui.showStatusNow = [this](const std::string &s) { early.push_back(s); };
        ui.showError = [this](int32_t code) { errors.push_back(code); };
        return RunTestConsoleOperation(&link, id, fields, ui);
    }
    FakeLink link;
    TestConsoleFields fields;
    std::vector<std::string> early;
    std::vector<int32_t> errors;
};

// Callers give the string's length explicitly where the terminating NUL is part of the block; a
// bare literal would stop before it.
std::vector<uint8_t> Bytes(const std::string &s) { return {s.begin(), s.end()}; }

TEST(TestConsole, TransfersSendBothFieldsAndShowTheStatusWord) {
    Console c;
    c.link.devctl = [](const FakeCall &) { return FakeReply{0, Word(12)}; };
    // The 12 comes from the reply's data. The call's own result is 0 here and is not what the line
    // shows.
    EXPECT_EQ(c.Run(IDC_PREFS_FILE_TO_ZELK), "ToZelk stat=12    ");
    ASSERT_EQ(c.link.calls.size(), 1u);
    const FakeCall &call = c.link.calls[0];
    EXPECT_EQ(call.device, 1u);
    EXPECT_EQ(call.op, 9u);
    // Two fields of 260 bytes each: the disk name starts at 0 and the other name at 260, whichever
    // way the transfer goes.
    ASSERT_EQ(call.in.size(), 520u);
    EXPECT_EQ(std::vector<uint8_t>(call.in.begin(), call.in.begin() + 9), Bytes(std::string("DiskFile\0", 9)));
    EXPECT_EQ(std::vector<uint8_t>(call.in.begin() + 260, call.in.begin() + 269), Bytes(std::string("ZelkFile\0", 9)));
    // The dashes are shown at once, ahead of the result line that Run returns.
    EXPECT_EQ(c.early, std::vector<std::string>({"-------"}));
    EXPECT_EQ(call.cursorDepth, 1);

    // A reply without a status word shows the preset 14; a long field keeps its terminator.
    c.link.devctl = [](const FakeCall &) { return FakeReply{}; };
    c.fields.diskFile = std::string(400, 'd');
    EXPECT_EQ(c.Run(IDC_PREFS_FILE_FROM_ZELK), "FromZelk stat=14    ");
    EXPECT_EQ(c.link.calls[1].op, 10u);
    EXPECT_EQ(c.link.calls[1].in[257], 'd');
    // The 400 characters are cut to 258, at 0 to 257, and the NUL follows at 258, inside the first
    // field's 260 bytes.
    EXPECT_EQ(c.link.calls[1].in[258], 0);
    EXPECT_TRUE(c.errors.empty());
}

TEST(TestConsole, FileQueryTellsMissingFromFailed) {
    Console c;
    int32_t code = 627;
    // The reply takes code by reference, so each assignment below changes what the next call
    // returns.
    c.link.devctl = [&](const FakeCall &) { return FakeReply{code, {}}; };
    EXPECT_EQ(c.Run(IDC_PREFS_CHECK_FILE), "File not found    ");
    // Only the name and its NUL are sent, without padding to a fixed field.
    EXPECT_EQ(c.link.calls[0].in, Bytes(std::string("ZelkFile\0", 9)));
    code = 0;
    EXPECT_EQ(c.Run(IDC_PREFS_CHECK_FILE), "File exists       ");
    EXPECT_TRUE(c.errors.empty());
    // 627 is an answer in its own right and raises no error. Any other failure, such as 16, goes
    // to showError and leaves the line empty.
    code = 16;
    EXPECT_EQ(c.Run(IDC_PREFS_CHECK_FILE), "");
    EXPECT_EQ(c.errors, std::vector<int32_t>({16}));
}

TEST(TestConsole, ProcessorLinesShowTheCallsOwnResult) {
    const struct {
        int id;
        uint32_t op;
        std::vector<uint8_t> in;
        // A printf format; the %d is filled with the result code of the call.
        const char *line;
    } cases[] = {
        {IDC_PREFS_ENGAGE, 1, {}, "Engage stat=%d    "},
        {IDC_PREFS_DISENGAGE, 2, {}, "Disengage stat=%d    "},
        {IDC_PREFS_ONLINE, 3, {}, "Online stat=%d    "},
        {IDC_PREFS_OFFLINE, 4, {}, "Offline stat=%d    "},
        {IDC_PREFS_INSTALL_CODE, 5, {0, 0, 0, 0}, "InstallCode stat=%d    "},
        {IDC_PREFS_INSTALL_PRESETS, 5, {1, 0, 0, 0}, "InstallPresets stat=%d    "},
        {IDC_PREFS_INSTALL_PERMANENT, 6, {}, "InstallPerm stat=%d    "},
    };
    for (const auto &k : cases) {
        // A failure is reported twice, in the line and through showError; success gives the line
        // alone.
        for (int32_t code : {0, 16}) {
            // A new Console for each run, so calls[0] and the error list belong to this code only.
            Console c;
            c.link.devctl = [&](const FakeCall &) { return FakeReply{code, {}}; };
            char expected[64];
            std::snprintf(expected, sizeof expected, k.line, code);
            EXPECT_EQ(c.Run(k.id), expected);
            ASSERT_EQ(c.link.calls.size(), 1u);
            EXPECT_EQ(c.link.calls[0].device, 3u);
            EXPECT_EQ(c.link.calls[0].op, k.op);
            EXPECT_EQ(c.link.calls[0].in, k.in);
            EXPECT_EQ(c.errors, code ? std::vector<int32_t>({16}) : std::vector<int32_t>()) << k.line;
        }
    }
}

TEST(TestConsole, ConnectAndDisconnectShowTheStatusWord) {
    Console c;
    c.fields.port = "com3";
    // Different words for the two operations, 5 for operation 11 and 1 otherwise, show that each
    // line reads its own reply.
    c.link.devctl = [](const FakeCall &call) { return FakeReply{0, Word(call.op == 11 ? 5 : 1)}; };
    EXPECT_EQ(c.Run(IDC_PREFS_CONNECT), "Connect stat=5    ");
    EXPECT_EQ(c.link.calls[0].in, Bytes(std::string("com3\0", 5)));
    EXPECT_EQ(c.Run(IDC_PREFS_DISCONNECT), "Disconnect stat=1    ");
    EXPECT_TRUE(c.link.calls[1].in.empty());
    // A link that is not open: the box, and the status word as it was preset.
    c.link.devctl = [](const FakeCall &) { return FakeReply{16, {}}; };
    EXPECT_EQ(c.Run(IDC_PREFS_CONNECT), "Connect stat=14    ");
    EXPECT_EQ(c.errors, std::vector<int32_t>({16}));
}

TEST(TestConsole, QueriesReadTheirAnswerWithinTheirBlock) {
    Console c;
    std::vector<uint8_t> reply(100, 'n');  // a name as long as the block, without its NUL
    c.link.devctl = [&](const FakeCall &call) {
        // The first input byte selects the query: 0 the view name, 1 configured, 2 the
        // configuration match and 3 the preset match.
        if (call.in.at(0) == 0)
            return FakeReply{0, reply};
        // The answer is one signed byte, so 0xFF must read as -1 and not 255. The queries 2 and 3
        // get their own number back.
        return FakeReply{0, {static_cast<uint8_t>(call.in[0] == 1 ? 0xFF : call.in[0])}};
    };
    // The block holds 100 bytes with no NUL, so the name is cut to 99 and the read stays inside
    // the block.
    EXPECT_EQ(c.Run(IDC_PREFS_GET_VIEW_INFO), "view name=" + std::string(99, 'n') + "    ");
    EXPECT_EQ(c.link.calls[0].outLength, 100u);
    EXPECT_EQ(c.Run(IDC_PREFS_GET_CONFIGURED), "Configured=-1    ");
    EXPECT_EQ(c.Run(IDC_PREFS_GET_CONFIG_MATCH), "Config Match=2    ");
    EXPECT_EQ(c.Run(IDC_PREFS_GET_PRESET_MATCH), "Preset Match=3    ");
    EXPECT_EQ(c.link.calls[3].in, std::vector<uint8_t>({3, 0, 0, 0}));

    c.link.devctl = [](const FakeCall &) { return FakeReply{16, {}}; };
    EXPECT_EQ(c.Run(IDC_PREFS_GET_VIEW_INFO), "view name=    ");
    // After a failed query the line shows an empty name or 0, with nothing left over from the
    // earlier replies.
    EXPECT_EQ(c.Run(IDC_PREFS_GET_CONFIGURED), "Configured=0    ");
}

class CountingTarget : public ConnectCycleTarget {
public:
    bool ConnectToProcessor() override {
        log.push_back("connect");
        // Counts down on every call, so connects is the number of connects that succeed: with 2,
        // the third one fails.
        return connects-- > 0;
    }
    bool DisconnectFromProcessor() override {
        log.push_back("disconnect");
        return true;
    }
    int connects = 0;
    std::vector<std::string> log;
};

TEST(TestConsoleConnectLoop, RunsUntilAConnectFailsOrAWaitIsStopped) {
    CountingTarget t;
    t.connects = 2;
    std::vector<std::string> lines;
    std::vector<uint32_t> waits;
    ConnectCycleHooks hooks;
    // The comma records the wait and then returns true, which tells the loop to go on.
    hooks.wait = [&](uint32_t ms) { return waits.push_back(ms), true; };
    hooks.showStatus = [&](const std::string &s) { lines.push_back(s); };
    EXPECT_EQ(RunConnectCycles(t, hooks), 2);
    EXPECT_EQ(lines, std::vector<std::string>({"cycle #1    ", "cycle #2    "}));
    EXPECT_EQ(t.log, std::vector<std::string>({"connect", "disconnect", "connect", "disconnect", "connect"}));
    // One wait follows each successful connect and one each disconnect, so two cycles make four.
    // The failed third connect ends the loop without another.
    EXPECT_EQ(waits, std::vector<uint32_t>(4, 2000u));

    // The dialog going away stops the loop at its next wait.
    CountingTarget forever;
    forever.connects = 1000;
    int allowed = 3;
    hooks.wait = [&](uint32_t) { return allowed-- > 0; };
    lines.clear();
    // Three waits pass and the fourth, after the second disconnect, stops the loop. Both cycles
    // have run their four calls, but the second is not counted because its last wait was cut
    // short.
    EXPECT_EQ(RunConnectCycles(forever, hooks), 1);
    EXPECT_EQ(forever.log.size(), 4u);
}

}  // namespace
