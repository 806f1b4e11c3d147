// The five bevelled-box looks that graphic objects, labels and controls can be drawn inside.
// An object stores the index of its look; every index is clamped to 0..4, so any stored value
// paints. Margins tell the object how far the box reaches in.
#pragma once
#include <cstdint>

#include "ui/gfx/color.h"

class QvDC;

constexpr int kBlockLookCount = 5;

// Fills the table; before it every row is empty (EnumBlockLooks then ends the program).
void InitBlockInfo();
void ReleaseBlockInfo();

// The opaque looks (0, 1, 3) use the object colour, the transparent ones (2, 4) only the
// background colour: the colour of what lies behind the object.
void PaintBlock(int index, QvDC &dc, int32_t left, int32_t top, int32_t right, int32_t bottom, QvColor objectColor,
                QvColor backgroundColor);
void GetBlockMargins(int index, int32_t *left, int32_t *top, int32_t *right, int32_t *bottom);
const char *GetBlockLookName(int index);
// Ignoring case; 0 when no look has the name. The name must not be null.
int GetBlockLookIndex(const char *name);
void EnumBlockLooks(void (*callback)(const char *name, void *arg), void *arg);
