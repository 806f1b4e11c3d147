// What the bitmap cache takes from the platform (bitmap_win.cpp, bitmap_native.cpp).
#pragma once
#include "foundation/bitmap.h"

BitmapEnvironment DefaultBitmapEnvironment();
// The product's image back end, set up to make bitmaps the main window can show.
QvImageMaker &ProductImageMaker();

// The whole file (at most one chunk beyond the reader's size limit); false when it cannot be opened.
bool ReadWholeBitmapFile(const std::string &path, std::vector<uint8_t> *bytes);
