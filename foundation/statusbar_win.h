// The status bar window along the bottom of the main frame (see statusbar.h for the panes).
#pragma once
#include "foundation/statusbar.h"
#include "ui/window_win.h"

// Asks the bar for the text of pane wParam, for programs that drive the console from outside:
// the answer is a global atom of the text (at most 255 characters; 0 for an empty pane), which
// the asker reads with GlobalGetAtomName and deletes.
constexpr UINT kStatusPaneTextQuery = WM_APP + 0x351;

class QvStatusBar : public ui::Window, public StatusSink {
public:
    // One bar at a time: it becomes the target of SetStatusText until it is deleted.
    explicit QvStatusBar(HWND parent);
    ~QvStatusBar() override;

    void SetPaneText(int32_t pane, const char *text, int32_t highlight) override;
    void LayoutPanes();
    // System font height + 6.
    int BarHeight() const { return height_; }
    const StatusPanes &Panes() const { return panes_; }
    int PaintCount() const { return paintCount_; }

protected:
    const char *GetClassName() const override { return "QvStatusBar"; }
    void GetWindowClass(WNDCLASSEXA &wc) override;
    // Texts set before the window existed are measured now.
    void SetupWindow() override;
    void Paint(HDC dc, const RECT &update);
    void PaintPane(HDC dc, const StatusPane &pane);

    StatusPanes panes_;
    int height_ = 0;
    int paintCount_ = 0;
};

// The bar that exists, or null.
QvStatusBar *GetStatusBar();
