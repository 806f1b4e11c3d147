// The error-word rules of the calls, devctl's own rules, info records, and a round trip of
// every call through the loopback to the server's half.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "rpctest.h"
#include "testserver/testimpl.h"

namespace {

// One call made with the given error word; returns its result as a wide number.
using CallFn = std::function<int64_t(QvdpuClient &, QV_ERROR *)>;

// Sorts the calls by what they return when an error stops them before anything is sent. The rule
// table tags each call with one of these values, EarlyResult turns the tag into a number, and both
// the error-word test and the message-client test compare against it. The tests in between feed
// single scripted replies or oversized arguments to a client, and the loopback tests send the
// calls on to an engine that records the arguments it received.
enum Early { kMinusOne, kZero, kLength, kWord, kNoFlags };

struct RuleCase {
    const char *call;
    CallFn run;
    Early early;
};

// Shared by the value calls of the rule table. The tests fill it with a marker text before each
// call, to see that a refused call leaves it alone.
char g_text[13];
// In and out count of the parameter list calls. Each table entry that uses it sets it again first,
// since a call may change it.
uint32_t g_count;

// The entries pass small valid arguments, so the error word, the pending error or the link is what
// stops the call. devctl is absent because it takes no error word and has tests of its own.
const RuleCase kRules[] = {
    {"prm_setvalue", [](QvdpuClient &c, QV_ERROR *e) { return c.prm_setvalue(1, 2, g_text, e, 0, nullptr); }, kMinusOne},
    {"prm_setstring", [](QvdpuClient &c, QV_ERROR *e) { return c.prm_setstring(1, g_text, e, 0, nullptr); }, kMinusOne},
    {"prm_getvalue", [](QvdpuClient &c, QV_ERROR *e) { return c.prm_getvalue(1, g_text, e); }, kMinusOne},
    {"pcg_create", [](QvdpuClient &c, QV_ERROR *e) { uint32_t s = 0; return c.pcg_create(0, &s, e); }, kZero},
    {"pcg_destroy", [](QvdpuClient &c, QV_ERROR *e) { return c.pcg_destroy(1, e); }, kWord},
    {"pcg_read", [](QvdpuClient &c, QV_ERROR *e) { uint32_t s = 4; uint8_t b[4]; return c.pcg_read(1, 1, b, &s, e); }, kZero},
    {"pcg_invalidate", [](QvdpuClient &c, QV_ERROR *e) { return c.pcg_invalidate(1, e); }, kZero},
    {"pcg_addparms", [](QvdpuClient &c, QV_ERROR *e) { uint32_t id = 1; g_count = 1; return c.pcg_addparms(1, &id, &g_count, e); }, kZero},
    {"pcg_parmsaddall", [](QvdpuClient &c, QV_ERROR *e) { g_count = 10; return c.pcg_parmsaddall(1, 0, &g_count, e); }, kZero},
    {"pcg_removeparms", [](QvdpuClient &c, QV_ERROR *e) { uint32_t id = 1; g_count = 1; return c.pcg_removeparms(1, &id, &g_count, e); }, kZero},
    {"cc_createAlg", [](QvdpuClient &c, QV_ERROR *e) { return c.cc_createAlg(0, 1, "a", nullptr, 0, e); }, kWord},
    {"cc_destroyAlg", [](QvdpuClient &c, QV_ERROR *e) { return c.cc_destroyAlg(0, 1, e); }, kWord},
    {"cc_compile", [](QvdpuClient &c, QV_ERROR *e) { return c.cc_compile(0, "v", e); }, kWord},
    {"cc_decompile", [](QvdpuClient &c, QV_ERROR *e) { return c.cc_decompile(0, e); }, kWord},
    {"cc_start", [](QvdpuClient &c, QV_ERROR *e) { return c.cc_start(0, e); }, kWord},
    {"info_get", [](QvdpuClient &c, QV_ERROR *e) { QvdpuInfoHead h; return c.info_get(0, &h, e); }, kWord},
    {"info_getStatus", [](QvdpuClient &c, QV_ERROR *e) { auto s = c.info_getStatus(e); return int64_t(s[0] | s[1] | s[2]); }, kNoFlags},
    {"dgs_runTest", [](QvdpuClient &c, QV_ERROR *e) { return c.dgs_runTest(1, 0, e); }, kWord},
    {"pst_save", [](QvdpuClient &c, QV_ERROR *e) { return c.pst_save(0, e); }, kWord},
    {"pst_load", [](QvdpuClient &c, QV_ERROR *e) { return c.pst_load(0, e); }, kWord},
    {"tio_logon", [](QvdpuClient &c, QV_ERROR *e) { return c.tio_logon(e); }, kZero},
    {"tio_logoff", [](QvdpuClient &c, QV_ERROR *e) { return c.tio_logoff(1, e); }, kWord},
    {"tio_write", [](QvdpuClient &c, QV_ERROR *e) { return c.tio_write(1, "abc", 77, e); }, kLength},
    {"tio_read", [](QvdpuClient &c, QV_ERROR *e) { char b[4]; return c.tio_read(1, b, 4, e); }, kZero},
    {"tio_putchar", [](QvdpuClient &c, QV_ERROR *e) { return c.tio_putchar(1, 'x', e); }, kZero},
    {"tio_putoutstr", [](QvdpuClient &c, QV_ERROR *e) { return c.tio_putoutstr("x", e); }, kZero},
};

// Gives the number a refused call must return. With an error word of 145, for example, cc_start
// returns 145, prm_getvalue returns -1 and pcg_create returns 0.
int64_t EarlyResult(Early e, QV_ERROR word) {
    switch (e) {
    case kMinusOne: return -1;
    // Matches the length that the tio_write entry of the table passes, so a refused write returns
    // the full length it was given.
    case kLength: return 77;
    case kWord: return word;
    // Covers kZero and kNoFlags. For info_getStatus the table entry ORs the three status bytes
    // together, so 0 means that none of them has a bit set.
    default: return 0;
    }
}

// The three reasons for not making a call: the caller's word already holds an error, the client
// has a pending one, or the link is closed.
enum class Situation { WordSet, PendingError, LinkNotOpen };

TEST(RpcErrorWord, ACallThatIsNotMadeSendsNothingAndGivesItsEarlyResult) {
    const struct {
        Situation situation;
        // A word that was already set stays as it is, while a pending error or a closed link is
        // written into a word that was 0.
        QV_ERROR expectedWord;
    } kSituations[] = {{Situation::WordSet, 145}, {Situation::PendingError, 18}, {Situation::LinkNotOpen, 16}};
    for (const auto &s : kSituations) {
        // Server and client are built anew for every pair of situation and call, so no state
        // passes from one call to the next.
        for (const RuleCase &rc : kRules) {
            SCOPED_TRACE(std::string(rc.call) + " situation " + std::to_string(int(s.situation)));
            ScriptedServer server;
            auto client = server.NewClient();
            QV_ERROR err = 0;
            if (s.situation == Situation::WordSet)
                err = 145;
            if (s.situation == Situation::PendingError)
                client->SetPendingError(18);
            if (s.situation == Situation::LinkNotOpen)
                server.blocks->open = false;
            // Ten bytes with the NUL, which fits the 13 of g_text.
            std::strcpy(g_text, "untouched");
            // The expected word is passed along because the kWord calls return it: 145, 18 or 16
            // depending on the situation.
            EXPECT_EQ(rc.run(*client, &err), EarlyResult(rc.early, s.expectedWord));
            EXPECT_EQ(err, s.expectedWord);
            EXPECT_EQ(server.exchanges, 0);
            EXPECT_STREQ(g_text, "untouched");
        }
    }
    // pcg_parmsaddall sets its count before any check.
    ScriptedServer server;
    auto client = server.NewClient();
    QV_ERROR err = 145;
    uint32_t count = 10;
    client->pcg_parmsaddall(1, 0, &count, &err);
    // The word was already 145, yet the count has changed from 10. A caller therefore can't rely
    // on its count surviving a refused call.
    EXPECT_EQ(count, kParmsAddAllCount);
}

// Passes null for the error word. The call must then start from a clear word of its own, and a
// failure in the reply must not stay in the client.
TEST(RpcErrorWord, ANullWordIsTheCallsOwn) {
    ScriptedServer server;
    server.answer = Hex("91000000 0000");  // status 145
    auto client = server.NewClient();
    // The result is the 0 from the reply, not the -1 of a refused call, because the exchange did
    // take place.
    EXPECT_EQ(client->prm_getvalue(1, nullptr, nullptr), 0);
    EXPECT_EQ(server.exchanges, 1);
    // The failure of the first call is not carried into the next one.
    server.answer = Hex("00000000 0500");
    EXPECT_EQ(client->prm_getvalue(1, nullptr, nullptr), 5);
}

TEST(RpcDevctl, OwnResultRules) {
    ScriptedServer server;
    server.answer = Hex("00000000 00000000 07000000");
    auto client = server.NewClient();
    // One byte more than the limit, so the same buffers serve the largest accepted length and the
    // first refused one.
    std::vector<uint8_t> in(32733, 1), out(32733);
    uint32_t ret = 5;
    // 32732 bytes each way is the most; nothing is sent beyond it.
    EXPECT_EQ(client->devctl(1, 2, 32732, in.data(), 0, nullptr, &ret), 7);
    EXPECT_EQ(server.exchanges, 1);
    // The fixed part is 2 + 4 + 6 x 4 = 30 bytes, then comes the block length of 4 and the data:
    // 32766 bytes in all, one less than the port block holds.
    EXPECT_EQ(server.sent.size(), 30u + 4 + 32732);
    EXPECT_EQ(ret, 0u);  // a returned length of 0 reads no block
    // devctl reports its errors as its result. The input length is checked here, and the output
    // capacity in the next call.
    EXPECT_EQ(client->devctl(1, 2, 32733, in.data(), 0, nullptr, &ret), QVE_DEVICE_BUFFER);
    EXPECT_EQ(client->devctl(1, 2, 0, nullptr, 32733, out.data(), &ret), QVE_DEVICE_BUFFER);
    EXPECT_EQ(client->devctl(1, 2, 0, nullptr, 32732, out.data(), &ret), 7);
    // Only the calls at the limit of 32732 were sent; the two above it added no exchange.
    EXPECT_EQ(server.exchanges, 2);

    server.blocks->open = false;
    // With no error word to fill, a closed link and a pending error also come back as the plain
    // result.
    EXPECT_EQ(client->devctl(1, 2, 0, nullptr, 0, nullptr, nullptr), QVE_NOT_RESPONDING);
    server.blocks->open = true;
    client->SetPendingError(34);
    EXPECT_EQ(client->devctl(1, 2, 0, nullptr, 0, nullptr, nullptr), 34);
    // Still 2, so neither of the last two calls was sent.
    EXPECT_EQ(server.exchanges, 2);
}

// A link whose exchange throws, as a serial port does on a time-out.
class ThrowingLink : public RPClinkBlock {
public:
    // Reports an open link, so a call passes its check and gets as far as Transact.
    int IsOpen() override { return 1; }
    // Throws instead of filling in an error word, which is how the test tells the two ways of
    // failing apart.
    void Transact(RIFCall *, QV_ERROR *) override { QV_THROW(Qverror(QVE_COMM_TIMEOUT)); }

protected:
    // Hands out a buffer of 64 bytes, enough for the requests made here: 30 bytes for devctl
    // without data and 10 for cc_start.
    uint8_t *Block(uint32_t *size) override {
        *size = sizeof block;
        return block;
    }
    uint8_t block[64] = {};
};

// devctl catches what the link throws and throws a new error with the code for no response. Other
// calls let the exception through unchanged, as cc_start shows.
TEST(RpcDevctl, TransportExceptionsBecome16OnlyInDevctl) {
    QvdpuRIFCB client(new ThrowingLink);
    try {
        client.devctl(1, 1, 0, nullptr, 0, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_NOT_RESPONDING);
        // The new error keeps the text of the original one, so the time-out can still be seen in
        // the message.
        EXPECT_NE(e.text.find(GetErrorText(QVE_COMM_TIMEOUT)), std::string::npos) << e.text;
    }
    try {
        client.cc_start(0, nullptr);
        FAIL() << "no exception";
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_COMM_TIMEOUT);
    }
}

