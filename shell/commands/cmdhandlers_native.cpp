// Without windows there is no frame and no view window to print, save from or zoom: their
// commands are judged natively, and a run that reaches one is a caller's fault, named here.
#include "qv/precond.h"
#include "shell/commands/cmdhandlers.h"

#define QV_NO_WINDOW_COMMAND_(handler)                                                            \
    void handler(CommandContext &, int) {                                                         \
        QvPreconditionFailed(#handler " runs in a window (none natively)", __FILE__, __LINE__);   \
    }

QV_NO_WINDOW_COMMAND_(CmSaveAll)
QV_NO_WINDOW_COMMAND_(CmShowTerminal)
QV_NO_WINDOW_COMMAND_(CmOpenAndCompile)
QV_NO_WINDOW_COMMAND_(CmOpenAndActivate)
QV_NO_WINDOW_COMMAND_(CmSwitch)
QV_NO_WINDOW_COMMAND_(CmNew)
QV_NO_WINDOW_COMMAND_(CmOpen)
QV_NO_WINDOW_COMMAND_(CmOpenRecentFile)
QV_NO_WINDOW_COMMAND_(CmSoundEngineOptions)
QV_NO_WINDOW_COMMAND_(CmUserInterfaceOptions)
QV_NO_WINDOW_COMMAND_(CmStartupOptions)
QV_NO_WINDOW_COMMAND_(CmRepaint)
QV_NO_WINDOW_COMMAND_(CmRunDiagnostics)
QV_NO_WINDOW_COMMAND_(CmHelp)
QV_NO_WINDOW_COMMAND_(CmAbout)
QV_NO_WINDOW_COMMAND_(CmPreferences)
QV_NO_WINDOW_COMMAND_(CmStartConnect)
QV_NO_WINDOW_COMMAND_(CmStartLoadViews)
QV_NO_WINDOW_COMMAND_(CmStartReady)
QV_NO_WINDOW_COMMAND_(CmStartSolvantic)
QV_NO_WINDOW_COMMAND_(CmExit)
QV_NO_WINDOW_COMMAND_(CmArrangeWindows)
QV_NO_WINDOW_COMMAND_(CmSaveView)
QV_NO_WINDOW_COMMAND_(CmPrintView)
QV_NO_WINDOW_COMMAND_(CmPrinterSetup)
QV_NO_WINDOW_COMMAND_(CmZoomRow)
