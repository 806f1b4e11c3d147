// The view window's painting, scrolling and placement: the view painted at the one zoom of all
// windows through an off-screen bitmap, the scroll ranges reckoned from the view, its nested
// windows and its size limit, and the window placed from the view's placement fields and
// telling them where it has been moved and sized to.
#include <algorithm>
#include <iterator>

#include "foundation/palette_win.h"
#include "shell/view/viewcore_win.h"
#include "shell/view/viewwin.h"
#include "ui/gdiselect_win.h"

namespace viewwindow {
namespace {

// Maps the view's units at the origin onto the device at the current zoom.
void MapToView(HDC dc, QvPoint origin) {
    const Zoom &z = CurrentZoom();
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    SetWindowExtEx(dc, z.den, z.den, nullptr);
    SetViewportExtEx(dc, z.num, z.num, nullptr);
}

// Paints the view rectangle `v` into a bitmap of the window area's size (w x h, with a margin)
// and copies it onto `dc` in one piece, so the window never shows a half-drawn view.
void PaintThroughBitmap(HDC dc, QvView &view, const QvRect &v, int w, int h, HPALETTE palette) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w + 8, h + 8);
    {
        ui::ScopedSelect selectedBmp(mem, bmp);
        ui::ScopedSelect memPalette(mem, palette);
        if (palette)
            RealizePalette(mem);
        MapToView(mem, {v.left, v.top});
        {
            QvGdiDC qmem(mem);
            view.Paint(qmem, nullptr, v.left, v.top, v.right, v.bottom);
        }
        BitBlt(dc, v.left, v.top, v.Width(), v.Height(), mem, v.left, v.top, SRCCOPY);
    }
    DeleteObject(bmp);
    DeleteDC(mem);
}

}  // namespace

void ViewCore::AddPaintMessages() {
    static const Row rows[] = {
        {WM_PAINT, &ViewCore::OnPaint},
        {WM_ERASEBKGND, &ViewCore::OnEraseBackground},
        {WM_SIZE, &ViewCore::OnSize},
        {WM_MOVE, &ViewCore::OnMove},
        {WM_HSCROLL, &ViewCore::OnHScroll},
        {WM_VSCROLL, &ViewCore::OnVScroll},
    };
    AddMessageRows(std::begin(rows), std::end(rows));
}

// ---- Painting ----

void ViewCore::InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    HWND h = Hwnd();
    if (!h || IsIconic(h))
        return;
    QvRect w = ViewToWindowRect(CurrentZoom(), Offset(), QvRect{l, t, r + 2, b + 2});
    RECT rc{w.left, w.top, w.right, w.bottom};
    InvalidateRect(h, &rc, FALSE);
}

QvDC *ViewCore::GetViewDC() {
    if (!Hwnd() || dc_)
        return nullptr;
    hdc_ = GetDC(Hwnd());
    MapToView(hdc_, ViewOrigin());
    dc_ = std::make_unique<QvGdiDC>(hdc_);
    return dc_.get();
}

void ViewCore::ReleaseViewDC(QvDC *dc) {
    if (!dc || dc != dc_.get())
        return;
    dc_.reset();
    ReleaseDC(Hwnd(), hdc_);
    hdc_ = nullptr;
}

bool ViewCore::OnPaint(ui::Message &) {
    Paint();
    return true;
}

bool ViewCore::OnEraseBackground(ui::Message &m) {
    m.result = 1;
    return true;
}