// Each case feeds a reply whose lengths contradict the caller's buffer or the expected layout. The
// call must set the error word to an unexpected response and write no further than the buffer
// goes.
TEST(RpcReplies, LengthsBeyondTheCallersBufferAreErrorsNotOverruns) {
    struct Case {
        const char *what;
        const char *answer;
        std::function<void(QvdpuClient &, QV_ERROR *)> run;
    };
    // Static, so the lambdas can use it without a capture. It is larger than the 13 bytes a value
    // text may take, which leaves bytes behind them to show an overrun.
    static uint8_t guard[32];
    const Case cases[] = {
        {"value text longer than 13", "14000000 'abcdefghijklmnopqrst' | 00000000 0100",
         [](QvdpuClient &c, QV_ERROR *e) { c.prm_getvalue(1, reinterpret_cast<char *>(guard), e); }},
        {"value text without its end", "03000000 'abc' | 00000000 0100",
         [](QvdpuClient &c, QV_ERROR *e) {
             c.prm_getvalue(1, reinterpret_cast<char *>(guard), e);
             // Three bytes came without a NUL. The last one gives way to the terminator, so the
             // caller still gets a proper string.
             EXPECT_STREQ(reinterpret_cast<char *>(guard), "ab");
         }},
        {"pcg_read uses more than its size", "04000000 01020304 | 00000000 40000000 01000000",
         [](QvdpuClient &c, QV_ERROR *e) {
             uint32_t size = 4;
             c.pcg_read(1, 1, guard, &size, e);
             // The reply claims 40000000 = 64 bytes used. The size handed back must stay within
             // the 4 offered, or a caller walking the entries would run past its buffer.
             EXPECT_LE(size, 4u);
         }},
        {"tio_read returns more than its capacity", "02000000 'ok' | 00000000 00010000",
         [](QvdpuClient &c, QV_ERROR *e) { EXPECT_LE(c.tio_read(1, guard, 2, e), 2u); }},
        {"info_get short head", "08000000 0000000000000000 | 00000000",
         [](QvdpuClient &c, QV_ERROR *e) {
             // The reply's head block has 8 bytes where a packed head takes 24.
             QvdpuInfoHead h;
             c.info_get(1, &h, e);
         }},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.what);
        ScriptedServer server;
        server.answer = Hex(tc.answer);
        auto client = server.NewClient();
        // Refills the whole buffer before each case, so a byte written by an earlier one can't
        // hide or fake an overrun.
        std::memset(guard, 0x5a, sizeof guard);
        QV_ERROR err = 0;
        tc.run(*client, &err);
        EXPECT_EQ(err, QVE_UNEXPECTED_RESPONSE);
        EXPECT_EQ(guard[13], 0x5a);  // nothing past the 13-byte value text
    }

    // devctl: an announced output longer than the capacity.
    ScriptedServer server;
    // Announces 8 bytes, and sends them, for a capacity of 4.
    server.answer = Hex("00000000 08000000 00000000 | 08000000 0102030405060708");
    auto client = server.NewClient();
    std::memset(guard, 0x5a, sizeof guard);
    uint32_t ret = 0;
    EXPECT_EQ(client->devctl(1, 1, 0, nullptr, 4, guard, &ret), QVE_UNEXPECTED_RESPONSE);
    // The returned length is cut to the capacity, so it never exceeds what the caller's buffer
    // holds.
    EXPECT_EQ(ret, 4u);
    EXPECT_EQ(guard[4], 0x5a);
}

