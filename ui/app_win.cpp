/*
 * Feeds the thread's messages to its windows, through a waiting loop and a non-waiting pump that
 * both dispatch only what PreTranslate leaves.
 */
#include "ui/app_win.h"

#include "qv/busy.h"
#include "ui/dialog_win.h"
#include "ui/mdi_win.h"

namespace ui {

bool PreTranslate(MSG &m) {
    for (HWND d : Dialog::ModelessDialogs())
        if (IsWindow(d) && IsDialogMessageA(d, &m))
            return true;
    if (MdiFrame *f = GetMainFrame())
        if (f->Client() && TranslateMDISysAccel(f->Client(), &m))
            return true;
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
        // Climbs parents or owners from the message's window, so the innermost matching
        // accelerator wins.
        for (HWND h = m.hwnd; h; h = GetParent(h)) {
            Window *w = Window::FromHandle(h);
            if (w && w->Accelerators() && TranslateAcceleratorA(h, w->Accelerators(), &m))
                return true;
        }
    }
    return false;
}

void PumpPendingMessages() {
    BusyScope busy;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Must return after reposting: another PeekMessageA would fetch the same WM_QUIT again,
        // endlessly.
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        if (!PreTranslate(m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

int RunMessageLoop() {
    MSG m;
    // GetMessageA gives 0 for WM_QUIT and -1 on error; "> 0" stops on both.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (!PreTranslate(m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return static_cast<int>(m.wParam);
}

int Application::Run() {
    // Stays 1 when InitInstance fails; TermInstance still runs then, so overrides must tolerate a
    // partial start.
    int code = 1;
    if (InitInstance())
        code = RunMessageLoop();
    TermInstance();
    return code;
}

}  // namespace ui
