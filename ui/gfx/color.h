// Colours as the system stores them: 0x02bbggrr is palette-relative (the usual form), a
// top byte of 0 is a plain RGB value (a few drawing constants). No <windows.h>.
#pragma once
#include <cstdint>

using QvColor = uint32_t;

constexpr uint8_t ColorRed(QvColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t ColorGreen(QvColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t ColorBlue(QvColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
// The colour with the palette-relative flag, whatever its top byte was.
constexpr QvColor PaletteRgb(unsigned r, unsigned g, unsigned b) {
    return 0x02000000u | (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
}
constexpr QvColor PlainRgb(unsigned r, unsigned g, unsigned b) { return (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF); }
// Red, green and blue only: two colours that differ in their flag byte show the same.
constexpr uint32_t ColorRgbPart(QvColor c) { return c & 0x00FFFFFFu; }

constexpr QvColor kQvBlack = 0x02000000u;
constexpr QvColor kQvWhite = 0x02FFFFFFu;