TEST(RpcReplies, ANonZeroMessageResultBecomesThePendingErrorAfterTheReply) {
    ScriptedServer server;
    server.answer = Hex("00000000 0900");
    // Sets the result of the message itself, which is separate from the status word inside the
    // reply; that one stays 0.
    server.result = QVE_UNKNOWN_COMMAND;
    auto client = server.NewClient();
    QV_ERROR err = 0;
    EXPECT_EQ(client->prm_getvalue(1, nullptr, &err), 9);  // this call still reads its reply
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(client->PendingError(), QVE_UNKNOWN_COMMAND);
    // The stored error stops this call before it is sent, which gives the early result -1. The
    // exchange count below stays at 1.
    EXPECT_EQ(client->prm_getvalue(1, nullptr, &err), -1);
    EXPECT_EQ(err, QVE_UNKNOWN_COMMAND);
    EXPECT_EQ(server.exchanges, 1);
}

// Calls whose data blocks cannot fit the port block with their request: refused before anything
// is sent, with 4 for that call alone, so the next call on the healthy link goes through.
TEST(RpcLimits, ACallThatCannotFitTheBlockIsRefusedLocally) {
    // Longer than the port block by 16 bytes, so even the refused lengths lie inside real memory.
    // Its size never changes, which keeps the data pointer valid.
    static std::vector<char> big(kPortBlockSize + 16, 'x');
    // Far shorter than the counts passed below, so a call must check the total size before it
    // reads any ids or records.
    static const uint32_t ids[2] = {1, 2};
    auto text = [](size_t n) {  // a text of n bytes with its NUL
        // Restores the x characters first, because an earlier use has left a NUL somewhere in the
        // shared buffer.
        big.assign(kPortBlockSize + 16, 'x');
        big[n - 1] = 0;
        return big.data();
    };
    const struct {
        const char *what;
        std::function<void(QvdpuClient &, QV_ERROR *)> run;
    } kCases[] = {
        // tio_write sends 18 request bytes and a block of 4 + n: n = 32745 fills the block.
        {"tio_write", [](QvdpuClient &c, QV_ERROR *e) { c.tio_write(1, big.data(), 32746, e); }},
        {"prm_setstring", [&](QvdpuClient &c, QV_ERROR *e) {
             c.prm_setstring(1, text(32744), e, 0, nullptr);  // 22 + 4 + 32744
         }},
        {"cc_compile", [&](QvdpuClient &c, QV_ERROR *e) { c.cc_compile(0, text(32748), e); }},
        {"tio_putoutstr", [&](QvdpuClient &c, QV_ERROR *e) { c.tio_putoutstr(text(32750), e); }},
        {"pcg_addparms", [](QvdpuClient &c, QV_ERROR *e) {
             // The block holds 32767 bytes. 8187 ids need 18 + 4 + 32748 = 32770, while 8186 would
             // need 32766 and fit.
             uint32_t count = 8187;  // 18 + 4 + 32748
             c.pcg_addparms(1, ids, &count, e);
         }},
        {"pcg_removeparms 2^30 ids", [](QvdpuClient &c, QV_ERROR *e) {
             // Times 4 this is exactly 2^32, which a 32-bit size would turn into 0 and let
             // through.
             uint32_t count = 0x40000000;  // 4 GiB of ids: must not wrap round 32 bits
             c.pcg_removeparms(1, ids, &count, e);
         }},
        {"cc_createAlg records", [](QvdpuClient &c, QV_ERROR *e) {
             // 0x15555556 x 12 is 2^32 + 8, so a 32-bit product would look like a block of 8
             // bytes.
             c.cc_createAlg(0, 1, "a", ids, 0x15555556, e);  // count x 12 wraps to 8 in 32 bits
         }},
        {"cc_createAlg text and records", [&](QvdpuClient &c, QV_ERROR *e) {
             // Either block would fit by itself. Only the sum, 32770, is over the limit, so the
             // check has to cover the whole request.
             c.cc_createAlg(0, 1, text(32000), ids, 61, e);  // 30 + 4 + 32000 + 4 + 732
         }},
    };
    for (const auto &tc : kCases) {
        SCOPED_TRACE(tc.what);
        ScriptedServer server;
        auto client = server.NewClient();
        QV_ERROR err = 0;
        tc.run(*client, &err);
        EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_INTERNAL));
        EXPECT_EQ(server.exchanges, 0);
        // A local refusal must leave no pending error, since that would stop the next call even
        // though the link works.
        EXPECT_EQ(client->PendingError(), 0u);
        server.answer = Hex("00000000 2a000000");
        // The word has to be cleared by the caller; left at its old value it would stop tio_logon
        // as well.
        err = 0;
        EXPECT_EQ(client->tio_logon(&err), 42u);
        EXPECT_EQ(err, 0u);
    }
    // One byte less: the exchange ends at the block's last byte and goes through.
    ScriptedServer server;
    // The reply confirms e97f0000 = 32745 bytes written.
    server.answer = Hex("00000000 e97f0000");
    auto client = server.NewClient();
    QV_ERROR err = 0;
    EXPECT_EQ(client->tio_write(1, big.data(), 32745, &err), 32745u);
    EXPECT_EQ(err, 0u);
    // 18 + 4 + 32745 = 32767, the full size of the block.
    EXPECT_EQ(server.sent.size(), kPortBlockSize);
    // A serial line has no block: the same write is sent whole.
    auto *port = new FakePort;
    // The reply for one byte more, ea7f0000 = 32746, the length that was refused above.
    port->Feed(Hex("00000000 ea7f0000"));
    QvdpuRIFCC serial(port);
    EXPECT_EQ(serial.tio_write(1, big.data(), 32746, &err), 32746u);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(port->output.size(), 18u + 4 + 32746);
}

