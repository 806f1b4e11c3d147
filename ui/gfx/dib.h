// A picture file's contents after checking: the 40-byte information header with its colour
// table, and the pixel rows exactly as long as the header says. Whoever builds a QvDib
// guarantees that `bits` holds Stride() * |height| bytes and `colors` the whole colour table
// the header implies, so back ends may hand both to the platform unchecked.
#pragma once
#include <cstdint>
#include <vector>

struct QvDib {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0 plain, 3 bit fields (16 and 32 bits per pixel)
    // The information header (40 bytes) followed by the colour table or masks: what the
    // platform takes as its bitmap-info record. Always 40 + 1024 bytes, zero beyond the file.
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;

    uint32_t AbsHeight() const { return height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height); }
    // Row length in bytes, rounded up to four.
    uint32_t Stride() const { return ((static_cast<uint32_t>(bitCount) * static_cast<uint32_t>(width) + 31) / 32) * 4; }
    // The colour of a pixel as 0x00bbggrr; (0, 0) is the top-left pixel.
    uint32_t PixelRgb(int32_t x, int32_t y) const;
};
