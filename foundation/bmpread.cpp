/*
 * Turns the bytes of an uncompressed bitmap file into a QvDib. ParseBmpFile copies the headers and
 * colour table into a fixed block, checks the fields there, and only then copies the pixels. The
 * first check that fails ends the parse through Fail, which returns a result with ok false and the
 * reason.
 */
#include "foundation/bmpread.h"

#include <cstring>

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr size_t kColorTable = 256 * 4;

// The top byte is widened before its shift because 0x80 or more, shifted as an int, would reach
// the sign bit.
uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

BmpReadResult Fail(const char *why) {
    BmpReadResult r;
    r.error = why;
    return r;
}

}  // namespace

BmpReadResult ParseBmpFile(const uint8_t *data, size_t size) {
    if (!data || size < kFileHeader + kInfoHeader)
        return Fail("the file is too short for a bitmap header");
    if (size > kMaxBmpFileSize)
        return Fail("the file is too large for a picture");
    // The first 1078 bytes as a zeroed block: a short colour table reads as black, never past the end.
    uint8_t head[kFileHeader + kInfoHeader + kColorTable] = {};
    std::memcpy(head, data, size < sizeof head ? size : sizeof head);
    const uint8_t *info = head + kFileHeader;

    if (Le32(info) != kInfoHeader)
        return Fail("the picture has no 40-byte information header");
    const int32_t width = static_cast<int32_t>(Le32(info + 4));
    const int32_t height = static_cast<int32_t>(Le32(info + 8));
    const uint16_t bits = Le16(info + 14);
    const uint32_t compression = Le32(info + 16);
    const uint32_t colorsUsed = Le32(info + 32);
    // A negative height is accepted down to -kMaxBmpSide; this bound also keeps out INT32_MIN,
    // whose absolute value does not fit an int32_t.
    if (width <= 0 || width > kMaxBmpSide || height == 0 || height > kMaxBmpSide || height < -kMaxBmpSide)
        return Fail("the picture's width or height is out of range");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail("the picture's bits per pixel are not 1, 4, 8, 16, 24 or 32");
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
        return Fail("compressed pictures are not supported");
    if (colorsUsed > 256)
        return Fail("the picture's colour table is too large");

    QvDib dib;
    dib.width = width;
    dib.height = height;
    dib.bitCount = bits;
    dib.compression = compression;
    const uint64_t imageSize = static_cast<uint64_t>(dib.Stride()) * dib.AbsHeight();
    const uint64_t offset = Le32(head + 10);
    // The offset is tested first so that the subtraction cannot wrap: with size 1000 and offset
    // 1078 it would give a huge number and let any image size pass.
    if (offset > size || imageSize > size - offset)
        return Fail("the picture's pixel data is shorter than its header says");

    dib.info.assign(info, info + kInfoHeader + kColorTable);
    // The computed size replaces the one the file states, which this parser never checks.
    Put32(dib.info.data() + 20, static_cast<uint32_t>(imageSize));
    dib.bits.assign(data + offset, data + offset + imageSize);
    BmpReadResult r;
    r.ok = true;
    r.dib = std::move(dib);
    return r;
}
