// The view window's commands that need its window: printing and the zoom. Save and Save As
// are the window's own (viewcommand_win.cpp), for its prompts.
#include <windows.h>

#include "document/config.h"
#include "shell/view/print.h"
#include "shell/view/viewcmds.h"
#include "shell/view/viewwindow_win.h"

namespace {
HWND WindowOf(const QvView &view) {
    QvViewWindow *w = view.GetWindow();
    return w ? static_cast<HWND>(w->GetHandle()) : nullptr;
}
}  // namespace

void CmPrintView(CommandContext &c, int) {
    if (!c.config)
        return;
    HWND window = WindowOf(*c.view);
    char caption[256] = "";
    if (window)
        GetWindowTextA(window, caption, sizeof caption);
    PrintViewWindow(window, c.view, c.config->GetFileName(), caption);
}

void CmPrinterSetup(CommandContext &c, int) {
    if (c.config)
        PrinterSetup(WindowOf(*c.view));
}

void CmZoomRow(CommandContext &, int id) { CmZoom(id); }
