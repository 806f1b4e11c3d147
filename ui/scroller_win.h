// A window's scroller: positions and ranges in scroll units, the scroll bars kept in step.
//
// Attach() adds the scroll-bar and size messages to the window's table. Positions are
// clamped to 0..range; scrolling moves the client area by whole units.
#pragma once
#include "ui/window_win.h"

namespace ui {

class Scroller {
public:
    Scroller(Window *window, int xUnit, int yUnit, long xRange = 0, long yRange = 0);
    virtual ~Scroller() = default;

    void Attach();
    void SetUnits(int xUnit, int yUnit);
    void SetRange(long xRange, long yRange);
    void ScrollTo(long x, long y);
    void ScrollBy(long dx, long dy) { ScrollTo(xPos + dx, yPos + dy); }
    // Page sizes from the client size; the console overrides the rule.
    virtual void SetPageSize();
    // While the mouse is held outside the client area, scrolls one unit toward it.
    void AutoScroll();
    void SetAutoMode(bool on) { autoMode = on; }
    // While held the bars are not set; the release sets them once. Under Wine each setting of
    // a bar draws it again, a few milliseconds apiece.
    void HoldBars() { ++held_; }
    void ReleaseBars() {
        if (--held_ == 0 && barsDue_)
            UpdateBars();
    }

    int xUnit, yUnit;
    long xRange, yRange;
    long xPos = 0, yPos = 0;
    long xPage = 1, yPage = 1;
    bool autoMode = false;

protected:
    // Sets a bar only when what it shows changes.
    void UpdateBars();
    void OnScroll(int bar, int code);
    Window *window_;

private:
    struct Shown {
        HWND window = nullptr;
        int max = 0, pos = 0;
        UINT page = 0;
    };
    void SetBar(HWND h, int bar, Shown &shown, int max, UINT page, int pos);
    int held_ = 0;
    bool barsDue_ = false;
    Shown shown_[2];
};

}  // namespace ui
