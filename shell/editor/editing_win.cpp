/*
 * Installs the window-backed scroll hook and property dialog runner, both of which find the window
 * through the view.
 */
#include "shell/editor/editing.h"

#include "shell/editor/propedit.h"
#include "shell/editor/viewedit.h"
#include "shell/editor/viewtype.h"
#include "shell/view/viewwindow_win.h"

namespace {

// Null when the view has no window or one of another type, so callers must test it.
ViewWindowBase *WindowOf(QvView &view) { return dynamic_cast<ViewWindowBase *>(view.GetWindow()); }

int RunPage(QvView &view, const std::string &page, const std::vector<QvObject *> &objects) {
    ViewWindowBase *window = WindowOf(view);
    // True becomes 1 and false 2, so the result is never 0.
    return RunPropertyEditor(window ? window->Win().Handle() : nullptr, page, objects) ? 1 : 2;
}

}  // namespace

void InstallEditingPlatform() {
    SetScrollIntoViewHook([](QvView &view, const QvRect &bounds) {
        if (ViewWindowBase *window = WindowOf(view))
            window->ScrollIntoView(bounds);
    });
    SetPropertyDialogRunner(RunPage);
}
