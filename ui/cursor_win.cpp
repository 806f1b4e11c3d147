/*
 * Loads one of the program's own cursor resources; a null name gives a null cursor.
 */
#include "ui/cursor_win.h"

#include "qv/appctx_win.h"

namespace ui {

HCURSOR ProgramCursor(const char *name) { return name ? LoadCursorA(GetAppInstance(), name) : nullptr; }

}  // namespace ui
