// Finds another program's top-level windows as a person sees them: visible, of one process, of
// a window class and, where it matters, with a caption. Every search is one EnumWindows pass,
// so a list is one snapshot of the z-order, front first.
#pragma once
#include <windows.h>

#include <vector>

// The first visible top-level window of the process with the class (any case) and, unless
// `caption` is null, with that caption exactly; or null.
HWND TopWindowOf(DWORD pid, const char *cls, const char *caption = nullptr);
// All of them, front first.
std::vector<HWND> TopWindowsOf(DWORD pid, const char *cls, const char *caption = nullptr);
// TopWindowOf, polled until it finds one or `ms` passed.
HWND WaitForTopWindow(DWORD pid, const char *cls, const char *caption, int ms);
// The visible dialogs and message boxes (#32770) of the process, front first; callers choose
// among them (a box to answer, a progress dialog to leave alone).
std::vector<HWND> VisibleBoxes(DWORD pid);
