// The platform palette objects of the system palette (entries from palette.h).
#pragma once
#include <windows.h>

#include "ui/gfx/gdiselect_win.h"

// Made on the first call and kept for the run.
HPALETTE GetAppPalette();
// A second palette with the same entries, for printing: made on the first call after a delete.
HPALETTE GetPrintPalette();
void DeletePrintPalette();

// Selects the system palette into a context and realises it; the previous one comes back on leaving.
class AppPaletteSelection {
public:
    explicit AppPaletteSelection(HDC dc);
    UINT changed = 0;  // entries changed by the realisation

private:
    ui::ScopedSelect selection_;
};
