// Without windows there is no frame and no view window to print, save from or zoom: their
// commands are judged natively, never run.
#include "shell/commands/cmdhandlers.h"

void CmSaveAll(CommandContext &, int) {}
void CmShowTerminal(CommandContext &, int) {}
void CmOpenAndCompile(CommandContext &, int) {}
void CmOpenAndActivate(CommandContext &, int) {}
void CmSwitch(CommandContext &, int) {}
void CmNew(CommandContext &, int) {}
void CmOpen(CommandContext &, int) {}
void CmOpenRecentFile(CommandContext &, int) {}
void CmSoundEngineOptions(CommandContext &, int) {}
void CmUserInterfaceOptions(CommandContext &, int) {}
void CmStartupOptions(CommandContext &, int) {}
void CmRepaint(CommandContext &, int) {}
void CmRunDiagnostics(CommandContext &, int) {}
void CmHelp(CommandContext &, int) {}
void CmAbout(CommandContext &, int) {}
void CmPreferences(CommandContext &, int) {}
void CmStartConnect(CommandContext &, int) {}
void CmStartLoadViews(CommandContext &, int) {}
void CmStartReady(CommandContext &, int) {}
void CmStartSolvantic(CommandContext &, int) {}
void CmExit(CommandContext &, int) {}
void CmArrangeWindows(CommandContext &, int) {}
void CmSaveView(CommandContext &, int) {}
void CmPrintView(CommandContext &, int) {}
void CmPrinterSetup(CommandContext &, int) {}
void CmZoomRow(CommandContext &, int) {}
