// Reading Windows bitmap files (.bmp, uncompressed, 40-byte information header). Every field
// the file states is checked against the bytes really there before anything is read or handed
// on, so a damaged or hostile file gives a clear reason and never a read past its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/gfx/dib.h"

// Beyond these a file is refused rather than read.
constexpr size_t kMaxBmpFileSize = 64u << 20;
constexpr int32_t kMaxBmpSide = 16384;

struct BmpReadResult {
    bool ok = false;
    std::string error;  // why not, when not ok
    QvDib dib;
};

BmpReadResult ParseBmpFile(const uint8_t *data, size_t size);
