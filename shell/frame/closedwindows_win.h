// Windows closed on screen (view windows, the stand-ins of tests) are deleted by the frame once
// the message being handled, perhaps the window's own, is done: the frame is sent
// kDeleteClosedViewsMessage, and deletes what is left at its end too.
#pragma once

namespace ui {
class Window;
}

constexpr unsigned kDeleteClosedViewsMessage = 0x8000 + 23;  // WM_APP + 23
void DeleteViewWindowLater(ui::Window *window);
void DeleteClosedViewWindows();