// A server that ends inside the call leaves the block as the client wrote it: that is no reply.
TEST(RpcReplies, AnUnansweredExchangeIsALostLinkForThatCall) {
    ScriptedServer server;
    // The exchange takes place but the block keeps the request. Without a check, the client would
    // read its own bytes as a reply.
    server.blocks->answers = false;
    auto client = server.NewClient();
    QV_ERROR err = 0;
    char text[13] = "untouched";
    client->prm_getvalue(0x81000201, text, &err);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
    // The text must not be filled from the leftover request bytes.
    EXPECT_STREQ(text, "untouched");
    uint32_t count = 3;
    const uint32_t ids[3] = {4, 5, 6};
    // Cleared so that the next call is really sent; otherwise the old error would stop it early
    // and the check below would prove nothing.
    err = 0;
    client->pcg_addparms(1, ids, &count, &err);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
    EXPECT_EQ(client->devctl(1, 2, 0, nullptr, 0, nullptr, nullptr), QVE_NOT_RESPONDING);
    // Not a pending error: a server that answers again is reached by the same client.
    EXPECT_EQ(client->PendingError(), 0u);
    server.blocks->answers = true;
    server.answer = Hex("03000000 'v1' 00 | 00000000 0102");
    err = 0;
    EXPECT_EQ(client->prm_getvalue(0x81000201, text, &err), 0x0201);
    EXPECT_EQ(err, 0u);
    EXPECT_STREQ(text, "v1");
}

