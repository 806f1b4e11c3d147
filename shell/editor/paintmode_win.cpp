#include "foundation/palwin_win.h"
#include "shell/editor/paintmode.h"

void PaintModeHandler::ShowPalette() { ShowPaletteWindow(); }
void PaintModeHandler::ClosePalette() { ClosePaletteWindow(); }
