// The configurations' side of the frame: the shell the configuration list reaches through
// QvConfigShell (the frame's presence, the view windows it makes, the wait cursor and the
// boxes) and what a configuration asks of its window.
#pragma once
#include <windows.h>

#include <memory>

#include "document/config.h"

// What a configuration asks of its window: restored when minimised and made the active child
// of the frame's client; closed as a user closes it, once the message being handled is done.
// Nothing happens without a window.
void BringViewWindowForward(HWND window, HWND client);
void RequestViewWindowClose(HWND window);

// The frame's QvConfigShell.
QvConfigShell &GetFrameConfigShell();