TEST(RpcMessages, TheMessageClientFailsEveryCallWith34) {
    // This client holds a pending error as soon as it is built, so each call is refused in the
    // same way as in the pending-error situation above.
    QvdpuRIFCM client(0, 11);
    EXPECT_EQ(client.PendingError(), static_cast<QV_ERROR>(QVE_NO_SERVER));
    for (const RuleCase &rc : kRules) {
        SCOPED_TRACE(rc.call);
        QV_ERROR err = 0;
        std::strcpy(g_text, "untouched");
        EXPECT_EQ(rc.run(client, &err), EarlyResult(rc.early, QVE_NO_SERVER));
        EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NO_SERVER));
        EXPECT_STREQ(g_text, "untouched");
    }
    // devctl has no error word and returns the same code as its result.
    EXPECT_EQ(client.devctl(1, 2, 0, nullptr, 0, nullptr, nullptr), QVE_NO_SERVER);
}

// The records of one call, as a caller of the message server builds them.
struct CallRecords {
    // The sizes are upper limits for the lengths passed to the constructor, which doesn't check
    // them.
    uint8_t request[34] = {};
    uint8_t reply[16] = {};
    // Points into the two arrays of this same object. A copied CallRecords would still point at
    // the arrays of the first, so these objects are used in place.
    RIFCall call{"given", request, reply};
    // The lengths are set independently of the parameters, so a test can build a record that is
    // too short for its command.
    CallRecords(uint8_t command, uint32_t requestLength, uint32_t replyLength, const char *params) {
        InitRecord(request, requestLength);
        request[kReqCommand] = command;
        Bytes p = Hex(params);
        // Copies all the given bytes without a bound, so the parameters must fit in the request
        // array.
        std::copy(p.begin(), p.end(), request + kReqParams);
        InitRecord(reply, replyLength);
        // Starts the status at 16, so a record that is never answered can't be mistaken for a
        // successful one.
        reply[kRepStatus] = 16;
    }
    // Skips the first four bytes of the record and returns the rest from the status on. A length
    // of 16 yields twelve bytes.
    std::string Reply(uint32_t length) const { return ToHex(Bytes(reply + 4, reply + length)); }
};

