/*
 * Turns scroll-bar messages and position requests into clamped positions, a shifted client area
 * and matching scroll bars. OnScroll, AutoScroll and SetRange all change the position through
 * ScrollTo, which moves the client area by the difference and then updates the bars. UpdateBars
 * puts the work off while a hold is on, and SetBar compares with what it last set.
 */
#include "ui/scroller_win.h"

#include <algorithm>

#include "ui/gfx/gdidc_win.h"

namespace ui {

Scroller::Scroller(Window *window, int xUnit, int yUnit, long xRange, long yRange)
    : xUnit(xUnit), yUnit(yUnit), xRange(xRange), yRange(yRange), window_(window) {}

// The handlers keep a bare pointer to this object, so it has to live as long as the window can get
// these messages.
void Scroller::Attach() {
    window_->On(WM_HSCROLL, [this](Message &m) {
        OnScroll(SB_HORZ, LOWORD(m.wParam));
        return true;
    });
    window_->On(WM_VSCROLL, [this](Message &m) {
        OnScroll(SB_VERT, LOWORD(m.wParam));
        return true;
    });
    window_->On(WM_SIZE, [this](Message &) {
        SetPageSize();
        return false;
    });
}

void Scroller::SetUnits(int x, int y) {
    xUnit = x > 0 ? x : 1;
    yUnit = y > 0 ? y : 1;
}

void Scroller::SetRange(long x, long y) {
    xRange = std::max(x, 0L);
    yRange = std::max(y, 0L);
    // A smaller range pulls the position back: at 50 with a new range of 30, the view scrolls to
    // 30.
    ScrollTo(xPos, yPos);
    UpdateBars();
}

void Scroller::ScrollTo(long x, long y) {
    x = std::clamp(x, 0L, xRange);
    y = std::clamp(y, 0L, yRange);
    long dx = x - xPos, dy = y - yPos;
    xPos = x;
    yPos = y;
    HWND h = window_->Handle();
    if (h && (dx || dy)) {
        // The content moves against the position: going from 2 to 5 with units of 8 pixels shifts
        // it by -24.
        ScrollWindowEx(h, static_cast<int>(-dx * xUnit), static_cast<int>(-dy * yUnit), nullptr, nullptr, nullptr,
                       nullptr, SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
    }
    UpdateBars();
}

void Scroller::SetPageSize() {
    HWND h = window_->Handle();
    RECT r;
    if (!h || !GetClientRect(h, &r))
        return;
    // The constructor takes units as given, so zero is ruled out before dividing. Only whole units
    // count: 100 pixels at 16 a unit make a page of 6.
    if (xUnit > 0)
        xPage = std::max(1L, static_cast<long>(r.right / xUnit));
    if (yUnit > 0)
        yPage = std::max(1L, static_cast<long>(r.bottom / yUnit));
    UpdateBars();
}

void Scroller::UpdateBars() {
    HWND h = window_->Handle();
    if (!h)
        return;
    if (held_ > 0) {
        barsDue_ = true;
        return;
    }
    barsDue_ = false;
    // The platform stops the thumb at max - page + 1, so a range of 100 with a page of 20 needs a
    // max of 119. An empty range gives 0 for both.
    SetBar(h, SB_HORZ, shown_[0], static_cast<int>(xRange ? xRange + xPage - 1 : 0),
           static_cast<UINT>(xRange ? xPage : 0), static_cast<int>(xPos));
    SetBar(h, SB_VERT, shown_[1], static_cast<int>(yRange ? yRange + yPage - 1 : 0),
           static_cast<UINT>(yRange ? yPage : 0), static_cast<int>(yPos));
}

void Scroller::SetBar(HWND h, int bar, Shown &shown, int max, UINT page, int pos) {
    if (shown.window == h && shown.max == max && shown.page == page && shown.pos == pos)
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    si.nMax = max;
    si.nPage = page;
    si.nPos = pos;
    SetScrollInfo(h, bar, &si, TRUE);
    gfx::CountCalls();
    shown = {h, max, pos, page};
}

void Scroller::OnScroll(int bar, int code) {
    long pos = bar == SB_HORZ ? xPos : yPos;
    long page = bar == SB_HORZ ? xPage : yPage;
    long range = bar == SB_HORZ ? xRange : yRange;
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = range; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message carries just 16 bits of the thumb position; nTrackPos has all 32.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(window_->Handle(), bar, &si))
            pos = si.nTrackPos;
        break;
    }
    default: return;
    }
    if (bar == SB_HORZ)
        ScrollTo(pos, yPos);
    else
        ScrollTo(xPos, pos);
}

void Scroller::AutoScroll() {
    HWND h = window_->Handle();
    if (!h || !autoMode)
        return;
    POINT p;
    RECT r;
    GetCursorPos(&p);
    ScreenToClient(h, &p);
    GetClientRect(h, &r);
    // The right and bottom edges count as outside: in a client area 640 wide, x = 639 gives 0 and
    // x = 640 gives 1.
    long dx = p.x < r.left ? -1 : p.x >= r.right ? 1 : 0;
    long dy = p.y < r.top ? -1 : p.y >= r.bottom ? 1 : 0;
    if (dx || dy)
        ScrollBy(dx, dy);
}

}  // namespace ui
