// The configurations' side of the frame: the shell the configuration list reaches through
// QvConfigShell (the frame's presence, the view windows it makes, the wait cursor and the
// boxes), what a configuration asks of its window, and the deletion of the view windows that
// closed on screen.
#pragma once
#include <windows.h>

#include <memory>

#include "document/config.h"

namespace ui {
class Window;
}

// A window closed on screen is deleted once its last message is done: the frame is sent this
// message, and deletes them at its end too.
constexpr unsigned kDeleteClosedViewsMessage = 0x8000 + 23;  // WM_APP + 23
void DeleteClosedViewWindows();
// A view window that closed on screen, or was let go by its view, deleted by the frame once
// the message being handled (perhaps the window's own) is done.
void DeleteViewWindowLater(ui::Window *window);

// What a configuration asks of its window: restored when minimised and made the active child
// of the frame's client; closed as a user closes it, once the message being handled is done.
// Nothing happens without a window.
void BringViewWindowForward(HWND window, HWND client);
void RequestViewWindowClose(HWND window);

// Installs the frame's QvConfigShell.
void InstallViewWindows();
