// Reading picture files: what a good file gives and how a damaged one is refused.
#include <gtest/gtest.h>

#include "foundation/bmpread.h"
#include "tests/gfx/bmpmake.h"

// Feeds ParseBmpFile with files that MakeBmp builds in memory, so a test sets just the header
// fields it is about. Good files are checked by the size of the resulting header block and bits
// and by single pixels. Bad ones must come back with ok false, and where a reason is checked it
// must name the right cause.
TEST(BmpRead, PixelDataSizeFollowsTheRowRounding) {
    struct {
        int32_t w, h;
        uint16_t bpp;
        size_t size;
    } cases[] = {
        {3, 2, 24, 24}, {9, 1, 1, 4}, {5, 3, 8, 24}, {1, 1, 32, 4}, {7, 2, 4, 8}, {3, 3, 16, 24}, {33, 1, 1, 8},
        {3, -2, 24, 24},  // top-down rows
    };
    // Rows are rounded up to whole 32-bit units. Three pixels of 24 bits are 72 bits, so 12 bytes
    // a row and 24 for two rows; 33 pixels of 1 bit just pass one unit and take 8 bytes. A
    // negative height counts by its absolute value.
    for (auto &c : cases) {
        BmpFields f;
        f.width = c.w;
        f.height = c.h;
        f.bitCount = c.bpp;
        auto bytes = MakeBmp(f);
        BmpReadResult r = ParseBmpFile(bytes.data(), bytes.size());
        ASSERT_TRUE(r.ok) << c.w << "x" << c.h << "x" << c.bpp << ": " << r.error;
        EXPECT_EQ(r.dib.bits.size(), c.size) << c.w << "x" << c.h << "x" << c.bpp;
        // The info block has the same size at every depth: the 40-byte header and room for 256
        // colours of 4 bytes.
        EXPECT_EQ(r.dib.info.size(), 40u + 1024u);
        // The computed size goes into the header's image-size field.
        const uint8_t *p = r.dib.info.data() + 20;
        // The field is stored low byte first. The top byte is made unsigned before the shift,
        // because a value of 128 or more shifted by 24 would not fit an int.
        EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24, c.size);
    }
}

TEST(BmpRead, DamagedHeadersAreRefusedWithAReason) {
    struct Case {
        const char *what;
        BmpFields f;
        const char *reason;
    };
    // Starts from the default file, a readable 2 x 2 picture of 24 bits, so that a case differs
    // from it only in the fields it changes.
    auto with = [](auto change) {
        BmpFields f;
        change(f);
        return f;
    };
    // The default file has two rows of 8 bytes, 16 in all, so 15 is one byte short and an offset
    // of 55 instead of 54 also runs one byte past the end. The offset 0xFFFFFFF0 plus 16 is
    // exactly 2^32, which would wrap to 0 in 32-bit arithmetic and pass as small. Where a size is
    // absurd, dataBytes is set by hand so that MakeBmp does not try to fill what the header
    // claims.
    Case cases[] = {
        {"core header", with([](BmpFields &f) { f.headerSize = 12; }), "40-byte"},
        {"version 5 header", with([](BmpFields &f) { f.headerSize = 124; }), "40-byte"},
        {"zero width", with([](BmpFields &f) { f.width = 0; }), "width or height"},
        {"negative width", with([](BmpFields &f) { f.width = -4; f.dataBytes = 16; }), "width or height"},
        {"zero height", with([](BmpFields &f) { f.height = 0; }), "width or height"},
        {"huge width", with([](BmpFields &f) { f.width = 0x7FFFFFFF; f.dataBytes = 16; }), "width or height"},
        {"huge top-down height", with([](BmpFields &f) { f.height = INT32_MIN; f.dataBytes = 16; }), "width or height"},
        {"3 bits per pixel", with([](BmpFields &f) { f.bitCount = 3; }), "bits per pixel"},
        {"0 bits per pixel", with([](BmpFields &f) { f.bitCount = 0; }), "bits per pixel"},
        {"run-length coded", with([](BmpFields &f) { f.bitCount = 8; f.compression = 1; }), "compressed"},
        {"bit fields on 24 bits", with([](BmpFields &f) { f.compression = 3; }), "compressed"},
        {"colour table too large", with([](BmpFields &f) { f.bitCount = 8; f.colorsUsed = 257; }), "colour table"},
        {"data cut short", with([](BmpFields &f) { f.dataBytes = 15; }), "shorter"},
        {"offset beyond the file", with([](BmpFields &f) { f.bitsOffset = 4000; f.padToOffset = false; }), "shorter"},
        {"offset at the wrapping edge", with([](BmpFields &f) { f.bitsOffset = 0xFFFFFFF0; f.padToOffset = false; }), "shorter"},
        {"offset one byte too far", with([](BmpFields &f) { f.bitsOffset = 55; f.padToOffset = false; }), "shorter"},
        {"large claims, small file", with([](BmpFields &f) { f.width = 16384; f.height = 16384; f.bitCount = 32; f.dataBytes = 100; }), "shorter"},
    };
    for (auto &c : cases) {
        auto bytes = MakeBmp(c.f);
        BmpReadResult r = ParseBmpFile(bytes.data(), bytes.size());
        EXPECT_FALSE(r.ok) << c.what;
        // Looking for part of the reason catches a file that is refused, but by the wrong check.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        EXPECT_TRUE(r.dib.bits.empty()) << c.what;
    }
}