void ViewCore::Paint() {
    HWND h = Hwnd();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    QvRect v = ClientToView(QvRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
    if (view_) {
        HPALETTE palette = GetAppPalette();
        ui::ScopedSelect selected(dc, palette);
        if (palette)
            RealizePalette(dc);
        static const long threshold =
            static_cast<long>(GetSystemMetrics(SM_CXSCREEN)) * GetSystemMetrics(SM_CYSCREEN) / 4;
        RECT box;
        int kind = GetClipBox(dc, &box);
        long w = ps.rcPaint.right - ps.rcPaint.left, hgt = ps.rcPaint.bottom - ps.rcPaint.top;
        int saved = SaveDC(dc);
        MapToView(dc, ViewOrigin());
        if (kind == SIMPLEREGION && w * hgt > threshold) {
            QvGdiDC qdc(dc);
            view_->Paint(qdc, nullptr, v.left, v.top, v.right, v.bottom);
        } else if (kind != NULLREGION && w > 0 && hgt > 0) {
            PaintThroughBitmap(dc, *view_, v, static_cast<int>(w), static_cast<int>(hgt), palette);
        }
        if (view_->IsButtonDown()) {
            QvGdiDC qdc(dc);
            view_->DrawFeedback(qdc);
        }
        RestoreDC(dc, saved);
    }
    EndPaint(h, &ps);
}

void ViewCore::PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    HWND h = Hwnd();
    if (!view_ || !h)
        return;
    const Zoom &z = CurrentZoom();
    QvRect wr = ViewToWindowRect(z, Offset(), QvRect{l, t, r + 2, b + 2});
    QvRect v = ClientToView(wr);
    HDC dc = GetDC(h);
    HPALETTE palette = GetAppPalette();
    {
        ui::ScopedSelect selected(dc, palette);
        if (palette)
            RealizePalette(dc);
        int saved = SaveDC(dc);
        MapToView(dc, ViewOrigin());
        PaintThroughBitmap(dc, *view_, v, wr.Width(), wr.Height(), palette);
        RestoreDC(dc, saved);
    }
    ReleaseDC(h, dc);
}

// ---- Scrolling ----

bool ViewCore::OnHScroll(ui::Message &m) {
    Guard g(guard_);
    scroller_.Scroll(SB_HORZ, LOWORD(m.wParam));
    return true;
}

bool ViewCore::OnVScroll(ui::Message &m) {
    Guard g(guard_);
    scroller_.Scroll(SB_VERT, LOWORD(m.wParam));
    return true;
}

void ViewCore::ScrollIntoView(const QvRect &r) {
    if (!Hwnd())
        return;
    RECT c;
    GetClientRect(Hwnd(), &c);
    QvPoint to = ScrollIntoViewOffset(CurrentZoom(), r, Offset(), {c.right, c.bottom});
    int u = CurrentZoom().unit;
    scroller_.ScrollTo((to.x + u - 1) / u, (to.y + u - 1) / u);
}

void ViewCore::AdjustScroller() {
    if (guard_ || !view_ || !Hwnd())
        return;
    Guard g(guard_);
    const Zoom &z = CurrentZoom();
    ScrollInput in;
    in.content = ViewToWindowSize(z, GetScrollExtent(*view_));
    QvPoint offset = Offset();
    QvPoint c{0, 0};
    for (HWND child = GetWindow(Hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!ViewWindowFromHandle(child))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT *>(&r), 2);
        c = {std::max(c.x, static_cast<int32_t>(r.right)), std::max(c.y, static_cast<int32_t>(r.bottom))};
    }
    in.children = {c.x + offset.x, c.y + offset.y};
    in.limit = ViewToWindowSize(z, GetMaxWindowSize(*view_));
    RECT wr;
    GetWindowRect(Hwnd(), &wr);
    QvPoint extra = FrameExtra();
    in.client = {wr.right - wr.left - extra.x, wr.bottom - wr.top - extra.y};
    in.vbarWidth = GetSystemMetrics(SM_CXVSCROLL);
    in.hbarHeight = GetSystemMetrics(SM_CYHSCROLL);
    in.offset = offset;
    in.unit = z.unit;
    ScrollResult r = ComputeScrollRanges(in);
    scroller_.SetUnits(z.unit, z.unit);
    scroller_.xPos = std::min<long>(scroller_.xPos, r.range.x);
    scroller_.yPos = std::min<long>(scroller_.yPos, r.range.y);
    scroller_.SetRange(r.range.x, r.range.y);
    scroller_.SetPageSize();
    scroller_.ScrollTo(r.position.x, r.position.y);
}

// ---- Placement ----

QvPoint ViewCore::FrameExtra() const {
    RECT r{0, 0, 0, 0};
    DWORD style = static_cast<DWORD>(GetWindowLongA(Hwnd(), GWL_STYLE)) & ~(WS_VSCROLL | WS_HSCROLL);
    DWORD ex = static_cast<DWORD>(GetWindowLongA(Hwnd(), GWL_EXSTYLE));
    AdjustWindowRectEx(&r, style, FALSE, ex);
    return {r.right - r.left, r.bottom - r.top};
}

