// Picture files built byte by byte, so tests can state exactly what a header claims.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct BmpFields {
    int32_t width = 2, height = 2;
    uint16_t bitCount = 24;
    uint32_t headerSize = 40;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    int64_t bitsOffset = -1;  // -1: right after the header and colour table
    int64_t dataBytes = -1;   // -1: exactly what the header implies
    std::vector<uint32_t> colors;  // colour table entries 0x00rrggbb
    uint8_t fill = 0;              // value of every data byte
    bool padToOffset = true;       // false: the data follows the table whatever the offset says
};

inline std::vector<uint8_t> MakeBmp(const BmpFields &f) {
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t stride = ((static_cast<uint32_t>(f.bitCount) * static_cast<uint32_t>(f.width) + 31) / 32) * 4;
    const int64_t rows = f.height < 0 ? -static_cast<int64_t>(f.height) : f.height;
    const int64_t data = f.dataBytes >= 0 ? f.dataBytes : static_cast<int64_t>(stride) * rows;
    const uint32_t offset =
        f.bitsOffset >= 0 ? static_cast<uint32_t>(f.bitsOffset) : 54 + 4 * static_cast<uint32_t>(f.colors.size());
    out.push_back('B');
    out.push_back('M');
    u32(static_cast<uint32_t>(offset + data));
    u32(0);
    u32(offset);
    u32(f.headerSize);
    u32(static_cast<uint32_t>(f.width));
    u32(static_cast<uint32_t>(f.height));
    u16(1);
    u16(f.bitCount);
    u32(f.compression);
    u32(0);  // image size: the reader computes it
    u32(0);
    u32(0);
    u32(f.colorsUsed);
    u32(0);
    for (uint32_t c : f.colors)
        u32(c);
    if (f.padToOffset)
        out.resize(offset, 0);
    out.insert(out.end(), static_cast<size_t>(data), f.fill);
    return out;
}

// 4 x 2 pixels, 24 bits: the left half key green, the right half blue.
inline std::vector<uint8_t> TwoColourBmp() {
    BmpFields f;
    f.width = 4;
    f.height = 2;
    auto b = MakeBmp(f);
    for (size_t row = 0; row < 2; ++row)
        for (size_t x = 0; x < 4; ++x) {
            uint8_t *p = b.data() + 54 + row * 12 + x * 3;
            p[0] = x < 2 ? 0x00 : 0xFF;  // blue
            p[1] = x < 2 ? 0xFF : 0x00;  // green
            p[2] = 0;
        }
    return b;
}
