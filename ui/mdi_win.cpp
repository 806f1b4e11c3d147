/*
 * Runs the MDI main window and its children on top of the platform's MDI client window. The frame
 * creates the client in SetupWindow, and children are created and destroyed by messages to that
 * client, so the frame's window has to exist before a child's Create can succeed. Messages left to
 * default processing go to the MDI versions of the default procedures, which MDI windows need in
 * place of DefWindowProc.
 */
#include "ui/mdi_win.h"

#include "qv/appctx_win.h"

namespace ui {

namespace {
MdiFrame *g_frame = nullptr;
}

MdiFrame *GetMainFrame() { return g_frame; }

MdiFrame::MdiFrame() {
    attr.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    g_frame = this;
    On(WM_SIZE, [this](Message &m) {
        // A minimised frame reports no useful size, so the client keeps its last one.
        if (m.wParam != SIZE_MINIMIZED)
            LayoutChildren(LOWORD(m.lParam), HIWORD(m.lParam));
        return true;
    });
}

MdiFrame::~MdiFrame() {
    // The base destroys the window without a cleanup call.
    if (hwnd_ && GetMainWindowHandle() == hwnd_)
        SetMainWindowHandle(nullptr);
    // A frame constructed later may have taken the place, and must then stay registered.
    if (g_frame == this)
        g_frame = nullptr;
}

void MdiFrame::SetupWindow() {
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = windowMenu_;
    ccs.idFirstChild = 0xFF00;
    // Starts with no size; LayoutChildren gives it one when a WM_SIZE is handled.
    client_ = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                              0, 0, 0, 0, hwnd_, nullptr, GetAppInstance(), &ccs);
    SetMainWindowHandle(hwnd_);
}

void MdiFrame::CleanupWindow() {
    if (GetMainWindowHandle() == hwnd_)
        SetMainWindowHandle(nullptr);
    // From here on LayoutChildren and the children's Create and Destroy find no client and do
    // nothing with it.
    client_ = nullptr;
}

LRESULT MdiFrame::DefaultProcessing(Message &m) { return DefFrameProcA(m.hwnd, client_, m.msg, m.wParam, m.lParam); }

void MdiFrame::LayoutChildren(int cw, int ch) {
    if (client_)
        SetWindowPos(client_, nullptr, 0, 0, cw, ch, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MdiFrame::EnableFrame(bool enable) {
    // Two disables bring the count to 2; the first enable leaves 1, still disabled, and the second
    // reaches 0 and enables the window.
    disableCount_ += enable ? -1 : 1;
    bool enabled = disableCount_ < 1;
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
    return enabled;
}

MdiChild *MdiFrame::CreateMdiChild(MdiChild *child) {
    if (!child)
        return nullptr;
    // A child that fails to be created is not deleted here.
    return child->Create() ? child : nullptr;
}

MdiChild::MdiChild(MdiFrame *frame) : frame_(frame) { attr.style = WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE; }

bool MdiChild::Create() {
    if (hwnd_)
        return true;
    if (!frame_ || !frame_->Client() || !RegisterClassOnce())
        return false;
    MDICREATESTRUCTA mcs{};
    mcs.szClass = GetClassName();
    mcs.szTitle = attr.title.c_str();
    mcs.hOwner = GetAppInstance();
    mcs.x = attr.x;
    mcs.y = attr.y;
    mcs.cx = attr.w;
    mcs.cy = attr.h;
    mcs.style = attr.style & ~WS_CHILD;
    // Set just for the length of the call: SendMessageA returns after the client has created the
    // child, so it can be cleared at once.
    Creating() = this;
    HWND h = reinterpret_cast<HWND>(SendMessageA(frame_->Client(), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    Creating() = nullptr;
    return h != nullptr;
}

void MdiChild::Destroy() {
    // An MDI child is closed through its client, not by DestroyWindow, so that the client can
    // update its active child and window list.
    if (hwnd_ && frame_ && frame_->Client())
        SendMessageA(frame_->Client(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd_), 0);
}

LRESULT MdiChild::DefaultProcessing(Message &m) { return DefMDIChildProcA(m.hwnd, m.msg, m.wParam, m.lParam); }

}  // namespace ui
