// The view window's scroller, private to shell/view: ui::Scroller with the console's page
// rule and its scrolling reachable from the window, and the guard the window holds while it
// scrolls or sizes itself, so that the scroller's own moves do not reckon the ranges again.
#pragma once
#include <windows.h>

#include "shell/view/viewgeom.h"
#include "ui/scroller_win.h"

namespace viewwindow {

// The scroller with the console's page rule, its scrolling reachable from the window.
class ScrollerCompat : public ui::Scroller {
public:
    using ui::Scroller::Scroller;
    void SetPageSize() override {
        HWND h = window_->Handle();
        RECT r;
        if (!h || !GetClientRect(h, &r))
            return;
        if (long p = PageUnits(r.right, xUnit))
            xPage = p;
        if (long p = PageUnits(r.bottom, yUnit))
            yPage = p;
        UpdateBars();
    }
    void Scroll(int bar, int code) { OnScroll(bar, code); }
};

// Counts up for its lifetime; AdjustScroller does nothing while the count is above 0.
class Guard {
public:
    explicit Guard(int &count) : count_(count) { ++count_; }
    ~Guard() { --count_; }

private:
    int &count_;
};

}  // namespace viewwindow
