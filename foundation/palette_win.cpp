/*
 * Turns the shared colour table into GDI palettes, one for the screen and one for printing, each
 * created on demand and cached in a global handle. A static object deletes both at program end.
 */
#include "foundation/palette_win.h"

#include <vector>

#include "foundation/palette.h"

namespace {

HPALETTE g_appPalette = nullptr;
HPALETTE g_printPalette = nullptr;

HPALETTE MakePalette() {
    // LOGPALETTE already contains one PALETTEENTRY, hence room for one entry fewer is added.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + (kPaletteSize - 1) * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(block.data());
    lp->palVersion = kPaletteVersion;
    lp->palNumEntries = kPaletteSize;
    const QvPaletteEntry *e = AppPaletteEntries();
    for (int k = 0; k < kPaletteSize; ++k)
        lp->palPalEntry[k] = {e[k].red, e[k].green, e[k].blue, e[k].flags};
    return CreatePalette(lp);
}

// Deletes whichever palettes exist when the program ends.
struct PaletteDestroyer {
    ~PaletteDestroyer() {
        if (g_appPalette)
            DeleteObject(g_appPalette);
        DeletePrintPalette();
        g_appPalette = nullptr;
    }
} g_paletteDestroyer;

}  // namespace

HPALETTE GetAppPalette() {
    // A failed creation leaves the handle null, so the next call tries again.
    if (!g_appPalette)
        g_appPalette = MakePalette();
    return g_appPalette;
}

HPALETTE GetPrintPalette() {
    if (!g_printPalette)
        g_printPalette = MakePalette();
    return g_printPalette;
}

void DeletePrintPalette() {
    if (g_printPalette)
        DeleteObject(g_printPalette);
    // Clearing the handle makes the next GetPrintPalette build a new palette instead of returning
    // the deleted one.
    g_printPalette = nullptr;
}

AppPaletteSelection::AppPaletteSelection(HDC dc) : selection_(dc, GetAppPalette()) {
    changed = RealizePalette(dc);
    // The error value is nonzero and would otherwise read as a change and cause a repaint.
    if (changed == GDI_ERROR)
        changed = 0;
}
