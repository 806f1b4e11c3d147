#include "shell/base/heldclose_win.h"

#include "qv/busy.h"

namespace {
// The timer id a window that holds a close back asks again with, and how often.
constexpr UINT_PTR kHeldCloseTimer = 0x5142;
constexpr UINT kHeldCloseRetryMs = 100;
}  // namespace

bool HeldClose::HoldWhileBusy(HWND window) {
    if (!IsBusy())
        return false;
    held_ = true;
    SetTimer(window, kHeldCloseTimer, kHeldCloseRetryMs, nullptr);
    return true;
}

bool HeldClose::OnTimer(HWND window, WPARAM timer) {
    if (timer != kHeldCloseTimer)
        return false;
    if (!IsBusy()) {
        KillTimer(window, kHeldCloseTimer);
        held_ = false;
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return true;
}
