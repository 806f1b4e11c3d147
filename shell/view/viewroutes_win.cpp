/*
 * Adds to the shared command routes those that need Windows: printing and printer setup, both
 * given the view's window handle, and the device dialogs.
 */
#include "shell/view/viewroutes.h"

#include <windows.h>

#include "devlib/devdialog_win.h"
#include "document/config.h"
#include "shell/frame/cmdtable.h"
#include "shell/view/print.h"
#include "shell/view/viewcmds.h"
#include "shell/view/viewwindow_win.h"

namespace {

// Null when the view has no window or one that is not a ViewWindowBase; Print then goes on with a
// null handle and an empty caption.
HWND WindowOf(QvView &view) {
    auto *w = dynamic_cast<ViewWindowBase *>(view.GetWindow());
    return w ? w->Win().Handle() : nullptr;
}

void Print(int, QvView &view, QvConfig *config) {
    if (!config)
        return;
    HWND window = WindowOf(view);
    char caption[256] = "";
    if (window)
        GetWindowTextA(window, caption, sizeof caption);
    PrintViewWindow(window, &view, config->GetFileName(), caption);
}

void SetUpPrinter(int, QvView &view, QvConfig *config) {
    if (config)
        PrinterSetup(WindowOf(view));
}

}  // namespace

void InstallViewRoutes() {
    InstallViewCommandRoutes();
    SetViewCommandHook(kCmPrint, kCmPrint, {Print, nullptr});
    SetViewCommandHook(kCmPrinterSetup, kCmPrinterSetup, {SetUpPrinter, nullptr});
    InstallDeviceDialogs();
}