TEST(RpcMessages, TheMessageServerAnswersTheRecordsItIsGiven) {
    EchoEngine engine;
    QvdpuRIFSM server(&engine);
    // The level stays in force beyond this call, so it is set back to 0 once the trace has been
    // captured, before the other tests run.
    SetRpcTraceLevel(1);
    testing::internal::CaptureStdout();
    // Ten bytes come before the parameters and two words follow, which makes 18. The reply has
    // room for a status and two words.
    CallRecords create(RPC_pcg_create, 18, 16, "05000000 07000000");
    EXPECT_EQ(server.Dispatch(&create.call, nullptr), 0u);
    std::string trace = testing::internal::GetCapturedStdout();
    SetRpcTraceLevel(0);
    // The first word is the text given to the call record; the second line names the command the
    // server found.
    EXPECT_EQ(trace, "given \nSRV:pcg_create");
    EXPECT_EQ(engine.last, "pcg_create 5 7");
    // The second number went in as 7 and comes back as 8, and the returned value is ed030000 =
    // 1005.
    EXPECT_EQ(create.Reply(16), ToHex(Hex("00000000 08000000 ed030000")));

    // The implementation's error goes into the reply status; buffers do not travel by message.
    CallRecords value(RPC_prm_getvalue, 18, 10, "adde0000 01000000");
    // Dispatch itself succeeds although the engine failed. The 145 appears only in the reply, as
    // 91000000.
    EXPECT_EQ(server.Dispatch(&value.call, nullptr), 0u);
    // 0xdead is 57005. The request says a text is wanted, but the engine sees 0 for it, because
    // the record has no buffer.
    EXPECT_EQ(engine.last, "prm_getvalue 57005 0");
    EXPECT_EQ(value.Reply(10), ToHex(Hex("91000000 0000")));

    // An error word already set, an unknown command, records of the wrong length.
    engine.last.clear();
    QV_ERROR err = 145;
    // An error word that is already set comes back as the result, even though the record is valid.
    EXPECT_EQ(server.Dispatch(&create.call, &err), 145u);
    CallRecords unknown(99, 10, 8, "");
    EXPECT_EQ(server.Dispatch(&unknown.call, nullptr), static_cast<QV_ERROR>(QVE_UNKNOWN_COMMAND));
    // Ends after one parameter, 14 bytes where pcg_create takes 18.
    CallRecords shortRecord(RPC_pcg_create, 14, 16, "05000000");
    EXPECT_EQ(server.Dispatch(&shortRecord.call, nullptr), static_cast<QV_ERROR>(QVE_INTERNAL));
    EXPECT_EQ(server.Dispatch(nullptr, nullptr), static_cast<QV_ERROR>(QVE_INTERNAL));
    EXPECT_EQ(engine.last, "");
    // The status still has the value from the constructor, so the refusal shows only in the result
    // of Dispatch.
    EXPECT_EQ(unknown.reply[kRepStatus], 16);
}

