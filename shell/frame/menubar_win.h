// The frame's cached menu bars: the view bar while a view window is active, the terminal bar
// while the terminal window is, and the view windows' context menu; all rebuilt when the
// current user or the Device menu changes.
#pragma once
#include <windows.h>

#include "shell/frame/menu.h"
#include "shell/users/usermenus.h"

void CreateEmptyMenuBar();
// Shows the view bar or the terminal bar, built on first use; None leaves the bar shown.
// RebuildMenuBars (usermenus.h) builds them again and keeps the one shown.
void SetMenuBar(MenuBar bar);
// The bars are rebuilt for a Device menu changed in the device library.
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
