// Without windows there is no palette window to show; the native paint mode tests enter and
// leave the mode, so it stays silent.
#include "shell/editor/paintmode.h"

void PaintModeHandler::ShowPalette() {}
void PaintModeHandler::ClosePalette() {}
