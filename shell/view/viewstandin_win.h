// The configurations' windows until the view window arrives: an MDI child of the frame that
// shows its view at 100 %, carries the file name as its title and, when the application
// closes, remembers a titled view for the next start. It offers no editing.
//
// The configuration list reaches the shell through QvConfigShell; the shell installs its own,
// whose view windows come from the maker below, so the view window replaces this stand-in by
// installing its maker.
#pragma once
#include <windows.h>

#include <memory>

#include "document/config.h"

using ViewWindowMaker = std::unique_ptr<QvConfigWindow> (*)(QvConfig &config, QvView &view);
// Null puts back the stand-in.
void SetViewWindowMaker(ViewWindowMaker maker);
std::unique_ptr<QvConfigWindow> MakeStandInViewWindow(QvConfig &config, QvView &view);

// A window closed on screen is deleted once its last message is done: the frame is sent this
// message, and deletes them at its end too.
constexpr unsigned kDeleteClosedViewsMessage = 0x8000 + 23;  // WM_APP + 23
void DeleteClosedViewWindows();
// A view window that closed on screen, or was let go by its view, deleted by the frame once
// the message being handled (perhaps the window's own) is done.
namespace ui {
class Window;
}
void DeleteViewWindowLater(ui::Window *window);

// What a configuration asks of its window, the same for the stand-in and the view window:
// restored when minimised and made the active child of the frame's client; closed as a user
// closes it, once the message being handled is done. Nothing happens without a window.
void BringViewWindowForward(HWND window, HWND client);
void RequestViewWindowClose(HWND window);

// Installs the shell's QvConfigShell and, unless one is there, a view shell without modes.
void InstallViewWindows();
