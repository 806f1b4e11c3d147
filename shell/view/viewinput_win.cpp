// The view window's input: the mouse in view units to the view (and so to its editor mode),
// with capture and scrolling while a button is held outside the window; typed characters and
// arrow keys to the editor's typing handler, the paging keys to the scroller; the focus to
// the view's activation, and a nested window kept in front of the windows it holds.
#include <vector>

#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "shell/editor/modes.h"
#include "shell/frame/menubar_win.h"
#include "shell/view/viewnode.h"
#include "shell/view/viewwin.h"
#include "shell/view/viewwindow_impl_win.h"

namespace viewwindow {
namespace {

int GET_X_LPARAM_(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
int GET_Y_LPARAM_(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }

}  // namespace

template <class W, class D>
void ViewWindowImpl<W, D>::AddInputMessages() {
    static const Row rows[] = {
        {WM_LBUTTONDOWN, &ViewWindowImpl::OnLButtonDown},
        {WM_MOUSEMOVE, &ViewWindowImpl::OnMouseMove},
        {WM_LBUTTONUP, &ViewWindowImpl::OnLButtonUp},
        {WM_LBUTTONDBLCLK, &ViewWindowImpl::OnLButtonDblClk},
        {WM_RBUTTONDOWN, &ViewWindowImpl::OnRButton},
        {WM_RBUTTONDBLCLK, &ViewWindowImpl::OnRButton},
        {WM_NCLBUTTONDOWN, &ViewWindowImpl::OnNcButton},
        {WM_NCRBUTTONDOWN, &ViewWindowImpl::OnNcButton},
        {WM_MOUSEACTIVATE, &ViewWindowImpl::OnMouseActivate},
        {WM_CHAR, &ViewWindowImpl::OnChar},
        {WM_KEYDOWN, &ViewWindowImpl::OnKeyDown},
        {WM_SETCURSOR, &ViewWindowImpl::OnSetCursor},
        {WM_SETFOCUS, &ViewWindowImpl::OnSetFocus},
        {WM_KILLFOCUS, &ViewWindowImpl::OnKillFocus},
    };
    AddMessageRows(rows);
}

// ---- The mouse ----

template <class W, class D>
void ViewWindowImpl<W, D>::MouseAt(LPARAM lp, void (QvView::*call)(int32_t, int32_t)) {
    QvPoint p = ClientToViewPoint({GET_X_LPARAM_(lp), GET_Y_LPARAM_(lp)});
    (view_->*call)(p.x, p.y);
}

template <class W, class D>
void ViewWindowImpl<W, D>::TakeFocusForMouse() {
    if (GetFocus() != this->hwnd_)
        SetFocus(this->hwnd_);
    // A press always reaches the active view: the focus may not have moved (a modal box,
    // a window of another program).
    if (view_ && QvView::GetActiveView() != view_)
        view_->Activate();
}

template <class W, class D>
void ViewWindowImpl<W, D>::StartCaptureTracking() {
    if (!tracking_)
        tracking_ = AddTimerAction(TrackCapture, this, 0, 0);
}

template <class W, class D>
void ViewWindowImpl<W, D>::StopCaptureTracking() {
    if (tracking_) {
        RemoveTimerAction(tracking_);
        tracking_ = nullptr;
    }
}

template <class W, class D>
int32_t ViewWindowImpl<W, D>::TrackCapture(void *arg) {
    auto *w = static_cast<ViewWindowImpl *>(arg);
    HWND h = w->hwnd_;
    if (!h || GetCapture() != h) {
        w->tracking_ = nullptr;
        return 0;
    }
    if (!w->scroller_.autoMode)
        return 1;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(h, &p);
    RECT c;
    GetClientRect(h, &c);
    if (!PtInRect(&c, p))
        w->MouseMoved(MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return 1;
}

template <class W, class D>
void ViewWindowImpl<W, D>::MouseMoved(LPARAM lp) {
    if (!view_)
        return;
    MouseAt(lp, &QvView::MouseMove);
    if (GetCapture() == this->hwnd_ && scroller_.autoMode) {
        Guard g(guard_);
        scroller_.AutoScroll();
    }
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnLButtonDown(ui::Message &m) {
    if (!view_)
        return true;
    TakeFocusForMouse();
    SetCapture(this->hwnd_);
    StartCaptureTracking();
    if (view_)
        MouseAt(m.lParam, &QvView::MouseDown);
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnMouseMove(ui::Message &m) {
    MouseMoved(m.lParam);
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnLButtonUp(ui::Message &m) {
    if (!view_)
        return true;
    if (GetCapture() == this->hwnd_)
        ReleaseCapture();
    StopCaptureTracking();
    if (view_)
        MouseAt(m.lParam, &QvView::MouseUp);
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnLButtonDblClk(ui::Message &m) {
    if (!view_)
        return true;
    TakeFocusForMouse();
    SetCapture(this->hwnd_);
    if (view_)
        MouseAt(m.lParam, &QvView::MouseDoubleClick);
    return true;
}

// Either right button press: the view's popup menu, its items enabled as the menu bar's are.
template <class W, class D>
bool ViewWindowImpl<W, D>::OnRButton(ui::Message &m) {
    if (!view_)
        return true;
    TakeFocusForMouse();
    if (GetCapture() == this->hwnd_)
        return true;
    HMENU menu = MakeViewPopupMenu();
    if (!menu)
        return true;
    SendMessageA(this->hwnd_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    ClientToScreen(this->hwnd_, &p);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, this->hwnd_, nullptr);
    return true;
}

// Either button pressed on the caption or frame.
template <class W, class D>
bool ViewWindowImpl<W, D>::OnNcButton(ui::Message &m) {
    if (GetFocus() != this->hwnd_)
        SetFocus(this->hwnd_);
    m.result = this->DefaultProcessing(m);
    if (nested_ && this->hwnd_)
        EnforceZOrder();
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnMouseActivate(ui::Message &m) {
    // The windows around it are asked first, so a click in a nested window activates
    // the MDI window that holds it.
    this->DefaultProcessing(m);
    m.result = MA_ACTIVATE;
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnSetCursor(ui::Message &m) {
    if (LOWORD(m.lParam) != HTCLIENT && view_ && !IsWindowSizeable(*view_)) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        m.result = TRUE;
        return true;
    }
    return false;
}

// ---- Keys ----

template <class W, class D>
bool ViewWindowImpl<W, D>::OnChar(ui::Message &m) {
    if (view_)
        GetTypingHandler().TypeChar(*view_, static_cast<unsigned>(m.wParam));
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnKeyDown(ui::Message &m) {
    switch (m.wParam) {
    case VK_PRIOR: scroller_.ScrollTo(scroller_.xPos, scroller_.yPos - scroller_.yPage); return true;
    case VK_NEXT: scroller_.ScrollTo(scroller_.xPos, scroller_.yPos + scroller_.yPage); return true;
    case VK_END: scroller_.ScrollTo(scroller_.xRange, scroller_.yPos); return true;
    case VK_HOME: scroller_.ScrollTo(0, scroller_.yPos); return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (view_)
            GetTypingHandler().ArrowKey(*view_, static_cast<unsigned>(m.wParam));
        return true;
    default: return false;
    }
}

// ---- The focus ----

template <class W, class D>
bool ViewWindowImpl<W, D>::OnSetFocus(ui::Message &m) {
    m.result = this->DefaultProcessing(m);
    if (nested_)
        SendMessageA(this->hwnd_, WM_NCACTIVATE, TRUE, 0);
    if (view_)
        view_->Activate();
    if (nested_)
        EnforceZOrder();
    return true;
}

template <class W, class D>
bool ViewWindowImpl<W, D>::OnKillFocus(ui::Message &m) {
    StopCaptureTracking();
    if (view_)
        view_->EndTyping();
    m.result = this->DefaultProcessing(m);
    if (nested_)
        SendMessageA(this->hwnd_, WM_NCACTIVATE, FALSE, 0);
    return true;
}

// Brings the nested window to the top, and with StrictZOrder the nested windows of the views
// inside its own view in front of it.
template <class W, class D>
void ViewWindowImpl<W, D>::EnforceZOrder() {
    HWND h = this->hwnd_;
    if (!h)
        return;
    if (!ReadIniBool("StrictZOrder", true)) {
        BringWindowToTop(h);
        return;
    }
    HWND parent = GetParent(h);
    if (!ViewWindowFromHandle(parent) || !view_)
        return;
    std::vector<HWND> inside;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        ViewWindowBase *w = ViewWindowFromHandle(c);
        if (c != h && w && w->GetView() && IsInside(*w->GetView(), view_))
            inside.push_back(c);
    }
    if (inside.empty()) {
        BringWindowToTop(h);
        return;
    }
    HDWP batch = BeginDeferWindowPos(static_cast<int>(inside.size()) + 1);
    HWND after = HWND_TOP;
    for (HWND c : inside) {
        batch = DeferWindowPos(batch, c, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c;
    }
    batch = DeferWindowPos(batch, h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EndDeferWindowPos(batch);
}

}  // namespace viewwindow

QV_VIEW_WINDOW_MEMBER(void, AddInputMessages, ());
QV_VIEW_WINDOW_MEMBER(void, StartCaptureTracking, ());
QV_VIEW_WINDOW_MEMBER(void, StopCaptureTracking, ());
