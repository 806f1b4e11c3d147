// The view window's commands that need its window: printing, the zoom, and the frame's Save
// All, which sends each view window its Save. Save and Save As are the window's own
// (viewcommand_win.cpp), for its prompts.
#include <windows.h>

#include <vector>

#include "document/cfgmgr.h"
#include "document/config.h"
#include "qv/scopedflag.h"
#include "shell/view/print.h"
#include "shell/commands/cmdhandlers.h"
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

// Each window's own Save, so an untitled view asks for its name. Its file dialog dispatches
// the messages queued meanwhile: a Save All among them is ignored, and a view closed while
// another was asked for is skipped.
void CmSaveAll(CommandContext &, int) {
    static bool savingAll = false;
    if (savingAll)
        return;
    ScopedFlag running(savingAll);
    for (ConfigId id : GetConfigurationIds()) {
        QvConfig *config = FindConfigurationById(id);
        if (!config)
            continue;
        auto *window = dynamic_cast<ViewWindowBase *>(config->GetWindow());
        if (window && window->Win().Handle())
            SendMessageA(window->Win().Handle(), WM_COMMAND, CM_SAVE, 0);
        else if (!config->IsUntitled())
            config->Save();
    }
}
