// Plain files, the LZ-expanding reader over hand-made compressed files, and their error texts.
#include <gtest/gtest.h>

#include <cstring>

#include "qv/plainfile.h"
#include "tests/qv/scratch.h"

using Bytes = std::vector<uint8_t>;

namespace {

// A compressed file as the LZ (SZDD) compressor writes it, for `length` expanded bytes.
Bytes Szdd(char algorithm, uint32_t length, const Bytes &data) {
    // The ten fixed bytes and the four length bytes form a 14-byte header; the compressed data
    // follows directly.
    Bytes b = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, static_cast<uint8_t>(algorithm), 'T'};
    // Lowest byte first: a length of 10 becomes 0A 00 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(length >> (8 * i)));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Literals a, b, c, then six bytes copied from where the a went (window offset 0xFF0), then X.
const Bytes kAbcData = {0x17, 'a', 'b', 'c', 0xF0, 0xF3, 'X'};

// The buffer is only four bytes, so a longer text takes several Read calls and the position has to
// carry over between them. A return of 0 ends the loop.
std::string ReadAll(Qvfile &f) {
    std::string s;
    char buf[4];
    size_t n;
    while ((n = f.Read(buf, sizeof buf)) > 0)
        s.append(buf, n);
    return s;
}

class PlainFile : public ::testing::Test {
protected:
    ScratchFolder dir{"plainfile"};
};

TEST_F(PlainFile, WrittenThenRead) {
    const std::string path = dir.Path("a.txt");
    {
        // The inner scopes end each writer before the next opening. A Qvfile does not share its
        // file, so one still alive would make that opening fail.
        Qvfile out(path, QvfileWrite);
        EXPECT_EQ(out.Write("hello world", 11), 11u);
    }
    {
        Qvfile out(path, QvfileWrite);  // truncates
        EXPECT_EQ(out.Write("bye", 3), 3u);
    }
    Qvfile in(path, QvfileRead);
    // Zero-filled, because Read delivers three bytes without a terminator and EXPECT_STREQ needs
    // one.
    char buf[16] = {};
    EXPECT_EQ(in.Read(buf, sizeof buf), 3u);
    EXPECT_STREQ(buf, "bye");
    EXPECT_EQ(in.Read(buf, sizeof buf), 0u);  // the end is no failure
}

TEST_F(PlainFile, FailuresThrowWithThePathAndTheSystemsNumber) {
    const std::string missing = dir.Path("missing.txt");
    try {
        Qvfile f(missing, QvfileRead);
        FAIL() << "opened a missing file";
    } catch (const QvfileError &e) {
        EXPECT_EQ(e.code, 35);
        EXPECT_EQ(e.errorNumber, 2);
        EXPECT_EQ(e.path, missing);
        EXPECT_EQ(e.text, "\nQvFile error on " + missing + " - File not found");
        EXPECT_EQ(GetThrowTypeName(), "Name QvfileError");
    }
    // Neither mode shares the file.
    const std::string held = dir.Path("held.txt");
    Qvfile writer(held, QvfileWrite);
    try {
        Qvfile reader(held, QvfileRead);
        FAIL() << "a second opening was allowed";
    } catch (const QvfileError &e) {
        EXPECT_EQ(e.errorNumber, 32) << e.text;  // sharing violation
    }
    EXPECT_THROW(Qvfile(dir.Path("x.txt"), 2), QvfileError);
}

// Negative numbers are the LZ errors, positive ones the system's. A number without a text of its
// own appears in hex as its 32-bit pattern, so -9 gives 0xfffffff7, while 0 leaves the message
// ending after the dash.
TEST(QvfileErrorText, Reasons) {
    struct {
        int32_t number;
        const char *reason;
    } cases[] = {
        {-8, "unrecognized compression algorithm"}, {-7, "bad input parameter"},
        {-6, "LZ file handle cannot be locked down"}, {-5, "max LZ file count exceeded"},
        {-4, "insufficient space for output file"}, {-3, "file format not valid"},
        {-2, "bad file handle"}, {-1, "bad file handle"}, {0, ""}, {1, "Invalid function"},
        {5, "Access denied"}, {32, "Sharing violation"}, {88, "Net write fault"},
        {14, " 0xe"}, {89, " 0x59"}, {-9, " 0xfffffff7"}, {1000, " 0x3e8"},
    };
    for (auto &c : cases) {
        EXPECT_EQ(QvfileErrorReason(c.number), c.reason) << c.number;
        EXPECT_EQ(QvfileError("C:\\A.DAT", c.number).text, std::string("\nQvFile error on C:\\A.DAT - ") + c.reason);
    }
}

TEST_F(PlainFile, LZFilesAreExpandedAndPlainFilesReadAsTheyAre) {
    // In blank.tx_ the control byte 0x00 announces a back reference, and the pair 00 00 means
    // offset 0 and length 0 + 3, so three untouched window bytes are copied.
    struct {
        const char *name;
        Bytes bytes;
        std::string text;
    } cases[] = {
        {"abc.tx_", Szdd('A', 10, kAbcData), "abcabcabcX"},
        {"blank.tx_", Szdd('A', 3, {0x00, 0x00, 0x00}), "   "},  // the window starts as blanks
        {"plain.txt", Bytes{'p', 'l', 'a', 'i', 'n'}, "plain"},
        {"short.txt", Bytes{'S', 'Z', 'D', 'D'}, "SZDD"},  // too short for a header
    };
    for (auto &c : cases) {
        const std::string path = dir.Path(c.name);
        WriteBytes(path, c.bytes);
        QvLZfile f(path, QvfileRead);
        char two[2];
        ASSERT_EQ(f.Read(two, 2), 2u) << c.name;
        // Size counts expanded bytes: abc.tx_ takes 14 + 7 = 21 bytes on disk but reports 10.
        EXPECT_EQ(f.Size(), c.text.size()) << c.name;
        EXPECT_EQ(std::string(two, 2) + ReadAll(f), c.text) << c.name;  // Size kept the position
    }
}

TEST_F(PlainFile, AnotherCompressionAlgorithmIsRefused) {
    const std::string path = dir.Path("b.tx_");
    // The data is the same as in abc.tx_, so the algorithm letter alone causes the refusal.
    WriteBytes(path, Szdd('B', 10, kAbcData));
    try {
        QvLZfile f(path, QvfileRead);
        FAIL() << "opened";
    } catch (const QvfileError &e) {
        EXPECT_EQ(e.errorNumber, -8);
        EXPECT_EQ(e.text, "\nQvFile error on " + path + " - unrecognized compression algorithm");
    }
}

TEST(ExpandLZ, CutDataEndsTheExpansion) {
    // The control byte 0x17 is used from its lowest bit: three ones for the literals, a zero for
    // the pair F0 F3, a one for X. The pair holds offset 0xFF0 and length 3 + 3 = 6, which makes 3
    // + 6 + 1 = 10 bytes. The copy runs on into bytes it has just written.
    Bytes file = Szdd('A', 10, kAbcData);
    std::vector<uint8_t> out;
    uint32_t size = 0;
    // Starts away from the expected 0, so a result that is never set fails the check.
    int32_t result = 1;
    // Cut inside the back reference: the literals before it survive.
    ASSERT_TRUE(ExpandLZ(file.data(), file.size() - 2, &out, &size, &result));
    EXPECT_EQ(result, 0);
    // The size is the header's claim and stays 10 although only three bytes came out.
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
    // A length below the data's stops there.
    file = Szdd('A', 5, kAbcData);
    // Five bytes are the three literals and the first two of the six copied ones.
    ASSERT_TRUE(ExpandLZ(file.data(), file.size(), &out, &size, &result));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcab");
    // Without the header the data is not taken for an LZ file at all.
    EXPECT_FALSE(ExpandLZ(kAbcData.data(), kAbcData.size(), &out, &size, &result));
}

}  // namespace
