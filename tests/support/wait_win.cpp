#include "tests/support/wait_win.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

bool Poll(const std::function<bool()> &condition, int ms, const std::function<void()> &between) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        between();
    }
    return true;
}

void PumpOnce() {
    PumpPending();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
}

BOOL CALLBACK AnyUnpainted(HWND w, LPARAM lp) {
    if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) {
        *reinterpret_cast<bool *>(lp) = true;
        return FALSE;
    }
    return TRUE;
}

// A paint pending in `w` or one of its shown children.
bool Unpainted(HWND w) {
    bool unpainted = GetUpdateRect(w, nullptr, FALSE) != FALSE;
    if (!unpainted)
        EnumChildWindows(w, AnyUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return unpainted;
}

bool g_markerSeen = false;

LRESULT CALLBACK MarkerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP)
        g_markerSeen = true;
    return DefWindowProcA(w, msg, wp, lp);
}

long long FileSize(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

bool WaitUntil(const std::function<bool()> &condition, int ms, int everyMs) {
    return Poll(condition, ms, [everyMs] { Sleep(static_cast<DWORD>(everyMs)); });
}

bool PumpUntil(const std::function<bool()> &condition, int ms) { return Poll(condition, ms, PumpOnce); }

void PumpPending() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

bool WaitFileSteady(const std::string &path, int ms, int steadyMs) {
    long long last = -1;
    DWORD since = GetTickCount();
    return WaitUntil(
        [&] {
            long long now = FileSize(path);
            if (now != last) {
                last = now, since = GetTickCount();
                return false;
            }
            return now > 0 && GetTickCount() - since >= static_cast<DWORD>(steadyMs);
        },
        ms);
}

bool WaitPainted(HWND w, int ms) {
    return WaitUntil(
        [&] {
            if (!IsWindow(w) || Unpainted(w))
                return false;
            DWORD_PTR r = 0;
            return SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &r) != 0;
        },
        ms);
}

bool WaitAnswered(HWND w, int ms) {
    DWORD_PTR r = 0;
    return SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(ms), &r) != 0;
}

namespace {

// The windows of this thread a timer came to while a TimerWatch lives.
thread_local std::vector<HWND> t_timed;

LRESULT CALLBACK NoteTimer(int code, WPARAM wp, LPARAM lp) {
    const MSG *m = reinterpret_cast<const MSG *>(lp);
    if (code == HC_ACTION && wp == PM_REMOVE && m->message == WM_TIMER && m->hwnd)
        t_timed.push_back(m->hwnd);
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

TimerWatch::TimerWatch() : hook_(SetWindowsHookExA(WH_GETMESSAGE, NoteTimer, nullptr, GetCurrentThreadId())) {
    t_timed.clear();
}

TimerWatch::~TimerWatch() {
    if (hook_)
        UnhookWindowsHookEx(hook_);
    t_timed.clear();
}

bool TimerWatch::PumpUntilCame(HWND w, int ms) {
    // Noted as it is taken from the queue, handled by the end of the pumping round that took it.
    return hook_ && PumpUntil([w] { return std::find(t_timed.begin(), t_timed.end(), w) != t_timed.end(); }, ms);
}

bool PumpPainted(HWND w, int ms) {
    PumpOnce();  // the queue taken first: what waits in it may ask for a paint
    return PumpUntil([&] { return IsWindow(w) && !Unpainted(w); }, ms);
}

bool PumpPosted(int ms) {
    static const char *const kClass = "QvTestPostedMarker";
    WNDCLASSA wc{};
    wc.lpfnWndProc = MarkerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);  // fails harmlessly once registered
    HWND marker = CreateWindowA(kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!marker)
        return false;
    g_markerSeen = false;
    // Dispatched in order behind the rest, by this pump or by the loop of a box one of them raised.
    PostMessageA(marker, WM_APP, 0, 0);
    bool seen = PumpUntil([] { return g_markerSeen; }, ms);
    DestroyWindow(marker);
    return seen;
}
