// The view window's painting, scrolling and placement: the view painted at the one zoom of all
// windows through an off-screen bitmap, the scroll ranges reckoned from the view, its nested
// windows and its size limit, and the window placed from the view's placement fields and
// telling them where it has been moved and sized to.
#include <algorithm>
#include <iterator>
#include <vector>

#include "foundation/palette_win.h"
#include "shell/view/viewcore_win.h"
#include "shell/view/viewwin.h"
#include "ui/gfx/gdiselect_win.h"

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

// The posted flush of invalidations made outside a view window's message.
UINT FlushMessage() {
    static const UINT message = RegisterWindowMessageA("QvViewFlushInvalidation");
    return message;
}

// The messages of view windows under way, and the windows with invalidations held.
int g_scopeDepth = 0;
std::vector<ViewCore *> g_holding;

// The largest paint that goes through the buffer: a quarter of the screen.
long BufferLimit() {
    static const long limit = static_cast<long>(GetSystemMetrics(SM_CXSCREEN)) * GetSystemMetrics(SM_CYSCREEN) / 4;
    return limit;
}

}  // namespace

// Paints client rectangle `r` through the kept buffer and copies it onto `dc` (unmapped) in one
// piece, so the window never shows a half-drawn view.
void ViewCore::PaintThroughBuffer(HDC dc, const RECT &r, HPALETTE palette) {
    RECT client, part;
    GetClientRect(Hwnd(), &client);
    if (!IntersectRect(&part, &r, &client))
        return;
    HDC mem = buffer_.Prepare(dc, part, ViewOrigin(), CurrentZoom(), palette, BufferLimit());
    if (!mem)
        return;
    QvRect v = ClientToView(QvRect{part.left, part.top, part.right, part.bottom});
    {
        QvGdiDC qmem(mem, QvGdiDC::kKeepsFont);
        view_->Paint(qmem, nullptr, v.left, v.top, v.right, v.bottom);
    }
    buffer_.CopyTo(dc, part);
}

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
    window_.On(FlushMessage(), [this](ui::Message &m) { return OnFlushInvalidation(m); });
    // The platform calls made so far, for a bench that drives the console from outside.
    static const UINT callCount = RegisterWindowMessageA("QvWindowCallCount");
    window_.On(callCount, [](ui::Message &m) {
        m.result = static_cast<LRESULT>(gfx::windowCalls);
        return true;
    });
}

// ---- Painting ----

void ViewCore::ScopeEntered() { ++g_scopeDepth; }

void ViewCore::ScopeLeft() {
    if (--g_scopeDepth == 0)
        FlushAllInvalidations();
}

void ViewCore::InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    HWND h = Hwnd();
    if (!h)
        return;
    if (!clientKnown_) {
        GetClientRect(h, &batchClient_);
        gfx::CountCalls();
        clientKnown_ = true;
        if (std::find(g_holding.begin(), g_holding.end(), this) == g_holding.end())
            g_holding.push_back(this);
        // Posted inside a message too: a box that the message puts up shows the view as it is.
        if (!flushPosted_) {
            flushPosted_ = PostMessageA(h, FlushMessage(), 0, 0) != FALSE;
            gfx::CountCalls();
        }
    }
    const QvRect v{l, t, r + 2, b + 2};
    QvRect w = ViewToWindowRect(CurrentZoom(), Offset(), v);
    // What lies outside the client area shows nothing that changes.
    if (w.right <= batchClient_.left || w.left >= batchClient_.right || w.bottom <= batchClient_.top ||
        w.top >= batchClient_.bottom || w.left >= w.right || w.top >= w.bottom)
        return;
    if (!pending_) {
        pendingRect_ = v;
        pending_ = true;
        return;
    }
    pendingRect_ = {std::min(pendingRect_.left, v.left), std::min(pendingRect_.top, v.top),
                    std::max(pendingRect_.right, v.right), std::max(pendingRect_.bottom, v.bottom)};
}

void ViewCore::FlushInvalidation() {
    if (clientKnown_) {
        auto it = std::find(g_holding.begin(), g_holding.end(), this);
        if (it != g_holding.end())
            g_holding.erase(it);
        clientKnown_ = false;
    }
    if (!pending_)
        return;
    pending_ = false;
    HWND h = Hwnd();
    gfx::CountCalls();
    if (!h || IsIconic(h))
        return;
    QvRect w = ViewToWindowRect(CurrentZoom(), Offset(), pendingRect_);
    RECT rc{w.left, w.top, w.right, w.bottom}, client, shown;
    GetClientRect(h, &client);
    gfx::CountCalls(2);
    if (IntersectRect(&shown, &rc, &client))
        InvalidateRect(h, &shown, FALSE);
}

