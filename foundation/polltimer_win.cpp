/*
 * Drives PollTimerTick from a Windows thread timer and shows callback failures in message boxes.
 * Ticks arrive only while the thread that started the timer dispatches messages.
 */
#include <windows.h>

#include "foundation/polltimer.h"
#include "qv/msgbox_win.h"
#include "qv/qverror.h"

namespace {

void CALLBACK PollTimerProc(HWND, UINT, UINT_PTR, DWORD) { PollTimerTick(); }

class ThreadTimer : public PollTimerBackend {
public:
    // Without a window SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs.
    uintptr_t StartTimer(uint32_t periodMs) override { return SetTimer(nullptr, 0, periodMs, PollTimerProc); }
    void KillTimer(uintptr_t id) override { ::KillTimer(nullptr, id); }
    uint32_t TickCount() override { return GetTickCount(); }
};

}  // namespace

PollTimerBackend &PlatformPollTimerBackend() {
    static ThreadTimer timer;
    return timer;
}

void DefaultTimerExceptionReport(std::exception_ptr e) {
    try {
        // Rethrown to sort it by type; handlers are tried in order.
        std::rethrow_exception(e);
    } catch (const Qvxmsg &x) {
        ShowXmsgBox(x, nullptr, MB_OK | MB_TASKMODAL);
    } catch (const std::exception &x) {
        ShowTextBox(DescribeToolsException(x), nullptr, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    } catch (...) {
        ShowTextBox(DescribeUnknownException(), nullptr, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    }
}
