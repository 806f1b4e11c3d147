#include "foundation/palwin_win.h"
#include "shell/editor/editorshell.h"
#include "shell/editor/paintmode.h"

// The palette opens where it hides the fewest of the active view's objects.
void PaintModeHandler::ShowPalette() {
    PaletteRoom room;
    QvView *view = QvView::GetActiveView();
    ShowPaletteWindow(view && ViewOnScreen(*view, &room.area, &room.objects) ? &room : nullptr);
}
void PaintModeHandler::ClosePalette() { ClosePaletteWindow(); }
