/*
 * Installs a hook that scrolls a view's own window, if it has one.
 */
#include "shell/viewtype.h"

#include "shell/viewwindow_win.h"

void InstallTypingPlatform() {
    SetScrollIntoViewHook([](QvView &view, const QvRect &bounds) {
        if (auto *window = dynamic_cast<ViewWindowBase *>(view.GetWindow()))
            window->ScrollIntoView(bounds);
    });
}
