// The frame's cached menu bars: the view bar while a view window is active, the terminal bar
// while the terminal window is, and the view windows' context menu; all rebuilt when the
// current user or the Device menu changes.
#pragma once
#include <windows.h>

#include "shell/frame/menu.h"

void CreateEmptyMenuBar();
// 0 leaves the bar, 1 the view bar, 2 the terminal bar, -1 rebuilds and keeps the kind shown.
void SetMenuBar(int kind);
void RefreshMenusForDevices();
// The context menu of the view windows, built on first use.
HMENU MakeViewPopupMenu();
// Shows the view windows' context menu at the screen point for `owner` until it is dismissed.
// A rebuild of the menus meanwhile (another user logged on) leaves the menu in use to its loop
// and deletes it once the loop has ended.
void TrackViewPopupMenu(HWND owner, int x, int y);
void DestroyMenuBars();
// The bar set on the frame now (null before the first).
HMENU GetCurrentMenuBar();
