// The helpers through which the program reaches the main window without holding it.
#pragma once
#include <windows.h>

#include "qv/appctx_win.h"  // GetMainWindowHandle: the frame, else the splash window, else null

// Centres over the frame, or over the screen (the frame missing, iconic, zoomed or itself).
void CenterWindow(HWND window);
// The console's message box, installed as the foundation's ShowMessageBox: no owner means the
// focused window when it lies inside the main window or a window it owns, else the main
// window; no title means the product-line name.
int ShellMessageBox(HWND owner, const char *text, const char *title, UINT flags);
HWND ChooseMessageBoxOwner(HWND owner);
// Posts WM_CLOSE to the frame, when it exists.
void CloseMainWindow();

// Opens the help window of "rt450.hlp" of the program's directory at the keyword; when the file
// is missing or unreadable, says so and returns false.
bool OpenHelpFileAtKeyword(HWND frame, const char *keyword);