TEST(BmpRead, ShortFilesAndNoData) {
    auto good = MakeBmp(BmpFields{});
    // The file header takes 14 bytes and the info header 40, so 53 is the longest length that is
    // still too short.
    for (size_t n : {size_t(0), size_t(1), size_t(14), size_t(53)}) {
        BmpReadResult r = ParseBmpFile(good.data(), n);
        EXPECT_FALSE(r.ok) << n;
        EXPECT_NE(r.error.find("too short"), std::string::npos) << n;
    }
    EXPECT_FALSE(ParseBmpFile(nullptr, 100).ok);
}

// The signature is not looked at, and a colour table that the file lacks reads as zeros.
TEST(BmpRead, ToleratesWhatTheFormatLeavesOpen) {
    BmpFields f;
    f.bitCount = 8;
    f.width = 4;
    f.height = 1;
    f.bitsOffset = 54;  // no colour table in the file at all
    auto bytes = MakeBmp(f);
    bytes[0] = 'X';
    BmpReadResult r = ParseBmpFile(bytes.data(), bytes.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.dib.PixelRgb(0, 0), 0u);
}

TEST(BmpRead, PixelsOfEveryDepth) {
    // 2 x 2, bottom-up: the file's first row is the picture's bottom row.
    BmpFields f;
    f.width = 2;
    f.height = 2;
    f.bitCount = 24;
    auto bytes = MakeBmp(f);
    const size_t data = 54;
    // Pixels are stored blue, green, red, and each row of 6 bytes is padded to 8. PixelRgb returns
    // 0x00bbggrr, so the bytes 10 20 30 read back as 0x00102030 and 00 00 FF as red, 0x000000FF.
    const uint8_t rows[2][8] = {{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0}, {0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0, 0}};
    for (int i = 0; i < 2; ++i)
        std::copy(rows[i], rows[i] + 8, bytes.begin() + data + 8 * i);
    BmpReadResult r = ParseBmpFile(bytes.data(), bytes.size());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dib.PixelRgb(0, 1), 0x000000FFu);  // red, bottom left
    EXPECT_EQ(r.dib.PixelRgb(1, 1), 0x0000FF00u);  // green
    EXPECT_EQ(r.dib.PixelRgb(0, 0), 0x00FF0000u);  // blue, top left
    EXPECT_EQ(r.dib.PixelRgb(1, 0), 0x00102030u);

    BmpFields m;
    m.width = 9;
    m.height = -1;  // top-down
    m.bitCount = 1;
    m.colors = {0x000000, 0xFFFFFF};
    // Two table entries take 8 bytes, so the data starts at 54 + 8. The highest bit of a byte is
    // its leftmost pixel, so 0x80 in the second byte sets pixel 8, the first one beyond a byte
    // boundary.
    auto mono = MakeBmp(m);
    mono[54 + 8] = 0x80;  // pixel 0 set
    mono[54 + 8 + 1] = 0x80;  // pixel 8 set
    r = ParseBmpFile(mono.data(), mono.size());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dib.PixelRgb(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(r.dib.PixelRgb(1, 0), 0u);
    EXPECT_EQ(r.dib.PixelRgb(8, 0), 0x00FFFFFFu);

    BmpFields n;
    n.width = 2;
    n.height = 1;
    n.bitCount = 4;
    n.colors.assign(16, 0);
    n.colors[3] = 0x123456;
    auto nib = MakeBmp(n);
    // Sixteen entries take 64 bytes. The high half of the byte is the left pixel, so 0x03 gives
    // index 0 and then index 3. Entry 3 is written as 0x00rrggbb and read back as 0x00bbggrr,
    // which turns 0x123456 into 0x563412.
    nib[54 + 64] = 0x03;
    r = ParseBmpFile(nib.data(), nib.size());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.dib.PixelRgb(0, 0), 0u);
    EXPECT_EQ(r.dib.PixelRgb(1, 0), 0x00563412u);
}
