// Without windows there is no palette window to show.
#include "shell/paintmode.h"

void PaintModeHandler::ShowPalette() {}
void PaintModeHandler::ClosePalette() {}
