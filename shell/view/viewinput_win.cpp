// The view window's input: the mouse in view units to the view (and so to its editor mode),
// with capture and scrolling while a button is held outside the window; typed characters and
// arrow keys to the editor's typing handler, the paging keys to the scroller; the focus to
// the view's activation, and a nested window kept in front of the windows it holds.
#include <iterator>
#include <vector>

#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "shell/base/shellsettings.h"
#include "shell/editor/modes.h"
#include "shell/frame/menubar_win.h"
#include "shell/view/viewcore_win.h"
#include "shell/view/viewnode.h"
#include "shell/view/viewwin.h"

namespace viewwindow {
namespace {

int GET_X_LPARAM_(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
int GET_Y_LPARAM_(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }

}  // namespace

void ViewCore::AddInputMessages() {
    static const Row rows[] = {
        {WM_LBUTTONDOWN, &ViewCore::OnLButtonDown},
        {WM_MOUSEMOVE, &ViewCore::OnMouseMove},
        {WM_LBUTTONUP, &ViewCore::OnLButtonUp},
        {WM_LBUTTONDBLCLK, &ViewCore::OnLButtonDblClk},
        {WM_RBUTTONDOWN, &ViewCore::OnRButton},
        {WM_RBUTTONDBLCLK, &ViewCore::OnRButton},
        {WM_NCLBUTTONDOWN, &ViewCore::OnNcButton},
        {WM_NCRBUTTONDOWN, &ViewCore::OnNcButton},
        {WM_MOUSEACTIVATE, &ViewCore::OnMouseActivate},
        {WM_CHAR, &ViewCore::OnChar},
        {WM_KEYDOWN, &ViewCore::OnKeyDown},
        {WM_SETCURSOR, &ViewCore::OnSetCursor},
        {WM_SETFOCUS, &ViewCore::OnSetFocus},
        {WM_KILLFOCUS, &ViewCore::OnKillFocus},
    };
    AddMessageRows(std::begin(rows), std::end(rows));
}

// ---- The mouse ----

void ViewCore::MouseAt(LPARAM lp, void (QvView::*call)(int32_t, int32_t)) {
    QvPoint p = ClientToViewPoint({GET_X_LPARAM_(lp), GET_Y_LPARAM_(lp)});
    (view_->*call)(p.x, p.y);
}

void ViewCore::TakeFocusForMouse() {
    if (GetFocus() != Hwnd())
        SetFocus(Hwnd());
    // A press always reaches the active view: the focus may not have moved (a modal box,
    // a window of another program).
    if (view_ && QvView::GetActiveView() != view_)
        view_->Activate();
}

void ViewCore::StartCaptureTracking() {
    if (!tracking_)
        tracking_ = AddTimerAction(TrackCapture, this, 0, 0);
}

void ViewCore::StopCaptureTracking() {
    if (tracking_) {
        RemoveTimerAction(tracking_);
        tracking_ = nullptr;
    }
}

int32_t ViewCore::TrackCapture(void *arg) {
    auto *w = static_cast<ViewCore *>(arg);
    HWND h = w->Hwnd();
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

void ViewCore::MouseMoved(LPARAM lp) {
    if (!view_)
        return;
    MouseAt(lp, &QvView::MouseMove);
    if (GetCapture() == Hwnd() && scroller_.autoMode) {
        Guard g(guard_);
        scroller_.AutoScroll();
    }
}

bool ViewCore::OnLButtonDown(ui::Message &m) {
    if (!view_)
        return true;
    TakeFocusForMouse();
    SetCapture(Hwnd());
    StartCaptureTracking();
    if (view_)
        MouseAt(m.lParam, &QvView::MouseDown);
    return true;
}

bool ViewCore::OnMouseMove(ui::Message &m) {
    MouseMoved(m.lParam);
    return true;
}

bool ViewCore::OnLButtonUp(ui::Message &m) {
    if (!view_)
        return true;
    if (GetCapture() == Hwnd())
        ReleaseCapture();
    StopCaptureTracking();
    if (view_)
        MouseAt(m.lParam, &QvView::MouseUp);
    return true;
}

bool ViewCore::OnLButtonDblClk(ui::Message &m) {
    if (!view_)
        return true;
    TakeFocusForMouse();
    SetCapture(Hwnd());
    if (view_)
        MouseAt(m.lParam, &QvView::MouseDoubleClick);
    return true;
}

// Either right button press: the view's popup menu, its items enabled as the menu bar's are.
bool ViewCore::OnRButton(ui::Message &m) {
    if (!view_)
        return true;
    TakeFocusForMouse();
    if (GetCapture() == Hwnd())
        return true;
    POINT p{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    ClientToScreen(Hwnd(), &p);
    TrackViewPopupMenu(Hwnd(), p.x, p.y);
    return true;
}

// Either button pressed on the caption or frame.
bool ViewCore::OnNcButton(ui::Message &m) {
    if (GetFocus() != Hwnd())
        SetFocus(Hwnd());
    m.result = owner_.DefaultProcessingOf(m);
    if (nested_ && Hwnd())
        EnforceZOrder();
    return true;
}

bool ViewCore::OnMouseActivate(ui::Message &m) {
    // The windows around it are asked first, so a click in a nested window activates
    // the MDI window that holds it.
    owner_.DefaultProcessingOf(m);
    m.result = MA_ACTIVATE;
    return true;
}

bool ViewCore::OnSetCursor(ui::Message &m) {
    if (LOWORD(m.lParam) != HTCLIENT && view_ && !IsWindowSizeable(*view_)) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        m.result = TRUE;
        return true;
    }
    return false;
}

// ---- Keys ----

bool ViewCore::OnChar(ui::Message &m) {
    if (view_)
        GetTypingHandler().TypeChar(*view_, static_cast<unsigned>(m.wParam));
    return true;
}

bool ViewCore::OnKeyDown(ui::Message &m) {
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

bool ViewCore::OnSetFocus(ui::Message &m) {
    m.result = owner_.DefaultProcessingOf(m);
    if (nested_)
        SendMessageA(Hwnd(), WM_NCACTIVATE, TRUE, 0);
    if (view_)
        view_->Activate();
    if (nested_)
        EnforceZOrder();
    return true;
}

bool ViewCore::OnKillFocus(ui::Message &m) {
    StopCaptureTracking();
    if (view_)
        view_->EndTyping();
    m.result = owner_.DefaultProcessingOf(m);
    if (nested_)
        SendMessageA(Hwnd(), WM_NCACTIVATE, FALSE, 0);
    return true;
}

// Brings the nested window to the top, and with StrictZOrder the nested windows of the views
// inside its own view in front of it.
void ViewCore::EnforceZOrder() {
    HWND h = Hwnd();
    if (!h)
        return;
    if (!Read(kStrictZOrder)) {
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
