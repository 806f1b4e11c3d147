/*
 * Runs the placement commands of a view window and answers whether commands apply, mostly by
 * asking the view's own geometry functions. Handlers and checks that use the context's view
 * dereference it unchecked, so it must be set.
 */
#include "shell/commands/cmdhandlers.h"

#include "shell/view/viewgeom.h"
#include "shell/view/viewwin.h"

void CmWindowPlacement(CommandContext &c, int id) {
    switch (id) {
    case CM_WINDOW_PROPERTIES: EditWindowProperties(*c.view); break;
    case CM_WINDOW_PREPARE: WindowPrepare(*c.view); break;
    case CM_WINDOW_UNPREPARE: WindowUnprepare(*c.view); break;
    default: break;
    }
}

// The nested test comes first, so other windows are refused without asking about their properties.
bool CanEditWindowPlacement(const CommandContext &c, int) { return c.nested && CanEditWindowProperties(*c.view); }
bool IsZoomRow(const CommandContext &, int id) { return ZoomRowForCommand(id) != nullptr; }
bool IsViewMovable(const CommandContext &c, int) { return IsWindowMovable(*c.view); }
bool IsViewSizeable(const CommandContext &c, int) { return IsWindowSizeable(*c.view); }
bool HasNextViewWindow(const CommandContext &c, int) { return c.hasNextWindow; }