TEST(RpcLoopback, AnUnknownCommandAnswers18) {
    EchoEngine engine;
    RpcLoopback loop(&engine);
    auto client = loop.NewClient();
    // A raw exchange with command 99 through the client's own link.
    RPClink *link = client->Link();
    // Clears the link before the bytes are written, since no client call has prepared it.
    link->Reset();
    // Class, command and the four status bytes, with no parameters.
    const uint8_t request[] = {0, 99, 0, 0, 0, 0};
    QV_ERROR err = 0;
    link->Write(request, sizeof request, &err);
    link->Transact(nullptr, &err);
    EXPECT_EQ(err, QVE_UNKNOWN_COMMAND);
}

// Every call through client, loopback and server's half to the test engine and back, a family
// of calls per step. One client and one error word serve all the steps, so a call that leaves an
// error behind also fails the calls after it.
class RoundTrip {
public:
    void Devctl() {
        char in[] = "abcde";
        char out[8] = {};
        uint32_t ret = 0;
        EXPECT_EQ(c->devctl(2, 4, 5, in, 8, out, &ret), 204);
        EXPECT_EQ(ret, 5u);
        EXPECT_EQ(std::string(out, 5), "edcba");
        // The engine records its arguments. The two ones show that both buffers arrived, and 5 and
        // 8 are their sizes.
        EXPECT_EQ(engine.last, "devctl 2 4 5 1 8 1");
    }

    void Values() {
        char text[32] = {};
        uint32_t extra = 0;
        EXPECT_EQ(c->prm_setvalue(0x123, 9, text, &err, 1, &extra), 10);
        EXPECT_STREQ(text, "s9");
        EXPECT_EQ(extra, 0x123u ^ 0xFF);
        EXPECT_EQ(engine.last, "prm_setvalue 291 9 1 1");

        std::strcpy(text, "a text of 20 chars..");
        // Twenty characters go in. The engine sees the first twelve, and the returned text is also
        // cut to twelve, with the closing bracket in place.
        EXPECT_EQ(c->prm_setstring(0x55, text, &err, 0, &extra), 12);  // 12 characters arrive
        EXPECT_EQ(engine.last, "prm_setstring 85 0 a text of 20");
        EXPECT_STREQ(text, "<a text of >");
        EXPECT_EQ(extra, 7u);

        EXPECT_EQ(c->prm_getvalue(0x81000201, text, &err), 0x0201);
        // 0x81000201 is 2164261377 in decimal, so the full id reached the engine, while the 16-bit
        // result holds only its low half.
        EXPECT_STREQ(text, "v2164261377");
        EXPECT_EQ(c->prm_getvalue(kUnknownParameter, text, &err), 0);
        EXPECT_EQ(err, 145u);
        // The failure above was intended. The word is cleared because the later steps share it and
        // would be refused.
        err = 0;
    }

    void ChangeGroups() {
        uint32_t second = 1;
        EXPECT_EQ(c->pcg_create(0, &second, &err), 1000u);
        EXPECT_EQ(second, 2u);
        EXPECT_EQ(c->pcg_destroy(0xFFFFFFFF, &err), 0u);
        EXPECT_EQ(engine.last, "pcg_destroy 4294967295");

        uint8_t buf[25] = {};
        uint32_t size = sizeof buf;
        EXPECT_EQ(c->pcg_read(1000, 1, buf, &size, &err), 2u);
        EXPECT_EQ(size, 20u);
        // Bytes 16 to 19 are the last four of the 20 returned, the text and its NUL.
        EXPECT_STREQ(reinterpret_cast<char *>(buf + 16), "abc");
        size = 64;
        // A null buffer reaches the engine as 0, while the size of 64 is still passed on.
        EXPECT_EQ(c->pcg_read(1000, 1, nullptr, &size, &err), 0u);
        EXPECT_EQ(engine.last, "pcg_read 1000 1 0 64");

        EXPECT_EQ(c->pcg_invalidate(1000, &err), 0u);  // the server does not send its result
        const uint32_t ids[] = {5, 6, 7};
        uint32_t count = 3;
        EXPECT_EQ(c->pcg_addparms(1000, ids, &count, &err), 0u);
        EXPECT_EQ(count, 6u);
        EXPECT_EQ(engine.last, "pcg_addparms 1000 3 5 6 7");
        // The engine sees 567 and not this 10, because the client puts in its own count.
        count = 10;
        EXPECT_EQ(c->pcg_parmsaddall(1000, 3, &count, &err), 0u);
        EXPECT_EQ(engine.last, "pcg_parmsaddall 1000 3 567");
        EXPECT_EQ(count, 12u);
        // Set again, since the previous call left its result here. Only the first id is sent.
        count = 1;
        EXPECT_EQ(c->pcg_removeparms(1000, ids, &count, &err), 0u);
        EXPECT_EQ(engine.last, "pcg_removeparms 1000 1 5");
    }

