// Without windows the palette is only a flag.
#include "shell/paintmode.h"

namespace {
bool g_shown = false;
}

void PaintModeHandler::ShowPalette() { g_shown = true; }
void PaintModeHandler::ClosePalette() { g_shown = false; }
bool IsPaletteShownForTest() { return g_shown; }
