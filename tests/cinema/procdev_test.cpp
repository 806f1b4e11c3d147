// The processor's device-control calls over a recording link: the blocks they send, how
// replies and failures come back, the busy wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cinema/procdev.h"
#include "cinema/waitcur_testhooks.h"
#include "fakelink.h"

namespace {

// The tests pass a FakeLink to the calls under test: its devctl handler scripts the answer, and
// its calls vector keeps the requests for checking. Outcome folds success and the two failure
// types into one text, so that a table row can state what it expects. The BusyWait fixture puts a
// recording function in place of the real pause, so waits are counted rather than slept through.
// Those wait hooks are shared by the whole process and have to be put back after each test.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

// Runs a call and answers its outcome as a text: "ok", "code N" or the failure text.
std::string Outcome(const std::function<void()> &f) {
    // Only the two failure types below are turned into text; any other exception leaves here and
    // gtest reports it as a failed test.
    try {
        f();
        return "ok";
    } catch (const Qverror &e) {
        return "code " + std::to_string(e.code);
    } catch (const CinemaFailureText &e) {
        return e.text;
    }
}

// Each row runs one call on a fresh link and compares its first request with the row. The calls of
// device 1 carry a status word in a 4-byte reply; the others name their own reply size or none.
TEST(ProcessorCalls, EachCallSendsItsDeviceOperationAndBlock) {
    // The transfer block is two fields of 260 bytes, the path at 0 and the identity at 260. The
    // zero fill supplies the NUL after each text and the padding behind it.
    std::vector<uint8_t> transfer(520, 0);
    std::string path = "C:\\Cinema\\System\\scn1A.tmp";
    std::copy(path.begin(), path.end(), transfer.begin());
    // Spelled out instead of taken from kSettingsIdentity, so a change to that constant fails the
    // upload and download rows.
    std::string id = "SolvanticSettingsVer1.0";
    std::copy(id.begin(), id.end(), transfer.begin() + 260);
    struct Case {
        const char *what;
        std::function<void(CinemaLink *)> call;
        uint32_t device, op;
        std::vector<uint8_t> in;
        uint32_t outLength;
        bool hourglass;
    } cases[] = {
        {"connect", [](CinemaLink *l) { ProcessorConnect(l, "COM2"); }, 1, 11, Bytes({'C', 'O', 'M', '2', 0}), 4, true},
        {"disconnect", [](CinemaLink *l) { ProcessorDisconnect(l, false); }, 1, 12, {}, 4, true},
        {"upload", [&](CinemaLink *l) { ProcessorUploadSettings(l, path, kSettingsIdentity); }, 1, 10, transfer, 4, true},
        {"download", [&](CinemaLink *l) { ProcessorDownloadFile(l, path, kSettingsIdentity); }, 1, 9, transfer, 4, true},
        {"engage", [](CinemaLink *l) { ProcessorEngage(l); }, 3, 1, {}, 0, true},
        {"disengage", [](CinemaLink *l) { ProcessorDisengage(l, false); }, 3, 2, {}, 0, false},
        {"online", [](CinemaLink *l) { ProcessorOnline(l); }, 3, 3, {}, 0, true},
        {"offline", [](CinemaLink *l) { ProcessorOffline(l, false); }, 3, 4, {}, 0, true},
        {"install code", [](CinemaLink *l) { ProcessorInstallCode(l); }, 3, 5, Word(0), 0, true},
        {"install presets", [](CinemaLink *l) { ProcessorInstallPresets(l); }, 3, 5, Word(1), 0, true},
        {"install bootable", [](CinemaLink *l) { ProcessorInstallBootable(l); }, 3, 6, {}, 0, true},
        {"name", [](CinemaLink *l) { ProcessorGetConfigurationName(l); }, 3, 7, Word(0), 260, true},
        {"configured", [](CinemaLink *l) { ProcessorIsConfigured(l); }, 3, 7, Word(1), 1, true},
        {"configurations", [](CinemaLink *l) { ProcessorConfigurationsMatch(l); }, 3, 7, Word(2), 1, true},
        {"presets", [](CinemaLink *l) { ProcessorPresetsMatch(l); }, 3, 7, Word(3), 1, true},
        {"recreate", [](CinemaLink *l) { ProcessorRecreatePresets(l); }, 2, 4, {}, 0, true},
        {"save preset", [](CinemaLink *l) { ProcessorSavePreset(l, 0, true); }, 2, 1, Bytes({0, 0, 0, 0, 1, 0, 0, 0}), 0, true},
        {"load preset", [](CinemaLink *l) { ProcessorLoadPreset(l, 3, false); }, 2, 2, Bytes({3, 0, 0, 0, 0, 0, 0, 0}), 0, true},
    };
    for (const Case &c : cases) {
        FakeLink link;
        // A call that asks for a 4-byte reply gets status word 1, the "Ok" status. The others get
        // no data, which the queries accept as "no" or as an empty name.
        link.devctl = [](const FakeCall &k) { return FakeReply{0, k.outLength == 4 ? Word(1) : std::vector<uint8_t>{}}; };
        EXPECT_EQ(Outcome([&] { c.call(&link); }), "ok") << c.what;
        // Must be an ASSERT: the next line takes the first element, which an empty list does not
        // have.
        ASSERT_GE(link.calls.size(), 1u) << c.what;
        const FakeCall &k = link.calls[0];
        EXPECT_EQ(k.device, c.device) << c.what;
        EXPECT_EQ(k.op, c.op) << c.what;
        EXPECT_EQ(k.in, c.in) << c.what;
        EXPECT_EQ(k.outLength, c.outLength) << c.what;
        // The depth was recorded while the request was being made, so this shows whether the
        // hourglass was up at that time. Of these rows only disengage goes without it.
        EXPECT_EQ(k.cursorDepth > 0, c.hourglass) << c.what;
        EXPECT_EQ(CinemaWaitCursorDepthForTest(), 0) << c.what;
        // The preset calls then wait out the server: one look at its state.
        EXPECT_EQ(link.calls.size(), c.device == 2 && c.op != 4 ? 2u : 1u) << c.what;
    }
    // ProcessorSync answers true without sending a request.
    FakeLink link;
    EXPECT_TRUE(ProcessorSync(&link));
    EXPECT_TRUE(link.calls.empty());
}

// Failures have two sources. A nonzero code from the link comes out as "code N"; with code 0 the
// status word in the reply decides, and words other than 1 become a text. An empty reply passes
// for connect and disconnect but not for the file transfers. Word 0x101 has 1 in its low byte and
// is still unrecognized, so the whole word is compared. The rows with a null link fail with code
// 19 and never use their reply.
TEST(ProcessorCalls, StatusWordsAndRepliesWithoutData) {
    struct Case {
        std::function<void(CinemaLink *)> call;
        FakeReply reply;
        std::string outcome;
    } cases[] = {
        {[](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, {0, {}}, "ok"},
        {[](CinemaLink *l) { ProcessorDisconnect(l, false); }, {0, {}}, "ok"},
        {[](CinemaLink *l) { ProcessorUploadSettings(l, "x", kSettingsIdentity); }, {0, {}}, "Something unusual"},
        {[](CinemaLink *l) { ProcessorDownloadFile(l, "x", kSettingsIdentity); }, {0, {}}, "Something unusual"},
        {[](CinemaLink *l) { ProcessorUploadSettings(l, "x", kSettingsIdentity); }, {0, Word(13)},
         "The processor does not have a settings file to upload"},
        {[](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, {0, Word(5)}, "Port timeout"},
        {[](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, {0, Word(0)}, "Unrecognized status"},
        {[](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, {0, Word(15)}, "Unrecognized status"},
        {[](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, {0, Word(0x101)}, "Unrecognized status"},
        {[](CinemaLink *l) { ProcessorConnect(l, "COM1"); }, {16, {}}, "code 16"},
        {[](CinemaLink *l) { ProcessorDownloadFile(l, "x", kSettingsIdentity); }, {595, {}}, "code 595"},
        {[](CinemaLink *l) { ProcessorEngage(l); }, {594, {}}, "code 594"},
        {[](CinemaLink *l) { ProcessorInstallCode(l); }, {46, {}}, "code 46"},
        {[](CinemaLink *l) { ProcessorIsConfigured(l); }, {43, {}}, "code 43"},
        {[](CinemaLink *l) { ProcessorGetConfigurationName(l); }, {42, {}}, "code 42"},
        {[](CinemaLink *l) { ProcessorRecreatePresets(l); }, {513, {}}, "code 513"},
        {[](CinemaLink *l) { ProcessorSavePreset(l, 0, true); }, {518, {}}, "code 518"},
        {[](CinemaLink *) { ProcessorOnline(nullptr); }, {}, "code 19"},
        {[](CinemaLink *) { ProcessorConnect(nullptr, "COM1"); }, {}, "code 19"},
    };
    for (const Case &c : cases) {
        FakeLink link;
        link.devctl = [&](const FakeCall &) { return c.reply; };
        EXPECT_EQ(Outcome([&] { c.call(&link); }), c.outcome);
        EXPECT_EQ(CinemaWaitCursorDepthForTest(), 0) << c.outcome;  // put back on the way out
    }
    // Status numbers start at 1, so number s has its text at s - 1: status 5 is texts[4], "Port
    // timeout", as in the table above. The numbers on either side of the range, 0 and 15, are the
    // "Unrecognized status" rows.
    const char *texts[] = {"Ok", "Port not available", "Running from ROM", "ROM version mismatch",
                           "Port timeout", "Something unusual", "Cold-started and ready to upgrade",
                           "Processor not cold-started", "Upgrade command failed",
                           "Port already connected to a processor", "No processor connected",
                           "Host file not found", "The processor does not have a settings file to upload",
                           "Processor failure"};
    for (uint32_t s = 1; s <= 14; ++s)
        EXPECT_STREQ(ProcessorStatusText(s), texts[s - 1]);
}

// With the quiet flag set, a failure that would otherwise be thrown comes back as false.
TEST(ProcessorCalls, QuietFormsAnswerFalseInsteadOfFailing) {
    // One pass fails in the link itself with code 16; the other is delivered well but carries
    // status word 11, "No processor connected".
    for (FakeReply reply : {FakeReply{16, {}}, FakeReply{0, Word(11)}}) {
        FakeLink link;
        // Only disconnect goes to device 1 and reads a status word, so it gets the reply as it
        // stands. Offline and disengage read none and can fail only through a code: 16 in the
        // first pass, 594 in the second.
        link.devctl = [&](const FakeCall &k) { return k.device == 1 ? reply : FakeReply{reply.code ? reply.code : 594, {}}; };
        EXPECT_FALSE(ProcessorDisconnect(&link, true));
        EXPECT_FALSE(ProcessorOffline(&link, true));
        EXPECT_FALSE(ProcessorDisengage(&link, true));
        // All three requests went out, so a quiet failure does not keep the next call from being
        // sent.
        EXPECT_EQ(link.calls.size(), 3u);
    }
    // A null link counts as a failure like the others and answers false here, where the throwing
    // calls give code 19.
    EXPECT_FALSE(ProcessorDisconnect(nullptr, true));
    FakeLink fine;
    fine.devctl = [](const FakeCall &k) { return FakeReply{0, k.outLength ? Word(1) : std::vector<uint8_t>{}}; };
    EXPECT_TRUE(ProcessorDisconnect(&fine, true));
    EXPECT_TRUE(ProcessorOffline(&fine, true));
    EXPECT_TRUE(ProcessorDisengage(&fine, true));
}

TEST(ProcessorCalls, QueryAnswersAndTheNameBlock) {
    FakeLink link;
    // The handler captures this by reference, so each assignment below changes what the next call
    // receives.
    std::vector<uint8_t> reply;
    link.devctl = [&](const FakeCall &) { return FakeReply{0, reply}; };
    EXPECT_FALSE(ProcessorIsConfigured(&link));  // no data reads as no
    reply = {0};
    EXPECT_FALSE(ProcessorPresetsMatch(&link));
    // 7 rather than 1, to show that a nonzero byte other than 1 reads as yes as well.
    reply = {7};
    EXPECT_TRUE(ProcessorConfigurationsMatch(&link));

    std::string full = "C:\\Cinema\\System\\RT450.cfg";
    reply.assign(full.begin(), full.end());
    reply.push_back(0);
    reply.push_back('Z');  // bytes after the NUL mean nothing
    EXPECT_EQ(ProcessorGetConfigurationName(&link), full);
    reply.assign(260, 'A');  // no NUL at all: the text ends with the block
    EXPECT_EQ(ProcessorGetConfigurationName(&link), std::string(260, 'A'));
    // A reply without data gives an empty name, not a failure.
    reply.clear();
    EXPECT_EQ(ProcessorGetConfigurationName(&link), "");
}

// Each text must fit its 260-byte field together with its NUL, so 259 characters is the longest
// accepted. The check comes before the link is used, and a text that is too long gives code 46
// with nothing sent.
TEST(ProcessorCalls, TransferTextsThatDoNotFitAreRefusedUnsent) {
    FakeLink link;
    EXPECT_EQ(Outcome([&] { ProcessorDownloadFile(&link, std::string(260, 'p'), kSettingsIdentity); }), "code 46");
    EXPECT_EQ(Outcome([&] { ProcessorUploadSettings(&link, "x", std::string(300, 'i')); }), "code 46");
    EXPECT_TRUE(link.calls.empty());
    link.devctl = [](const FakeCall &) { return FakeReply{0, Word(1)}; };
    EXPECT_EQ(Outcome([&] { ProcessorDownloadFile(&link, std::string(259, 'p'), kSettingsIdentity); }), "ok");
    // The longest path fills bytes 0 to 258 and leaves byte 259 for the NUL.
    EXPECT_EQ(link.calls[0].in[258], 'p');
    EXPECT_EQ(link.calls[0].in[259], 0);
}

// Replaces the pause between two looks at the server's state by one that returns at once and notes
// its length.
class BusyWait : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook captures this fixture, so it must not outlive the test.
        GetProcessorWaitHooks().pause = [this](uint32_t ms) { paused.push_back(ms); };
    }
    // Assigning fresh hooks resets cancelled as well as pause. A test below sets cancelled to a
    // lambda that refers to a local variable, which is gone by now.
    void TearDown() override { GetProcessorWaitHooks() = ProcessorWaitHooks(); }
    std::vector<uint32_t> paused;
};

TEST_F(BusyWait, ReturnsWhenTheBusyBitClearsAndTakesTheErrorWord) {
    FakeLink link;
    // Three busy looks are each followed by a pause of 100 ms. The fourth look finds the bit clear
    // and is followed by none; its error word 516 is then thrown as the call's failure.
    link.states = {StateHead(true), StateHead(true), StateHead(true), StateHead(false, 516)};
    EXPECT_EQ(Outcome([&] { ProcessorLoadPreset(&link, 0, true); }), "code 516");
    EXPECT_EQ(paused, (std::vector<uint32_t>{100, 100, 100}));
    EXPECT_EQ(link.calls.size(), 5u);  // the load and four looks
    for (size_t i = 1; i < link.calls.size(); ++i)
        EXPECT_EQ(link.calls[i].kind, "state");

    // One busy look, then a clear one without an error word: the call succeeds.
    link.states = {StateHead(true), StateHead(false)};
    EXPECT_EQ(Outcome([&] { ProcessorSavePreset(&link, 0, true); }), "ok");
    link.states = {StateHead(true)};
    // Now the request for the state fails itself. Its code ends the wait at once, although the
    // scripted state still says busy.
    link.stateCode = 16;
    EXPECT_EQ(Outcome([&] { ProcessorWaitWhileBusy(&link); }), "code 16");
}

TEST_F(BusyWait, IsBoundedAndCanBeCancelled) {
    FakeLink link;
    link.states = {StateHead(true)};  // busy for good
    EXPECT_EQ(Outcome([&] { ProcessorWaitWhileBusy(&link); }), "code 66");
    // The pause hook takes no real time, so this exact count shows that the limit is reckoned in
    // pauses and not read from a clock.
    EXPECT_EQ(paused.size(), procdev::kBusyLimitMs / procdev::kBusyPollMs);

    int looks = 0;
    // Asked once per round. Rounds one and two answer false and go on to pause; the third answers
    // true and ends the wait with code 38 before a third pause, hence two pauses for three looks.
    GetProcessorWaitHooks().cancelled = [&] { return ++looks == 3; };
    paused.clear();
    EXPECT_EQ(Outcome([&] { ProcessorWaitWhileBusy(&link); }), "code 38");
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(paused.size(), 2u);
    EXPECT_EQ(CinemaWaitCursorDepthForTest(), 0);
}

TEST(ProcessorCalls, OnLineIsBitSevenOfTheFirstStatusByte) {
    FakeLink link;
    // 0x84 has bit 7 set. 0x7F below has every bit but that one, so no other bit can pass for on
    // line.
    link.statusBytes[0] = 0x84;
    EXPECT_TRUE(ProcessorIsOnline(&link));
    link.statusBytes[0] = 0x7F;
    EXPECT_FALSE(ProcessorIsOnline(&link));
    // A failed status request is thrown with its own code and is not reported as off line.
    link.statusCode = 34;
    EXPECT_EQ(Outcome([&] { ProcessorIsOnline(&link); }), "code 34");
    // Asking for the on-line state puts up no hourglass, unlike most of the device calls.
    EXPECT_EQ(link.calls[0].cursorDepth, 0);
}

}  // namespace
