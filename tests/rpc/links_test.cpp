// Shared-object names, the block link's bounds, the serial link and its trace.
#include <gtest/gtest.h>

#include <cstring>

#include "qv/profile.h"
#include "qv/rif.h"
#include "rpctest.h"

namespace {

// The ini key outlives the test that writes it, so it is removed after each one; otherwise later
// tests would build their names from a leftover prefix.
class ShMemNameTest : public ::testing::Test {
protected:
    void TearDown() override { ClearIniKey("communications", "ShMemName"); }
};

TEST_F(ShMemNameTest, PrefixIsTheFirstWordOfShMemNameReadForEveryName) {
    ClearIniKey("communications", "ShMemName");
    EXPECT_EQ(ServeLogName(), "QvShMem_ServeLog");
    EXPECT_EQ(PortBlockName(11), "QvShMem_loc1");
    // Only Foo is used, as the prefix ends at the blank. No underscore is added after it: the one
    // in QvShMem_ belongs to the default. The new value counts from the next call on, since the
    // names are built afresh each time.
    WriteSharedIniString("communications", "ShMemName", "Foo Bar");
    EXPECT_EQ(ServeLogName(), "FooServeLog");
    EXPECT_EQ(PortBlockName(30), "Fooalt10");
    EXPECT_EQ(ServerMutexName(), "FooSrvMutex");
    EXPECT_EQ(ClientMutexName(1), "FooCliMutex_com1");
    EXPECT_EQ(RpcPortName(50), "net20");
    EXPECT_EQ(RpcPortName(51), "????");
}

// A block link over a small array.
class ArrayLink : public RPClinkBlock {
public:
    // The 0xee filling differs from the 1s the test writes, so an untouched byte can be
    // recognised.
    explicit ArrayLink(uint32_t size) : bytes(size, 0xee) {}
    int IsOpen() override { return open; }
    std::vector<uint8_t> bytes;
    int open = 1;

protected:
    uint8_t *Block(uint32_t *size) override {
        *size = static_cast<uint32_t>(bytes.size());
        return bytes.data();
    }
};

TEST(BlockLink, AnExchangeFitsWhenItEndsAtTheLastByte) {
    ArrayLink link(kPortBlockSize);
    std::vector<uint8_t> data(kPortBlockSize, 1);
    QV_ERROR err = 0;
    link.Write(data.data(), 10, &err);
    // 10 + (kPortBlockSize - 10) ends exactly at the block's size, the largest total that fits.
    link.Write(data.data(), kPortBlockSize - 10, &err);
    EXPECT_EQ(err, 0u);
    link.Reset();
    std::fill(link.bytes.begin(), link.bytes.end(), 0xee);
    link.Write(data.data(), 10, &err);
    link.Write(data.data(), kPortBlockSize - 9, &err);  // one byte too many
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_INTERNAL));
    EXPECT_EQ(link.bytes[10], 0xee);  // nothing of the refused write
    // A length that wraps round 32 bits is refused the same way.
    QV_ERROR err2 = 0;
    // Added to a position of 10, this length would wrap to 9 and pass a simple comparison with the
    // block size. The read needs its own error word because err is already set and would stop it
    // before the bounds are looked at.
    link.Read(data.data(), 0xFFFFFFFFu, &err2);
    EXPECT_EQ(err2, static_cast<QV_ERROR>(QVE_INTERNAL));
    // A set error word stops both directions; a server that is gone gives 34.
    link.Reset();
    std::fill(link.bytes.begin(), link.bytes.end(), 0xee);
    // err still holds the error of the refused write, so even this one byte, which would fit, is
    // not stored.
    link.Write(data.data(), 1, &err);
    EXPECT_EQ(link.bytes[0], 0xee);
    link.open = 0;
    QV_ERROR err3 = 0;
    link.Read(data.data(), 1, &err3);
    EXPECT_EQ(err3, static_cast<QV_ERROR>(QVE_NO_SERVER));
}

TEST(SerialLink, TraceOfACallFollowsTheBytesOnTheLine) {
    auto *port = new FakePort;
    port->Feed(Hex("05000000 'abcd' 00 | 00000000 0700"));
    QvdpuRIFCC client(port);
    // The trace goes to standard output, hence the capture around the call. The level is not tied
    // to this client and is set back to 0 so that later tests stay quiet.
    SetRpcTraceLevel(1);
    testing::internal::CaptureStdout();
    char text[13] = {};
    QV_ERROR err = 0;
    EXPECT_EQ(client.prm_getvalue(3, text, &err), 7);
    std::string trace = testing::internal::GetCapturedStdout();
    SetRpcTraceLevel(0);
    // The fed text block comes first: 4 bytes of length, then 5 for abcd and its terminator. The
    // last 6 are four zero bytes and the 16-bit result 7.
    EXPECT_EQ(trace, "\nCLI:prm_getvalue Wr14 Rd4 RDAT(5) Rd5 Rd6");
    EXPECT_STREQ(text, "abcd");
    EXPECT_EQ(ToHex(port->output), ToHex(Hex("00 34 00000000 03000000 01000000")));
}