void ViewCore::FlushAllInvalidations() {
    std::vector<ViewCore *> holding;
    holding.swap(g_holding);
    for (ViewCore *core : holding)
        core->FlushInvalidation();
}

bool ViewCore::OnFlushInvalidation(ui::Message &) {
    flushPosted_ = false;
    FlushInvalidation();
    return true;
}

QvDC *ViewCore::GetViewDC() {
    if (!Hwnd() || dc_)
        return nullptr;
    hdc_ = GetDC(Hwnd());
    gfx::CountCalls(5);
    MapToView(hdc_, ViewOrigin());
    dc_ = std::make_unique<QvGdiDC>(hdc_);
    return dc_.get();
}

void ViewCore::ReleaseViewDC(QvDC *dc) {
    if (!dc || dc != dc_.get())
        return;
    dc_.reset();
    ReleaseDC(Hwnd(), hdc_);
    gfx::CountCalls();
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

// The view's own paint draws the outline of a drag in progress (QvView::Paint): drawn once
// more here, an inverting outline would take itself away.
void ViewCore::Paint() {
    FlushInvalidation();
    HWND h = Hwnd();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (view_) {
        HPALETTE palette = GetAppPalette();
        ui::ScopedSelect selected(dc, palette);
        if (palette)
            RealizePalette(dc);
        RECT box;
        int kind = GetClipBox(dc, &box);
        long w = ps.rcPaint.right - ps.rcPaint.left, hgt = ps.rcPaint.bottom - ps.rcPaint.top;
        if (kind == SIMPLEREGION && w * hgt > BufferLimit()) {
            int saved = SaveDC(dc);
            MapToView(dc, ViewOrigin());
            QvRect v = ClientToView(QvRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
            {
                QvGdiDC qdc(dc);
                view_->Paint(qdc, nullptr, v.left, v.top, v.right, v.bottom);
            }
            RestoreDC(dc, saved);
        } else if (kind != NULLREGION && w > 0 && hgt > 0) {
            PaintThroughBuffer(dc, ps.rcPaint, palette);
        }
    }
    EndPaint(h, &ps);
}

void ViewCore::PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    HWND h = Hwnd();
    // A minimized window shows its icon, not its view.
    if (!view_ || !h || IsIconic(h))
        return;
    QvRect wr = ViewToWindowRect(CurrentZoom(), Offset(), QvRect{l, t, r + 2, b + 2});
    // A context that is not reset when it goes back: nothing here changes it, and a reset
    // selects the platform's font into it again.
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    DWORD flags = DCX_CACHE | DCX_NORESETATTRS;
    if (style & WS_CLIPCHILDREN)
        flags |= DCX_CLIPCHILDREN;
    if (style & WS_CLIPSIBLINGS)
        flags |= DCX_CLIPSIBLINGS;
    HDC dc = GetDCEx(h, nullptr, flags);
    if (!dc)
        return;
    HPALETTE palette = GetAppPalette();
    {
        // The buffer's rows are copied by colour: only a display with a palette needs it in the
        // window's context, and each selection asks the platform which window is in front.
        static const bool paletteDisplay = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
        ui::ScopedSelect selected(dc, paletteDisplay ? palette : nullptr);
        if (palette && paletteDisplay)
            RealizePalette(dc);
        PaintThroughBuffer(dc, RECT{wr.left, wr.top, wr.right, wr.bottom}, palette);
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
    // The bars are set once, as they end.
    scroller_.HoldBars();
    scroller_.SetUnits(z.unit, z.unit);
    scroller_.xPos = std::min<long>(scroller_.xPos, r.range.x);
    scroller_.yPos = std::min<long>(scroller_.yPos, r.range.y);
    scroller_.SetRange(r.range.x, r.range.y);
    scroller_.SetPageSize();
    scroller_.ScrollTo(r.position.x, r.position.y);
    scroller_.ReleaseBars();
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
    FlushInvalidation();
    {
        Guard g(guard_);
        scroller_.SetPageSize();
    }
    // A client that grew is painted whole: the platform marks only what it thinks is new, and a
    // child maximised as the maximised sibling before it gives way (Ctrl+F6), or scroll bars that
    // go, leave the old window's pixels where nothing asks for a paint.
    const SIZE now{LOWORD(m.lParam), HIWORD(m.lParam)};
    if (m.wParam != SIZE_MINIMIZED && (now.cx > client_.cx || now.cy > client_.cy))
        InvalidateRect(Hwnd(), nullptr, FALSE);
    if (m.wParam != SIZE_MINIMIZED)
        client_ = now;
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
