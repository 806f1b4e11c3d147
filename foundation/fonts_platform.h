// What the font table needs of the platform (fonts_win.cpp, fonts_native.cpp).
#pragma once
#include "foundation/fonts.h"

// Adds the bitmap font file from the program's directory; false when it cannot be added.
bool AddFontFile();
// Removes it again (harmless when it was never added) and tells the top-level windows.
void RemoveFontFile();
// Makes the font and measures it; null when the platform has none to give.
void *CreatePlatformFont(const QvFont &font, QvTextMetrics *metrics);
void DeletePlatformFont(void *handle);
