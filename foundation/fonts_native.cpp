// No platform fonts natively: the table keeps its descriptions and a fixed metric (each
// character half the height wide), the same one the recording device context measures with.
#include <cstdlib>

#include "foundation/fonts_platform.h"
#include "foundation/fonts_testhooks.h"

// No font file is ever added here, wherever it is looked for.
void SetFontFileDirectoryForTest(const std::string &) {}

bool AddFontFile() { return false; }
void RemoveFontFile() {}

void *CreatePlatformFont(const QvFont &font, QvTextMetrics *metrics) {
    int32_t h = std::abs(font.height);
    metrics->height = h;
    metrics->ascent = h * 4 / 5;
    metrics->descent = h - metrics->ascent;
    metrics->aveCharWidth = h / 2;
    metrics->maxCharWidth = h;
    return nullptr;
}

void DeletePlatformFont(void *) {}
