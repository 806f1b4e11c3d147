// Exact request bytes of every call, and how each reads a canned reply. The byte strings are
// written out by hand from the layouts: class, command, status 0, parameters, then WDAT blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "rpctest.h"

namespace {

// Pairs one client call with the exact request it must put on the wire and the canned reply it
// must read back. The test at the end walks the table, gives each case a scripted server and a
// client of its own, stores the answer before the call runs, and compares the recorded bytes once
// the call has returned. The run function checks the results itself, so a case covers both
// directions. Since the reply is fixed text, its values need not follow from the arguments.
struct GoldenCase {
    const char *call;
    std::function<void(QvdpuClient &)> run;  // makes the call and checks its results
    const char *request;                     // the bytes that reach the block
    const char *answer;                      // RDAT blocks and reply, as the server writes them
};

// Numbers are little-endian: 0x01020304 appears as 04030201 and the 16-bit 0x0506 as 0605. A data
// pointer travels as a word of 1 or 0, and the data follows as a block led by its four-byte
// length. Except in devctl, the reply's blocks come before its status word. In the calls that
// return the error word, a nonzero status is the result, as in cc_start, where 1c010000 reads as
// 284.
const GoldenCase kCases[] = {
    {"devctl",
     [](QvdpuClient &c) {
         char out[8] = {};
         // Starts at a value the reply does not contain, so the 3 checked below must have been
         // read from it.
         uint32_t ret = 99;
         // The result is the third reply word, cc000000 = 204. Status, returned length and result
         // come first here and the data block last, the reverse of the other calls.
         EXPECT_EQ(c.devctl(2, 4, 3, "abc", 8, out, &ret), 204);
         EXPECT_EQ(ret, 3u);
         // The data block carries no NUL, so exactly the three returned bytes are compared.
         EXPECT_EQ(std::string(out, 3), "cba");
     },
     "00 70 00000000 02000000 04000000 03000000 01000000 08000000 01000000 | 03000000 'abc'",
     "00000000 03000000 cc000000 | 03000000 'cba'"},
    {"prm_setvalue",
     [](QvdpuClient &c) {
         char text[13] = {};
         uint32_t extra = 0;
         QV_ERROR err = 0;
         // The result takes two bytes in the reply, 0a00 = 10, and the extra word starts right
         // behind it without padding.
         EXPECT_EQ(c.prm_setvalue(0x01020304, 0x0506, text, &err, 1, &extra), 10);
         EXPECT_EQ(err, 0u);
         EXPECT_STREQ(text, "s9");
         EXPECT_EQ(extra, 0x44332211u);
     },
     "00 43 00000000 04030201 0605 01000000 01000000",
     "03000000 's9' 00 | 00000000 0a00 11223344"},
    {"prm_setstring",
     [](QvdpuClient &c) {
         // The text goes both ways. "hi" leaves as three bytes with its NUL, and the five bytes of
         // "<hi>" overwrite it, so the buffer must have room for more than it sends.
         char text[32] = "hi";
         uint32_t extra = 0;
         QV_ERROR err = 0;
         EXPECT_EQ(c.prm_setstring(7, text, &err, 0, &extra), 2);
         EXPECT_STREQ(text, "<hi>");
         EXPECT_EQ(extra, 7u);
     },
     "00 44 00000000 07000000 01000000 03000000 00000000 | 03000000 'hi' 00",
     "05000000 '<hi>' 00 | 00000000 0200 07000000"},
    {"prm_getvalue",
     [](QvdpuClient &c) {
         char text[13] = {};
         QV_ERROR err = 0;
         EXPECT_EQ(c.prm_getvalue(0x81000201, text, &err), 0x0201);
         EXPECT_STREQ(text, "v1");
     },
     "00 34 00000000 01020081 01000000", "03000000 'v1' 00 | 00000000 0102"},
    {"prm_getvalue without value text",
     [](QvdpuClient &c) {
         QV_ERROR err = 0;
         // A null text sends a presence word of 0, and the reply then opens directly with the
         // status. Expecting a block here would take the status for a block length.
         EXPECT_EQ(c.prm_getvalue(5, nullptr, &err), 3);
         EXPECT_EQ(err, 0u);
     },
     "00 34 00000000 05000000 00000000", "00000000 0300"},
    {"pcg_create",
     [](QvdpuClient &c) {
         uint32_t second = 5;
         // The second number is sent as 5 and replaced by the reply's 6. It precedes the returned
         // value, e8030000 = 1000.
         EXPECT_EQ(c.pcg_create(0, &second, nullptr), 1000u);
         EXPECT_EQ(second, 6u);
     },
     "00 3c 00000000 00000000 05000000", "00000000 06000000 e8030000"},
    {"pcg_destroy",
     [](QvdpuClient &c) { EXPECT_EQ(c.pcg_destroy(0xFFFFFFFF, nullptr), 0u); },
     "00 3d 00000000 ffffffff", "00000000"},
    {"pcg_read",
     [](QvdpuClient &c) {
         uint8_t buf[20] = {};
         // Carries the capacity out, 20 = 0x14, and the number of bytes used back, 10.
         uint32_t size = sizeof buf;
         EXPECT_EQ(c.pcg_read(9, 1, buf, &size, nullptr), 1u);
         EXPECT_EQ(size, 10u);
         // Four bytes and then two bytes precede the text, which puts it at offset 6 of the block.
         EXPECT_STREQ(reinterpret_cast<char *>(buf + 6), "abc");
     },
     "00 3e 00000000 09000000 01000000 01000000 14000000",
     "0a000000 01020080 feff 'abc' 00 | 00000000 0a000000 01000000"},
    {"pcg_invalidate",
     [](QvdpuClient &c) { EXPECT_EQ(c.pcg_invalidate(9, nullptr), 0x55u); },
     "00 3f 00000000 09000000", "00000000 55000000"},
    {"pcg_addparms",
     [](QvdpuClient &c) {
         const uint32_t ids[] = {0x11, 0x22};
         // Sent as 2 along with a block of 2 x 4 = 8 bytes, then overwritten by the 4 in the
         // reply.
         uint32_t count = 2;
         EXPECT_EQ(c.pcg_addparms(9, ids, &count, nullptr), 0u);
         EXPECT_EQ(count, 4u);
     },
     "00 40 00000000 09000000 01000000 02000000 | 08000000 11000000 22000000",
     "00000000 04000000 00000000"},
    {"pcg_parmsaddall",
     [](QvdpuClient &c) {
         // This 10 never reaches the wire: the request holds 37020000 = 567 in its place, and the
         // reply's 12 is what the caller gets back.
         uint32_t count = 10;
         EXPECT_EQ(c.pcg_parmsaddall(9, 3, &count, nullptr), 0u);
         EXPECT_EQ(count, 12u);
     },
     "00 42 00000000 09000000 03000000 37020000", "00000000 0c000000 00000000"},
    {"pcg_removeparms",
     [](QvdpuClient &c) {
         const uint32_t ids[] = {0x33};
         uint32_t count = 1;
         EXPECT_EQ(c.pcg_removeparms(9, ids, &count, nullptr), 0u);
         EXPECT_EQ(count, 0u);
     },
     "00 41 00000000 09000000 01000000 01000000 | 04000000 33000000",
     "00000000 00000000 00000000"},
    {"cc_createAlg",
     [](QvdpuClient &c) {
         // One record is 12 bytes, so a count of 1 gives a block of length 0c. The text block,
         // with its NUL counted, goes ahead of it.
         const uint8_t rec[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
         EXPECT_EQ(c.cc_createAlg(16, 0x40000100, "ab", rec, 1, nullptr), 0u);
     },
     "00 50 00000000 10000000 00010040 01000000 03000000 01000000 01000000 | 03000000 'ab' 00 | "
     "0c000000 0102030405060708090a0b0c",
     "00000000"},
    {"cc_destroyAlg", [](QvdpuClient &c) { EXPECT_EQ(c.cc_destroyAlg(1, 2, nullptr), 0u); },
     "00 51 00000000 01000000 02000000", "00000000"},
    {"cc_compile", [](QvdpuClient &c) { EXPECT_EQ(c.cc_compile(4, "v", nullptr), 0u); },
     "00 52 00000000 04000000 01000000 02000000 | 02000000 'v' 00", "00000000"},
    {"cc_decompile", [](QvdpuClient &c) { EXPECT_EQ(c.cc_decompile(0, nullptr), 0u); },
     "00 53 00000000 00000000", "00000000"},
    {"cc_start", [](QvdpuClient &c) { EXPECT_EQ(c.cc_start(1, nullptr), 284u); },
     "00 54 00000000 01000000", "1c010000"},
    {"info_get",
     [](QvdpuClient &c) {
         uint8_t entries[16] = {};
         QvdpuInfoHead head;
         head.buffer = entries;
         // The capacity travels inside the head, which packs into 3 + 5 x 4 + 1 = 24 bytes, the
         // 18000000 in front of it.
         head.capacity = sizeof entries;
         EXPECT_EQ(c.info_get(1, &head, nullptr), 0u);
         EXPECT_EQ(head.status[0], 0x04);
         EXPECT_EQ(head.status[1], 0x10);
         EXPECT_EQ(head.error, 5u);
         EXPECT_EQ(head.errorId, 0x4du);
         EXPECT_EQ(head.count, 2u);
         EXPECT_EQ(head.more, 1);
         EXPECT_EQ(head.buffer, entries);  // the caller's buffer and size stay
         EXPECT_EQ(head.capacity, 16u);
         // Each entry in this reply has one byte ahead of its text, so the first text starts at
         // offset 1.
         EXPECT_STREQ(reinterpret_cast<char *>(entries + 1), "one");
     },
     "00 5a 00000000 01000000 01000000 | 18000000 000000 00000000 00000000 01000000 10000000 "
     "00000000 00",
     "18000000 041001 05000000 4d000000 01000000 10000000 02000000 01 | "
     "10000000 01 'one' 00 02 'two' 00 000000000000 | 00000000"},
    {"info_get without buffer",
     [](QvdpuClient &c) {
         QvdpuInfoHead head;
         EXPECT_EQ(c.info_get(2, &head, nullptr), 0u);
         EXPECT_EQ(head.error, 9u);
         EXPECT_EQ(head.buffer, nullptr);
     },
     "00 5a 00000000 02000000 01000000 | 18000000 000000 00000000 00000000 00000000 00000000 "
     "00000000 00",
     // The server's head claims a buffer: without one of its own the client reads no entries.
     "18000000 000000 09000000 00000000 01000000 00000000 00000000 00 | 00000000"},
    {"info_getStatus",
     [](QvdpuClient &c) {
         QvdpuStatus s = c.info_getStatus(nullptr);
         // The three flag bytes follow the status word directly.
         EXPECT_EQ(s, (QvdpuStatus{0x04, 0x11, 0x02}));
     },
     "00 5b 00000000", "00000000 041102"},
    {"dgs_runTest", [](QvdpuClient &c) { EXPECT_EQ(c.dgs_runTest(4, 2, nullptr), 0u); },
     "00 64 00000000 04000000 02000000", "00000000"},
    {"pst_save", [](QvdpuClient &c) { EXPECT_EQ(c.pst_save(3, nullptr), 0u); },
     "00 6e 00000000 03000000", "00000000"},
    {"pst_load", [](QvdpuClient &c) { EXPECT_EQ(c.pst_load(4, nullptr), 0u); },
     "00 6f 00000000 04000000", "00000000"},
    {"tio_logon", [](QvdpuClient &c) { EXPECT_EQ(c.tio_logon(nullptr), 42u); }, "00 17 00000000",
     "00000000 2a000000"},
    {"tio_logoff", [](QvdpuClient &c) { EXPECT_EQ(c.tio_logoff(42, nullptr), 0u); },
     "00 18 00000000 2a000000", "00000000"},
    {"tio_write", [](QvdpuClient &c) { EXPECT_EQ(c.tio_write(42, "xy", 2, nullptr), 2u); },
     "00 19 00000000 2a000000 01000000 02000000 | 02000000 'xy'", "00000000 02000000"},
    {"tio_read",
     [](QvdpuClient &c) {
         char buf[8] = {};
         EXPECT_EQ(c.tio_read(42, buf, 8, nullptr), 3u);
         // The returned count of 3 bounds the text, because the block ends with the newline and
         // has no NUL.
         EXPECT_EQ(std::string(buf, 3), "ok\n");
     },
     "00 1a 00000000 2a000000 01000000 08000000", "03000000 'ok' 0a | 00000000 03000000"},
    {"tio_putchar", [](QvdpuClient &c) { EXPECT_EQ(c.tio_putchar(42, 'a', nullptr), 0x62u); },
     "00 1c 00000000 2a000000 61", "00000000 62000000"},
    {"tio_putoutstr", [](QvdpuClient &c) { EXPECT_EQ(c.tio_putoutstr("j", nullptr), 1u); },
     "00 1b 00000000 01000000 02000000 | 02000000 'j' 00", "00000000 01000000"},
};

TEST(RpcGolden, EveryCallSendsItsLayoutAndReadsItsReply) {
    for (const GoldenCase &gc : kCases) {
        SCOPED_TRACE(gc.call);
        // A new server and client for each case keep a pending error or leftover bytes from
        // reaching the next one.
        ScriptedServer server;
        server.answer = Hex(gc.answer);
        auto client = server.NewClient();
        gc.run(*client);
        // Catches a call that sends nothing as well as one that splits its work over two
        // exchanges.
        EXPECT_EQ(server.exchanges, 1);
        // Passing the expected text through Hex and back gives both sides the same spelling, so a
        // mismatch prints as readable hex.
        EXPECT_EQ(ToHex(server.sent), ToHex(Hex(gc.request)));
    }
}

}  // namespace
