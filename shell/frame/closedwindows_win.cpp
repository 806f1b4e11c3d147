/*
 * Puts off deleting closed view windows: they are kept in a list that owns them, and a message
 * posted to the frame, if it has a handle, announces them. DeleteClosedViewWindows empties the
 * list.
 */
#include "shell/frame/closedwindows_win.h"

#include <memory>
#include <vector>

#include "shell/frame/frame_win.h"
#include "ui/window_win.h"

namespace {
std::vector<std::unique_ptr<ui::Window>> &Closed() {
    static std::vector<std::unique_ptr<ui::Window>> closed;
    return closed;
}
}  // namespace

void DeleteViewWindowLater(ui::Window *window) {
    if (!window)
        return;
    Closed().emplace_back(window);
    if (QvFrameWindow *frame = GetFrameWindow())
        if (frame->Handle())
            PostMessageA(frame->Handle(), kDeleteClosedViewsMessage, 0, 0);
}

void DeleteClosedViewWindows() {
    // Deleting one may close more (a view window's nested windows).
    while (!Closed().empty()) {
        // Windows closed during the deletion land in the emptied shared list, not in the one being
        // cleared, and the loop takes them next.
        std::vector<std::unique_ptr<ui::Window>> now;
        now.swap(Closed());
        now.clear();
    }
}
