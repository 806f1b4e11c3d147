// The reference of the start-up benchmark: a window program that does nothing but show one
// painted top-level window until it is closed. With "-timer" a thread timer also ticks every
// 100 ms, the console's poll interval, and does nothing: the floor of a poll at rest.
#include <windows.h>

namespace {

LRESULT CALLBACK TrivialProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TextOutA(dc, 10, 10, "trivial", 7);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void CALLBACK TickNothing(HWND, UINT, UINT_PTR, DWORD) {}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR args, int show) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TrivialProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "QvBenchTrivial";
    if (!RegisterClassA(&wc))
        return 1;
    HWND hwnd = CreateWindowA("QvBenchTrivial", "Trivial", WS_OVERLAPPEDWINDOW, 20, 10, 900, 700, nullptr, nullptr,
                              instance, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    if (args && lstrcmpA(args, "-timer") == 0)
        SetTimer(nullptr, 0, 100, TickNothing);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
