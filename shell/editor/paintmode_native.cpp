// Without windows there is no palette window to show.
#include "shell/editor/paintmode.h"

void PaintModeHandler::ShowPalette() {}
void PaintModeHandler::ClosePalette() {}