bool ViewCore::ViewRectToParentView(QvRect &rect) {
    HWND parent = GetParent(Hwnd());
    ViewWindowBase *p = ViewWindowFromHandle(parent);
    if (!Hwnd() || !p)
        return false;
    QvRect w = ViewToWindowRect(CurrentZoom(), Offset(), rect);
    POINT pts[2] = {{w.left, w.top}, {w.right, w.bottom}};
    MapWindowPoints(Hwnd(), parent, pts, 2);
    rect = p->ClientToView(QvRect{pts[0].x, pts[0].y, pts[1].x, pts[1].y});
    return true;
}

void ViewCore::RestorePlacement() {
    HWND h = Hwnd();
    HWND parent = h ? GetParent(h) : nullptr;
    if (!view_ || !parent || IsZoomed(h))
        return;
    const Zoom &z = CurrentZoom();
    RECT wr;
    GetWindowRect(h, &wr);
    QvPoint extra = FrameExtra();
    QvPoint client = WindowToViewSize(z, {wr.right - wr.left - extra.x, wr.bottom - wr.top - extra.y});
    QvPoint size = ViewToWindowSize(z, GetWindowSize(*view_, client.x, client.y));
    Placement p{0, 0, size.x + extra.x, size.y + extra.y};
    POINT at{wr.left, wr.top};
    ScreenToClient(parent, &at);
    if (ViewWindowBase *pv = ViewWindowFromHandle(parent)) {
        QvPoint v = pv->ClientToViewPoint({at.x, at.y});
        QvPoint placed = GetWindowPosition(*view_, v.x, v.y);
        QvPoint back = pv->ViewToClientPoint(placed);
        p.x = back.x;
        p.y = back.y;
    } else {
        QvPoint placed = GetWindowPosition(*view_, at.x, at.y);
        p.x = placed.x;
        p.y = placed.y;
    }
    QvPoint m = ViewToWindowSize(z, GetScrollExtent(*view_));
    m = {m.x + extra.x, m.y + extra.y};
    RECT pc;
    GetClientRect(parent, &pc);
    p = FitIntoParent(p, m, pc.right, pc.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL),
                      IsWindowMovable(*view_));
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (IsWindowVisible(h) ? SWP_FRAMECHANGED : SWP_NOREDRAW);
    SetWindowPos(h, nullptr, p.x, p.y, p.w, p.h, flags);
}

bool ViewCore::OnSize(ui::Message &m) {
    {
        Guard g(guard_);
        scroller_.SetPageSize();
    }
    if (!placed_ || !view_ || !GetParent(Hwnd()))
        return false;
    // The client size as the placement reckons it, whatever scroll bars show now: a bar
    // coming or going must not change what the view remembers.
    RECT wr;
    GetWindowRect(Hwnd(), &wr);
    QvPoint extra = FrameExtra();
    QvPoint size = WindowToViewSize(CurrentZoom(), {wr.right - wr.left - extra.x, wr.bottom - wr.top - extra.y});
    SetWindowSize(*view_, size.x, size.y);
    if (m.wParam != SIZE_MINIMIZED)
        AdjustScroller();
    if (ViewWindowBase *p = ParentViewWindow())
        p->AdjustScroller();
    return false;
}

bool ViewCore::OnMove(ui::Message &) {
    HWND parent = GetParent(Hwnd());
    if (!placed_ || !view_ || !parent)
        return false;
    RECT r;
    GetWindowRect(Hwnd(), &r);
    POINT at{r.left, r.top};
    ScreenToClient(parent, &at);
    if (ViewWindowBase *p = ViewWindowFromHandle(parent)) {
        QvPoint v = p->ClientToViewPoint({at.x, at.y});
        SetWindowPosition(*view_, v.x, v.y);
        p->AdjustScroller();
    } else {
        SetWindowPosition(*view_, at.x, at.y);
    }
    return false;
}

}  // namespace viewwindow