TEST(SerialLink, ShortTransfersLeave65AndPortErrorsPassThrough) {
    auto *port = new FakePort;
    port->shortTransfers = true;
    port->Feed(Hex("00000000 0700"));
    QvdpuRIFCC client(port);
    QV_ERROR err = 0;
    client.prm_getvalue(3, nullptr, &err);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_COMM_FAILURE));

    auto *silent = new FakePort;
    silent->timeOut = true;
    QvdpuRIFCC quiet(silent);
    QV_ERROR err2 = 0;
    // A time-out arrives as an exception from the port and passes through the client, unlike the
    // short transfer above, which is reported in the error word.
    try {
        quiet.prm_getvalue(3, nullptr, &err2);
        FAIL() << "no exception";
    } catch (const Qverror &e) {
        EXPECT_EQ(e.code, QVE_COMM_TIMEOUT);
    }
}

TEST(SerialLink, AClientWithoutPortFailsEveryCallWith16) {
    QvdpuRIFCC client(nullptr);
    QV_ERROR err = 0;
    EXPECT_EQ(client.tio_logon(&err), 0u);
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_NOT_RESPONDING));
    // devctl takes no error word, so its return value carries the code.
    EXPECT_EQ(client.devctl(1, 1, 0, nullptr, 0, nullptr, nullptr), QVE_NOT_RESPONDING);
}

TEST(SerialLink, AnOverlongBlockIsReadOffSoTheNextCallStaysInStep) {
    auto *port = new FakePort;
    // 20 bytes announced for a 13-byte value text, then the reply; then a second call's reply.
    port->Feed(Hex("14000000 'abcdefghijklmnopqrs' 00 | 00000000 0100 | 00000000 0200"));
    QvdpuRIFCC client(port);
    char text[13];
    QV_ERROR err = 0;
    SetRpcTraceLevel(1);
    testing::internal::CaptureStdout();
    // Of the 20 announced bytes, 13 go into text and 7 are read and dropped before the 6-byte
    // reply. Left in the input, those 7 would be taken for the start of the reply.
    client.prm_getvalue(3, text, &err);
    std::string trace = testing::internal::GetCapturedStdout();
    SetRpcTraceLevel(0);
    // The note follows the block's announced length, before its bytes are read.
    EXPECT_EQ(trace, "\nCLI:prm_getvalue Wr14 Rd4 RDAT(20) *Data too big*  Rd13 Rd7 Rd6");
    EXPECT_EQ(err, static_cast<QV_ERROR>(QVE_UNEXPECTED_RESPONSE));
    // The 13th byte received is the letter m; the terminator takes its place, leaving twelve
    // letters.
    EXPECT_STREQ(text, "abcdefghijkl");  // cut, and still terminated
    // The error must be cleared first, or the second call would do nothing.
    err = 0;
    EXPECT_EQ(client.prm_getvalue(3, nullptr, &err), 2);
    EXPECT_EQ(err, 0u);
    EXPECT_TRUE(port->input.empty());
}

TEST(Marshalling, StepsDoNothingOnceTheErrorWordIsSet) {
    auto *port = new FakePort;
    port->Feed(Hex("00000000"));
    // Deriving from RIFCom lets the test run the steps of an exchange directly, without a real
    // call around them.
    struct Probe : RIFCom {
        explicit Probe(QvsPort *p) : RIFCom(p) {}
        void Run(QV_ERROR *err) {
            uint8_t req[10] = {10, 0, 0, 0, 0, 1, 9, 9, 9, 9};
            uint8_t rep[8] = {8, 0, 0, 0, 0x10, 0, 0, 0};
            RIFCall c{"probe", req, rep};
            StartExchange(&c, err);
            SendRequest();
            ReceiveReply();
        }
    } probe(port);
    // 145 stands for a failure before the exchange began. It must survive unchanged, with nothing
    // sent and the four waiting input bytes still unread.
    QV_ERROR err = 145;
    probe.Run(&err);
    EXPECT_EQ(err, 145u);
    EXPECT_TRUE(port->output.empty());
    EXPECT_EQ(port->input.size(), 4u);
}

}  // namespace
