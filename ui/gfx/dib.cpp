/*
 * Turns one pixel of a picture into 0x00bbggrr. Up to 8 bits per pixel the value is an index into
 * the colour table; 16-bit values, and 32-bit ones with bit fields, are split by masks and widened
 * by Channel. The coordinates are not checked.
 */
#include "ui/gfx/dib.h"

#include <cstddef>

namespace {

uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The 8-bit value of a masked field.
uint32_t Channel(uint32_t value, uint32_t mask) {
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    // For mask 0x7C00 the shift is 10 and the mask becomes 31; a field of 16 gives (16 * 255 + 15)
    // / 31 = 132.
    uint32_t v = (value >> shift) & mask;
    return mask >= 255 ? (v * 255 / mask) : (v * 255 + mask / 2) / mask;
}

}  // namespace

uint32_t QvDib::PixelRgb(int32_t x, int32_t y) const {
    uint32_t rows = AbsHeight();
    // Bottom-up pictures store the last row first: with 10 rows, y 0 reads row 9.
    uint32_t row = height < 0 ? static_cast<uint32_t>(y) : rows - 1 - static_cast<uint32_t>(y);
    const uint8_t *p = bits.data() + static_cast<size_t>(row) * Stride();
    const uint8_t *table = info.data() + 40;
    auto bgr = [](uint32_t b, uint32_t g, uint32_t r) { return r | g << 8 | b << 16; };
    // Colour-table entries are stored blue, green, red, reserved.
    auto fromTable = [&](uint32_t index) {
        const uint8_t *e = table + 4 * (index & 0xFF);
        return bgr(e[0], e[1], e[2]);
    };
    switch (bitCount) {
    case 1:
        return fromTable((p[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return fromTable((p[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8:
        return fromTable(p[x]);
    case 16: {
        uint32_t v = p[2 * x] | p[2 * x + 1] << 8;
        uint32_t rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
        // With bit fields, the red, green and blue masks take the place of the colour table.
        if (compression == 3)
            rm = Le32(table), gm = Le32(table + 4), bm = Le32(table + 8);
        return bgr(Channel(v, bm), Channel(v, gm), Channel(v, rm));
    }
    case 24:
        return bgr(p[3 * x], p[3 * x + 1], p[3 * x + 2]);
    case 32: {
        uint32_t v = Le32(p + 4 * x);
        if (compression == 3)
            return bgr(Channel(v, Le32(table + 8)), Channel(v, Le32(table + 4)), Channel(v, Le32(table)));
        return bgr(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    default:
        return 0;
    }
}
