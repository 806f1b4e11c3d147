/*
 * Checks the byte writer and reader against exact byte layouts, then the text fields built on
 * them: a 16-bit little-endian length followed by the characters, with no terminator. Damaged
 * input is covered in two styles, since ReadString throws a StreamError while ReadStringBounded
 * returns false and keeps what it could read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qv/bytestream.h"

using Bytes = std::vector<uint8_t>;

TEST(ByteStream, LittleEndianWidths) {
    // The values are picked so that the first seven bytes count up from 1 when the low byte comes
    // first; -2 as 16 bits becomes FE FF.
    ByteWriter w;
    w.U8(0x01);
    w.U16(0x0302);
    w.U32(0x07060504);
    w.I16(-2);
    w.I32(-1);
    EXPECT_EQ(w.data(), (Bytes{1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    ByteReader r(w.data());
    EXPECT_EQ(r.U8("a"), 1);
    EXPECT_EQ(r.U16("b"), 0x0302);
    EXPECT_EQ(r.U32("c"), 0x07060504u);
    EXPECT_EQ(r.I16("d"), -2);
    EXPECT_EQ(r.I32("e"), -1);
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteStream, ReadPastTheEndSaysWhatAndWhere) {
    Bytes b{1, 2, 3};
    ByteReader r(b);
    // Leaves one byte, too few for the four of the next read.
    r.U16("head");
    try {
        r.U32("section count");
        FAIL();
    } catch (const StreamError &e) {
        EXPECT_EQ(e.code, QVE_FILE_READ);
        EXPECT_EQ(e.offset, 2u);
        EXPECT_NE(e.text.find("section count at offset 2"), std::string::npos) << e.text;
    }
    EXPECT_EQ(r.pos(), 2u);  // a failed read consumes nothing
}

TEST(TextField, Layout) {
    ByteWriter w;
    WriteString(w, "");
    WriteString(w, "abc");
    EXPECT_EQ(w.data(), (Bytes{0, 0, 3, 0, 'a', 'b', 'c'}));

    Bytes in{5, 0, 'h', 'e', 'l', 'l', 'o', 2, 0, 'o', 'k'};
    ByteReader r(in);
    EXPECT_EQ(ReadString(r), "hello");
    EXPECT_EQ(r.pos(), 7u);
    EXPECT_EQ(ReadString(r), "ok");
}

TEST(TextField, LongestTextAndTooLong) {
    std::string longest(kMaxTextField, 'x');
    ByteWriter w;
    WriteString(w, longest);
    // FF 7F is 0x7FFF, or 32767, the largest length a signed 16-bit field can hold.
    EXPECT_EQ(w.data()[0], 0xFF);
    EXPECT_EQ(w.data()[1], 0x7F);
    ByteReader r(w.data());
    EXPECT_EQ(ReadString(r), longest);

    ByteWriter w2;
    EXPECT_THROW(WriteString(w2, std::string(kMaxTextField + 1, 'x')), Qverror);
    // The length is refused before anything is written, so no half field is left in the output.
    EXPECT_EQ(w2.size(), 0u);
}

TEST(TextField, DamagedFields) {
    struct {
        Bytes bytes;
        int32_t code;
    } cases[] = {
        {{}, QVE_FILE_READ},                    // no length
        {{4}, QVE_FILE_READ},                   // half a length
        {{4, 0, 'a', 'b'}, QVE_FILE_READ},      // text cut short
        {{0x00, 0x80, 'a'}, QVE_FILE_CORRUPT},  // negative length
    };
    for (auto &c : cases) {
        ByteReader r(c.bytes);
        try {
            ReadString(r);
            ADD_FAILURE() << "no error";
        } catch (const StreamError &e) {
            // The bytes 00 80 read as -32768, which is reported as corrupt data and not as a short
            // read.
            EXPECT_EQ(e.code, c.code);
        }
    }
}

// The size counts the terminator: a size of 3 keeps "he" from "hello". The reader still moves past
// the whole field, to 2 + 5 = 7, so the next field can be read after a cut.
TEST(TextField, ReadIntoABoundedBuffer) {
    struct {
        const char *what;
        std::vector<uint8_t> bytes;
        size_t size;
        const char *kept;
        bool whole;
        size_t endsAt;
    } cases[] = {
        {"fits", {3, 0, 'a', 'b', 'c', 'z'}, 8, "abc", true, 5},
        {"exactly fits", {3, 0, 'a', 'b', 'c'}, 4, "abc", true, 5},
        {"cut: the rest is read and dropped", {5, 0, 'h', 'e', 'l', 'l', 'o', 'z'}, 3, "he", false, 7},
        {"empty field", {0, 0, 'z'}, 4, "", true, 2},
        {"bytes end early", {9, 0, 'a', 'b'}, 8, "ab", false, 4},
        {"negative length", {0xFF, 0xFF, 'a'}, 8, "", false, 2},
        {"no length", {7}, 8, "", false, 1},
    };
    for (auto &c : cases) {
        ByteReader in(c.bytes);
        char buf[8];
        // Filled with a visible character so that a missing terminator shows up in the string
        // comparison. No case may give a size above the 8 bytes of this buffer.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(ReadStringBounded(in, buf, c.size), c.whole) << c.what;
        EXPECT_STREQ(buf, c.kept) << c.what;
        EXPECT_EQ(in.pos(), c.endsAt) << c.what;
    }
}
