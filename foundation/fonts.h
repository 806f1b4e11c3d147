// The five application fonts that view objects and control faces draw their texts in, chosen
// by a stored index (clamped, so any stored value draws), and the highlight colour of
// selection outlines, read at the same moment.
#pragma once
#include <cstdint>

#include "ui/gfx/color.h"
#include "ui/gfx/draw.h"

constexpr int kFontCount = 5;

// What the platform measured of a font on the screen.
struct QvTextMetrics {
    int32_t height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int32_t aveCharWidth = 0, maxCharWidth = 0;
};

// Clears the table, adds the bitmap font file (slot 2 falls back to small Arial without it),
// defines the other slots and reads HighlitColor.
void InitFonts();
// Deletes the fonts and removes the font file again.
void ReleaseFonts();
void DefineFont(int index, const char *name, int height, int weight, const char *faceName);

// The index as signed 16 bits, clamped to 0..4.
int FontLimit(int index);
// The platform's font object (an HFONT in the Windows build); null before InitFonts.
void *GetFontHandle(int index);
const char *GetFontName(int index);
// The font's description with its platform object: what drawing calls take.
const QvFont &GetFontLogFont(int index);
const QvTextMetrics &GetFontMetrics(int index);
// 0 for a null name or no match; names compare ignoring case.
int FindFontByName(const char *name);
void ForEachFont(void (*callback)(const char *name, void *arg), void *arg);

QvColor GetHighlightColor();

// Whether InitFonts could add the bitmap font file.
bool IsFontFileAdded();
