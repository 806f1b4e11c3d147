// Drives this process's dialogs from another thread, as a person would: find a dialog by its
// caption, type into its fields, press its buttons.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/screenshot_win.h"

namespace dialog_driver {

struct FindDialog {
    std::string caption;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindByCaption(HWND w, LPARAM lp) {
    auto *f = reinterpret_cast<FindDialog *>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "", text[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0 && f->caption == text) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindShown(const std::string &caption) {
    FindDialog f{caption};
    EnumWindows(FindByCaption, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Waits (up to ten seconds) for the dialog to show; null when it did not.
inline HWND WaitFor(const std::string &caption) {
    for (int i = 0; i < 1000; ++i) {
        if (HWND w = FindShown(caption))
            return w;
        Sleep(10);
    }
    return nullptr;
}

inline void WaitGone(HWND w) {
    for (int i = 0; i < 1000 && IsWindow(w) && IsWindowVisible(w); ++i)
        Sleep(10);
}

// Waits on another thread for this process's dialog of that caption and hands it to `act`.
class DialogDriver {
public:
    DialogDriver(const char *caption, std::function<void(HWND)> act)
        : thread_([this, caption = std::string(caption), act] {
              for (int i = 0; i < 1000 && !stop_; ++i) {
                  if (HWND w = FindShown(caption)) {
                      act(w);
                      return;
                  }
                  Sleep(10);
              }
          }) {}
    ~DialogDriver() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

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
    Sleep(200);
    SaveScreenshot(name);
}

}  // namespace dialog_driver