    void Configuration() {
        const uint8_t rec[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
        EXPECT_EQ(c->cc_createAlg(16, 0x40000100, "alg", rec, 2, &err), 0u);
        // Compares the first 36 characters, up to and including the last 2; anything the engine
        // records after them is not checked.
        EXPECT_EQ(engine.last.substr(0, 36), "cc_createAlg 16 1073742080 2 alg 1 2");
        EXPECT_EQ(c->cc_destroyAlg(1, 2, &err), 0u);
        EXPECT_EQ(c->cc_compile(0, "C:\\views\\v.qvw", &err), 0u);
        EXPECT_EQ(engine.last, "cc_compile 0 C:\\views\\v.qvw");
        EXPECT_EQ(c->cc_decompile(0, &err), 0u);
        EXPECT_EQ(c->cc_start(5, &err), 0u);
        EXPECT_EQ(engine.last, "cc_start 5");
    }

    void Info() {
        uint8_t entries[64] = {};
        QvdpuInfoHead head;
        head.buffer = entries;
        head.capacity = sizeof entries;
        EXPECT_EQ(c->info_get(1, &head, &err), 0u);
        // After the id come a 1 for the head, a 1 for its buffer and the capacity. With a bare
        // head the last two are 0, and without a head the record ends after a single 0.
        EXPECT_EQ(engine.last, "info_get 1 1 1 64");
        EXPECT_EQ(head.status[0], 1);
        EXPECT_EQ(head.error, 2u);
        EXPECT_EQ(head.errorId, 77u);
        EXPECT_EQ(head.count, 2u);
        EXPECT_EQ(head.more, 1);
        // The first entry takes five bytes, one byte and "one" with its NUL. The second text
        // therefore starts at 5 + 1 = 6.
        EXPECT_STREQ(reinterpret_cast<char *>(entries + 6), "two");
        QvdpuInfoHead bare;
        EXPECT_EQ(c->info_get(2, &bare, &err), 0u);
        EXPECT_EQ(engine.last, "info_get 2 1 0 0");
        EXPECT_EQ(bare.count, 0u);
        EXPECT_EQ(c->info_get(0x100, nullptr, &err), 0u);
        EXPECT_EQ(engine.last, "info_get 256 0");
        EXPECT_EQ(c->info_getStatus(&err), (QvdpuStatus{0x04, 0x11, 0x02}));
    }

    void TestsAndPresets() {
        EXPECT_EQ(c->dgs_runTest(4, 9, &err), 563u);
        // The 563 was expected, and the word must be clear again before pst_save can be sent.
        err = 0;
        EXPECT_EQ(c->pst_save(3, &err), 0u);
        EXPECT_EQ(c->pst_load(4, &err), 0u);
        EXPECT_EQ(engine.last, "pst_load 4");
    }

    void Terminal() {
        EXPECT_EQ(c->tio_logon(&err), 42u);
        EXPECT_EQ(c->tio_logoff(42, &err), 0u);
        EXPECT_EQ(c->tio_write(42, "xyz", 3, &err), 3u);
        EXPECT_EQ(engine.last, "tio_write 42 3 xyz");
        char tbuf[255];
        EXPECT_EQ(c->tio_read(42, tbuf, sizeof tbuf, &err), 6u);
        // No NUL is counted in the 6 bytes and tbuf isn't initialized, so the length is given
        // explicitly.
        EXPECT_EQ(std::string(tbuf, 6), "hello\n");
        EXPECT_EQ(c->tio_putchar(42, 'a', &err), uint32_t('b'));
        EXPECT_EQ(c->tio_putoutstr("journal", &err), 7u);
    }

    // The order of these members matters: the loopback takes the address of the engine, and the
    // client is made by the loopback. Destruction runs the other way, so the client goes first.
    EchoEngine engine;
    RpcLoopback loop{&engine};
    std::unique_ptr<QvdpuRIFCB> c = loop.NewClient();
    QV_ERROR err = 0;
};

TEST(RpcLoopback, AllCallsRoundTrip) {
    RoundTrip t;
    t.Devctl();
    t.Values();
    t.ChangeGroups();
    t.Configuration();
    t.Info();
    t.TestsAndPresets();
    t.Terminal();
    // The steps clear the word only after their two intended failures, so 0 here means that no
    // other error was left behind.
    EXPECT_EQ(t.err, 0u);
}

}  // namespace
