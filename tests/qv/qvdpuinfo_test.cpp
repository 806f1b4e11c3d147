/*
 * Tests a record of fixed capacity that holds tagged, zero-terminated texts, together with its
 * serialized head and the status bits inside it. Entries are added one after another and found by
 * walking from the start, bounded by both the count and the capacity. The head and the entries are
 * read separately, and neither may push the record past its own buffer.
 */
#include <gtest/gtest.h>

#include "qv/bytestream.h"
#include "qv/qvdpuinfo.h"

using Bytes = std::vector<uint8_t>;

TEST(InfoRecord, EntriesFillTheCapacityExactly) {
    QvdpuInfo info(10);
    // An entry costs its tag, its text and a zero: 1 + 8 + 1 = 10. Add returns the bytes used so
    // far, or 0 when the entry does not fit, and then the count stays as it was.
    EXPECT_EQ(info.Add(1, "12345678"), 10u);
    EXPECT_EQ(info.Add(2, ""), 0u);
    EXPECT_EQ(info.count, 1u);
    EXPECT_EQ(Bytes(info.buffer(), info.buffer() + 10), (Bytes{1, '1', '2', '3', '4', '5', '6', '7', '8', 0}));

    QvdpuInfo none(0);
    EXPECT_EQ(none.buffer(), nullptr);
    EXPECT_EQ(none.Add(1, ""), 0u);
    bool found = true;
    EXPECT_EQ(none.Get(1, &found), "");
    EXPECT_FALSE(found);
}

TEST(InfoRecord, GetFindsTheFirstEntryOfATag) {
    QvdpuInfo info(64);
    EXPECT_EQ(info.Add(0, "zero"), 6u);
    // The totals run 1 + 4 + 1 = 6, then 6 + 7 = 13, 13 + 8 = 21 and 21 + 2 = 23.
    EXPECT_EQ(info.Add(7, "first"), 13u);
    EXPECT_EQ(info.Add(7, "second"), 21u);
    EXPECT_EQ(info.Add(255, ""), 23u);
    struct {
        uint8_t tag;
        const char *text;
        bool found;
    } cases[] = {{0, "zero", true}, {7, "first", true}, {255, "", true}, {8, "", false}};
    for (auto &c : cases) {
        // Starts as the opposite of the expected answer, so Get has to set it.
        bool found = !c.found;
        EXPECT_EQ(info.Get(c.tag, &found), c.text) << int(c.tag);
        EXPECT_EQ(found, c.found) << int(c.tag);
    }
    info.count = 0;  // whatever the buffer holds
    bool found = true;
    EXPECT_EQ(info.Get(0, &found), "");
    EXPECT_FALSE(found);
}

TEST(InfoRecord, ATextEndsAtItsFirstZeroByte) {
    QvdpuInfo info(16);
    // The explicit length keeps the inner zero in the string. Storing "cd" as well would make the
    // walk take 'c' for the next tag.
    EXPECT_EQ(info.Add(1, std::string("ab\0cd", 5)), 4u);
    EXPECT_EQ(info.Add(2, "x"), 7u);
    EXPECT_EQ(Bytes(info.buffer(), info.buffer() + 7), (Bytes{1, 'a', 'b', 0, 2, 'x', 0}));
    bool found = false;
    EXPECT_EQ(info.Get(2, &found), "x");
    EXPECT_TRUE(found);
    EXPECT_EQ(info.Get(1), "ab");
}

TEST(InfoRecord, HeadLayout) {
    // A capacity of 260 is 0x0104 and shows as 04 01 00 00. The head is 3 status bytes, five
    // 32-bit values with the low byte first, and one byte for more: 3 + 20 + 1 = 24.
    QvdpuInfo info(260);
    info.status.bytes[0] = 0x04;
    info.status.bytes[1] = 0x11;
    info.status.bytes[2] = 0x02;
    info.error = 0x01020304;
    info.errorId = 0x0A0B0C0D;
    info.Add(1, "x");
    info.more = 1;
    ByteWriter w;
    info.WriteHead(w);
    Bytes expected{0x04, 0x11, 0x02, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 1, 0, 0, 0,
                   0x04, 0x01, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(w.data(), expected);
    EXPECT_EQ(expected.size(), QvdpuInfo::kHeadSize);
    EXPECT_TRUE(QvdpuInfo(5).more == 0);
}

TEST(InfoRecord, ServerHeadAndEntriesStayInsideTheRecord) {
    // The server claims a larger buffer and more entries than it sends terminated.
    Bytes head{0x04, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x10, 0, 0, 50, 0, 0, 0, 0};
    // The head claims a capacity of 0x1000, but the record keeps the 8 bytes it was made with. The
    // count of 50 is taken over as sent.
    QvdpuInfo info(8);
    ByteReader r(head);
    EXPECT_TRUE(info.ReadHead(r));
    EXPECT_EQ(info.capacity(), 8u);
    EXPECT_EQ(info.count, 50u);
    EXPECT_EQ(info.error, 9u);
    EXPECT_TRUE(info.status.IsConfigured());
    // Only the first eight of these eleven bytes fit, which cuts the second text after 'e'.
    Bytes entries{1, 'a', 'b', 0, 2, 'c', 'd', 'e', 'f', 'g', 0};
    info.SetEntries(entries.data(), entries.size());
    bool found = false;
    EXPECT_EQ(info.Get(1, &found), "ab");
    EXPECT_TRUE(found);
    EXPECT_EQ(info.Get(2, &found), "");  // its terminator lies beyond the capacity
    EXPECT_FALSE(found);
    // Only the terminated entry counts: 1 + 2 + 1 = 4.
    EXPECT_EQ(info.BytesUsed(), 4u);

    // Four bytes short of a full head.
    ByteReader shortHead(head.data(), 20);
    EXPECT_THROW(info.ReadHead(shortHead), StreamError);
}

TEST(EngineStatus, FlagsAndTheirBits) {
    QvdpuStatus s;
    for (int n = 0; n < QvdpuStatus::kFlags; ++n)
        EXPECT_FALSE(s.Flag(n));
    struct {
        int flag;
        bool (QvdpuStatus::*read)() const;
    } cases[] = {{2, &QvdpuStatus::IsConfigured}, {5, &QvdpuStatus::HardwareFailed}, {8, &QvdpuStatus::IsLocked},
                 {12, &QvdpuStatus::IsBusy},      {14, &QvdpuStatus::TestRunning}};
    for (auto &c : cases) {
        QvdpuStatus one;
        one.SetFlag(c.flag, true);
        EXPECT_TRUE((one.*c.read)()) << c.flag;
        // Flag n is bit n % 8 of byte n / 8: flag 12 sets the value 16 in byte 1.
        EXPECT_EQ(one.bytes[c.flag / 8], 1 << (c.flag % 8)) << c.flag;
    }
    s.SetFlag(8, true);
    EXPECT_TRUE(s.LockGranted());
    // Flag 9 cancels the grant even though flag 8 is still set.
    s.SetFlag(9, true);
    EXPECT_FALSE(s.LockGranted());
    s.SetFlag(17, true);
    s.SetFlag(18, true);  // beyond the 18 flags: ignored
    // Flag 17 is bit 1 of byte 2, hence 0x02; flag 18 would have made it 0x06.
    EXPECT_EQ(s.bytes[2], 0x02);
    ByteWriter w;
    s.Write(w);
    ByteReader r(w.data());
    QvdpuStatus back = QvdpuStatus::Read(r);
    EXPECT_EQ(Bytes(back.bytes, back.bytes + 3), (Bytes{0, 0x03, 0x02}));
}
