/*
 * Puts the pane model StatusPanes on screen as a child window. Constructing a bar makes it both
 * the current bar and the status sink, so texts given to SetStatusText arrive in SetPaneText here;
 * the model decides whether nothing, one pane or the whole bar is stale, and that area is
 * invalidated and painted at once. Texts may arrive before the window exists, when they cannot be
 * measured, so SetupWindow measures them again before it lays out the panes.
 */
#include "foundation/statusbar_win.h"

#include "ui/gfx/gdiselect_win.h"

namespace {

// The bar constructed last; a bar being destroyed clears this only if it still points to itself,
// so a newer one stays registered.
QvStatusBar *g_bar = nullptr;

int SystemFontHeight() {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    // A negative lfHeight gives the character height and a positive one the cell height; only the
    // size matters here, so the sign is dropped.
    return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

void Line(HDC dc, COLORREF color, POINT a, POINT b, POINT c) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    {
        // The inner scope ends the selection before DeleteObject, since a pen must not be deleted
        // while selected into a context.
        ui::ScopedSelect selected(dc, pen);
        MoveToEx(dc, a.x, a.y, nullptr);
        LineTo(dc, b.x, b.y);
        LineTo(dc, c.x, c.y);
    }
    DeleteObject(pen);
}

// Text width in the bar's own context; 0 without one.
int32_t TextWidth(HDC dc, const std::string &s) {
    SIZE size{};
    if (dc)
        GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
}

}  // namespace

QvStatusBar *GetStatusBar() { return g_bar; }

QvStatusBar::QvStatusBar(HWND parent) : ui::Window(parent) {
    height_ = SystemFontHeight() + 6;
    attr.title = "QvStatusBar";
    attr.style = WS_CHILD | WS_VISIBLE;
    attr.x = 0;
    attr.y = 0;
    attr.w = 10;
    attr.h = height_;
    g_bar = this;
    SetStatusSink(this);
    On(WM_PAINT, [this](ui::Message &) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc, ps.rcPaint);
        EndPaint(hwnd_, &ps);
        return true;
    });
    On(kStatusPaneTextQuery, [this](ui::Message &m) {
        int32_t pane = static_cast<int32_t>(m.wParam);
        // A global atom holds at most 255 characters, so longer texts are cut. The result is 0 for
        // an empty pane or a number outside the range; otherwise the atom is left for the asker to
        // delete.
        const std::string text = StatusPanes::IsPane(pane) ? panes_.Pane(pane).text.substr(0, 255) : "";
        m.result = text.empty() ? 0 : GlobalAddAtomA(text.c_str());
        return true;
    });
    On(WM_SIZE, [this](ui::Message &) {
        LayoutPanes();
        InvalidateRect(hwnd_, nullptr, TRUE);
        return true;
    });
}

QvStatusBar::~QvStatusBar() {
    if (g_bar == this)
        g_bar = nullptr;
    if (GetStatusSink() == this)
        SetStatusSink(nullptr);
}

void QvStatusBar::GetWindowClass(WNDCLASSEXA &wc) {
    ui::Window::GetWindowClass(wc);
    wc.style = 0;
    // Windows accepts a system colour index plus one in place of a class brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

void QvStatusBar::SetupWindow() {
    HDC dc = GetDC(hwnd_);
    panes_.Remeasure([dc](const std::string &s) { return TextWidth(dc, s); });
    ReleaseDC(hwnd_, dc);
    // Remeasure lays out only when a pane grew, and with the bar size it last knew, so the real
    // client width is applied here.
    LayoutPanes();
}

void QvStatusBar::LayoutPanes() {
    RECT r{};
    if (hwnd_)
        GetClientRect(hwnd_, &r);
    panes_.Layout(r.right, height_);
}

void QvStatusBar::SetPaneText(int32_t pane, const char *text, int32_t highlight) {
    // The context only when a changed text is measured: the poll sets the same texts again and
    // again, and every context taken and given back selects the platform's font anew.
    HDC dc = nullptr;
    auto measure = [this, &dc](const std::string &s) {
        if (!dc && hwnd_)
            dc = GetDC(hwnd_);
        return TextWidth(dc, s);
    };
    QvRect dirty;
    StatusRepaint what = panes_.SetPaneText(pane, text, highlight, measure, &dirty);
    if (dc)
        ReleaseDC(hwnd_, dc);
    if (what == StatusRepaint::None || !hwnd_)
        return;
    // A pane that widened or collapsed shifts those after it, so the whole bar is redrawn.
    if (what == StatusRepaint::Whole) {
        InvalidateRect(hwnd_, nullptr, TRUE);
    } else {
        RECT r{dirty.left, dirty.top, dirty.right, dirty.bottom};
        InvalidateRect(hwnd_, &r, TRUE);
    }
    // Shows at once, even while a long operation keeps the message loop busy.
    UpdateWindow(hwnd_);
}

void QvStatusBar::Paint(HDC dc, const RECT &u) {
    ++paintCount_;
    Line(dc, GetSysColor(COLOR_BTNHIGHLIGHT), {u.left, 0}, {u.right, 0}, {u.right, 0});
    for (int i = 0; i < kStatusPaneCount; ++i) {
        const StatusPane &p = panes_.Pane(i);
        // The last pane gets what the others leave, which can be negative: with a 300 pixel bar
        // and 320 pixels of panes before it, its width is -20 and it is skipped.
        if (p.width >= 1 && p.rect.right > u.left && p.rect.left < u.right && p.rect.bottom > u.top &&
            p.rect.top < u.bottom)
            PaintPane(dc, p);
    }
}

void QvStatusBar::PaintPane(HDC dc, const StatusPane &p) {
    const QvRect &r = p.rect;
    // Highlight along the bottom and right, then shadow along the left and top, makes the pane
    // look sunken.
    Line(dc, GetSysColor(COLOR_BTNHIGHLIGHT), {r.left + 3, r.bottom - 3}, {r.right - 3, r.bottom - 3},
         {r.right - 3, 3});
    Line(dc, GetSysColor(COLOR_BTNSHADOW), {r.left + 3, r.bottom - 3}, {r.left + 3, 3}, {r.right - 3, 3});
    RECT tr{r.left + 5, r.top, r.right - 5, r.bottom};
    UINT align = p.alignment == StatusAlignCentre ? DT_CENTER : p.alignment == StatusAlignRight ? DT_RIGHT : DT_LEFT;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, p.highlight ? RGB(255, 0, 0) : RGB(0, 0, 0));
    // DT_NOPREFIX shows an ampersand in a text as it is instead of underlining the next letter.
    DrawTextA(dc, p.text.c_str(), static_cast<int>(p.text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | align);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}
