// Moves a control of the console's mixer view as a person's drag does, once the console is
// ready: the run command uses it so that its screenshot shows a live control that moved.
//   samplemove [READY-TEXT]     waits up to a minute for status pane 1 to read READY-TEXT
//                               ("Connected" unless given), then drags the left fader up
// Exit code 0 when the drag was made, 1 when no console became ready.
#include <windows.h>

#include <string>

#include "foundation/statusbar_win.h"

namespace {

struct Found {
    const char *cls;
    HWND window;
};

BOOL CALLBACK FindVisible(HWND w, LPARAM lp) {
    auto *f = reinterpret_cast<Found *>(lp);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (IsWindowVisible(w) && lstrcmpiA(cls, f->cls) == 0) {
        f->window = w;
        return FALSE;
    }
    return TRUE;
}

HWND FindChildOf(HWND parent, const char *cls) {
    Found f{cls, nullptr};
    EnumChildWindows(parent, FindVisible, reinterpret_cast<LPARAM>(&f));
    return f.window;
}

// The text of a status pane, asked across processes.
std::string PaneText(HWND frame, int pane) {
    HWND bar = FindChildOf(frame, "QvStatusBar");
    DWORD_PTR atom = 0;
    if (!bar || !SendMessageTimeoutA(bar, kStatusPaneTextQuery, static_cast<WPARAM>(pane), 0, SMTO_ABORTIFHUNG,
                                     5000, &atom) ||
        !atom)
        return std::string();
    char text[256] = "";
    GlobalGetAtomNameA(static_cast<ATOM>(atom), text, sizeof text);
    GlobalDeleteAtom(static_cast<ATOM>(atom));
    return text;
}

void Mouse(HWND w, UINT message, WPARAM keys, int x, int y) {
    PostMessageA(w, message, keys, MAKELPARAM(x, y));
    Sleep(100);
}

}  // namespace

int main(int argc, char **argv) {
    const std::string ready = argc > 1 ? argv[1] : "Connected";
    HWND view = nullptr;
    for (int waited = 0; waited < 60000 && !view; waited += 200) {
        Found frame{"QvFrameWindow", nullptr};
        EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&frame));
        if (frame.window && PaneText(frame.window, kProgressPane) == ready)
            view = FindChildOf(frame.window, "QvWindow");
        if (!view)
            Sleep(200);
    }
    if (!view)
        return 1;
    // The left fader of the mixer sample spans (24, 200) to (48, 320) of the view.
    const int x = 36;
    Mouse(view, WM_MOUSEMOVE, 0, x, 300);
    Mouse(view, WM_LBUTTONDOWN, MK_LBUTTON, x, 300);
    for (int y = 290; y >= 240; y -= 10)
        Mouse(view, WM_MOUSEMOVE, MK_LBUTTON, x, y);
    Mouse(view, WM_LBUTTONUP, 0, x, 240);
    return 0;
}
