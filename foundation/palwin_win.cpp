/*
 * Runs the palette window on top of the platform-free grid code. ShowPaletteWindow creates the
 * single window and hands the focus back; a click goes through PaletteEntryAt and
 * PickPaletteEntry, then returns the focus to the window that had it. The constructor registers
 * the window in a global pointer and installs the repaint hook, and the destructor undoes both, so
 * the pointer also tells whether a palette exists.
 */
#include "foundation/palwin_win.h"

#include "foundation/fndsettings.h"
#include "foundation/palette_win.h"
#include "foundation/palwin.h"
#include "foundation/settings_win.h"
#include "qv/appctx_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

QvPaletteWindow *g_paletteWindow = nullptr;
constexpr UINT kRaiseAboveOwner = WM_APP + 1;

void RepaintPaletteWindow() {
    if (g_paletteWindow && g_paletteWindow->Handle())
        InvalidateRect(g_paletteWindow->Handle(), nullptr, FALSE);
}

}  // namespace

QvPaletteWindow::QvPaletteWindow(HWND parent, const PaletteRoom *room) : ui::Window(parent) {
    attr.title = "Palette";
    attr.style = 0x14840000;  // visible, clip siblings, border, sizing frame
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    WindowAttr place = KeepOnScreen(PaletteWindowPlacement(), sw, sh);
    // Without a room the saved or default place is used; with one, that place is just the first
    // candidate.
    if (room)
        place = PlacePaletteWindow(place, *room, sw, sh);
    attr.x = place.x;
    attr.y = place.y;
    attr.w = place.w;
    attr.h = place.h;
    On(WM_LBUTTONDOWN, [this](ui::Message &m) { return OnPick(m); });
    On(WM_SETFOCUS, [this](ui::Message &m) {
        // For WM_SETFOCUS, wParam is the window losing the focus; OnPick gives the focus back to
        // it after a click.
        previousFocus_ = reinterpret_cast<HWND>(m.wParam);
        return true;
    });
    On(WM_PAINT, [this](ui::Message &m) { return OnPaint(m); });
    On(WM_TIMER, [](ui::Message &m) {
        if (m.wParam != kRaiseAboveOwner)
            return false;
        // Windows timers repeat until killed, so this one is stopped at its first tick and raises
        // the window once.
        KillTimer(m.hwnd, kRaiseAboveOwner);
        SetWindowPos(m.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return true;
    });
    On(WM_QUERYNEWPALETTE, [this](ui::Message &m) { return Realize(m); });
    On(WM_PALETTECHANGED, [this](ui::Message &m) {
        // The message also reaches the window that caused the change; realising again in answer to
        // its own change could go on without end.
        return reinterpret_cast<HWND>(m.wParam) != m.hwnd && Realize(m);
    });
    // The system's smallest sizing-frame window is wider than the palette's 80 pixels.
    On(WM_GETMINMAXINFO, [](ui::Message &m) {
        auto *info = reinterpret_cast<MINMAXINFO *>(m.lParam);
        info->ptMinTrackSize = {kPaletteColumns * 4, kPaletteRows * 2};
        return true;
    });
    g_paletteWindow = this;
    SetPaletteRepaintHook(RepaintPaletteWindow);
}

QvPaletteWindow::~QvPaletteWindow() {
    // The pointer and the hook are cleared before Destroy, so a colour change from here on no
    // longer reaches this window.
    if (g_paletteWindow == this) {
        g_paletteWindow = nullptr;
        SetPaletteRepaintHook(nullptr);
    }
    Destroy();
}

void QvPaletteWindow::GetWindowClass(WNDCLASSEXA &wc) {
    // The swatches scale with the client area, so any size change must repaint all of it, not just
    // the newly uncovered part.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // No background brush: the grid covers the client area, and erasing first would only flicker.
    wc.hbrBackground = nullptr;
}

void QvPaletteWindow::SetupWindow() {
    SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void QvPaletteWindow::CleanupWindow() {
    // The rectangle can be read only while the window still exists, so the position must be saved
    // before the handle goes.
    RECT r;
    if (GetWindowRect(hwnd_, &r))
        WriteWindowPosition(kPalettePosition, r);
}

bool QvPaletteWindow::OnPick(ui::Message &m) {
    RECT client;
    GetClientRect(m.hwnd, &client);
    // The coordinates are signed 16-bit halves of lParam, so the casts keep negative values
    // negative. An empty client area gives -1, which PickPaletteEntry rejects.
    int k = PaletteEntryAt(static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam)), client.right,
                           client.bottom);
    if (PickPaletteEntry(k))
        InvalidateRect(m.hwnd, nullptr, FALSE);
    // The focus goes back even when the pick changed nothing; the window is checked first because
    // it may have been closed since.
    if (previousFocus_ && IsWindow(previousFocus_))
        SetFocus(previousFocus_);
    return true;
}

bool QvPaletteWindow::OnPaint(ui::Message &m) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m.hwnd, &ps);
    if (dc) {
        RECT client;
        GetClientRect(m.hwnd, &client);
        // The palette must be selected and realised before the grid is drawn, as its swatches use
        // palette-relative colours. The block ends before EndPaint, so the previous palette is
        // restored while the context is still valid.
        AppPaletteSelection palette(dc);
        QvGdiDC gdi(dc);
        PaintPaletteGrid(gdi, client.right, client.bottom, GetSelectedPaletteIndex());
    }
    EndPaint(m.hwnd, &ps);
    return true;
}

bool QvPaletteWindow::Realize(ui::Message &m) {
    HDC dc = GetDC(m.hwnd);
    UINT changed = 0;
    if (dc) {
        AppPaletteSelection palette(dc);
        changed = palette.changed;
        ReleaseDC(m.hwnd, dc);
    }
    if (changed)
        InvalidateRect(m.hwnd, nullptr, FALSE);
    // The result tells the sender of WM_QUERYNEWPALETTE whether realising changed any entries.
    m.result = changed ? TRUE : FALSE;
    return true;
}

void ShowPaletteWindow(const PaletteRoom *room) {
    HWND main = GetMainWindowHandle();
    if (g_paletteWindow || !main || !IsWindow(main))
        return;
    // Remembered before the window is created and shown, since either step may move the focus.
    HWND focus = GetFocus();
    auto *window = new QvPaletteWindow(main, room);
    if (!window->Create()) {
        // Deleting runs the destructor, which clears the global pointer, so a later call can try
        // again.
        delete window;
        return;
    }
    window->Show(SW_SHOW);
    if (focus && IsWindow(focus))
        SetFocus(focus);
    // Giving the focus back activates the frame, and without a window manager Wine stacks the
    // new window under it when that activation arrives from the X server, after this returns:
    // the palette rises a moment later. Once above its owner it stays above it.
    SetTimer(window->Handle(), kRaiseAboveOwner, 100, nullptr);
}

void ClosePaletteWindow() {
    if (!g_paletteWindow)
        return;
    // A local copy is needed because the destructor sets the global pointer to null.
    QvPaletteWindow *window = g_paletteWindow;
    window->Destroy();
    delete window;
}

QvPaletteWindow *GetPaletteWindow() { return g_paletteWindow; }
