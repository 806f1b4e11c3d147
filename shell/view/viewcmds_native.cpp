// Without windows there is nothing to print, save from or zoom: these are judged, never run.
#include "shell/view/viewcmds.h"

void CmSaveView(CommandContext &, int) {}
void CmPrintView(CommandContext &, int) {}
void CmPrinterSetup(CommandContext &, int) {}
void CmZoomRow(CommandContext &, int) {}
