// Drives this process's dialogs from another thread, as a person would: find a dialog by its
// caption, type into its fields, press its buttons.
#pragma once
#include <windows.h>

#include <string>

#include "tests/support/dialogdriver_win.h"  // DialogDriver
#include "tests/support/screenshot_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace dialog_driver {

inline HWND FindShown(const std::string &caption) {
    return TopWindowOf(GetCurrentProcessId(), "#32770", caption.c_str());
}

// Waits (up to ten seconds) for the dialog to show; null when it did not.
inline HWND WaitFor(const std::string &caption) {
    HWND w = nullptr;
    WaitUntil([&] { return (w = FindShown(caption)) != nullptr; });
    return w;
}

inline void WaitGone(HWND w) {
    WaitUntil([&] { return !IsWindow(w) || !IsWindowVisible(w); });
}

inline void Type(HWND dialog, int id, const char *text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, (LPARAM)text);
}
inline void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}
inline std::string Text(HWND dialog, int id) {
    char buf[256] = "";
    SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof buf, (LPARAM)buf);
    return buf;
}

// A screenshot of the dialog as a person sees it, once it has painted.
inline void Snap(HWND dialog, const char *name) {
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    WaitDrawn(dialog);
    SaveScreenshot(name);
}

}  // namespace dialog_driver
