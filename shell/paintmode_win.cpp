/*
 * Hands the paint-mode palette calls straight to the palette window functions.
 */
#include "foundation/palwin_win.h"
#include "shell/paintmode.h"

void PaintModeHandler::ShowPalette() { ShowPaletteWindow(); }
void PaintModeHandler::ClosePalette() { ClosePaletteWindow(); }
