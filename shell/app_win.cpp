/*
 * Creates one top-level window, registers it as the main window and pumps messages until it is
 * destroyed. WM_DESTROY posts the quit message, which ends the loop and supplies the exit value.
 */
#include "shell/app_win.h"

#include "qv/appctx_win.h"
#include "qv/edition.h"

namespace {

LRESULT CALLBACK FrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

}  // namespace

int RunApplication(HINSTANCE instance, int show) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background given as a system colour must be the colour's index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = "QvFrameWindow";
    RegisterClassA(&wc);
    HWND frame = CreateWindowA("QvFrameWindow", GetProductLineName(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768, nullptr, nullptr, instance, nullptr);
    if (!frame)
        return 1;
    SetMainWindowHandle(frame);
    ShowWindow(frame, show);
    UpdateWindow(frame);
    MSG m;
    // GetMessageA returns 0 for WM_QUIT and -1 on an error; the comparison with 0 ends the loop
    // for both.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    SetMainWindowHandle(nullptr);
    return static_cast<int>(m.wParam);
}
