// A close that arrives while the console is busy (qv/busy.h) waits for the end, so nothing is
// pulled away under the operation or the box: the window holds it and asks again on a timer
// until nothing is busy. The frame and the view windows hold their closes so.
#pragma once
#include <windows.h>

class HeldClose {
public:
    // At WM_CLOSE: holds the close of `window` back while the console is busy; false when
    // nothing is busy and the close goes on.
    bool HoldWhileBusy(HWND window);
    // At WM_TIMER: true when `timer` is the held close's. Once nothing is busy the hold ends
    // and the close is posted again.
    bool OnTimer(HWND window, WPARAM timer);
    bool IsHeld() const { return held_; }

private:
    bool held_ = false;
};
