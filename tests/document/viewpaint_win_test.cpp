// A small view painted into a real window through GDI: the layer order and the grid are read
// back from the window's pixels, the rubber band inverts and restores what it crosses, and a
// screenshot is kept under the build folder.
#include <windows.h>

#include "document/docsettings.h"
#include "tests/document/viewfixture.h"
#include "tests/support/screenshot_win.h"
#include "tests/support/wait_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

// The low byte is red and the third is blue, as in a COLORREF. The top byte is not part of a pixel
// read back, so the comparisons go through ColorRgbPart.
constexpr QvColor kRed = 0x020000FF, kGreen = 0x0200C000, kBlue = 0x02FF0000, kYellow = 0x0200FFFF;
constexpr QvColor kGrey = 0x02BFBFBF;

// The window procedure gets no view passed to it, so it finds the one to paint here; null leaves
// WM_PAINT with nothing to draw.
QvView *g_painted = nullptr;

LRESULT CALLBACK PaintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a view: they clear the update region, and
        // without that Windows would keep sending WM_PAINT.
        HDC hdc = BeginPaint(hwnd, &ps);
        if (g_painted) {
            QvGdiDC dc(hdc);
            const RECT &r = ps.rcPaint;
            g_painted->Paint(dc, nullptr, r.left, r.top, r.right, r.bottom);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The view window as the shell will make it, reduced to what the test needs: view
// coordinates are client coordinates.
class TestViewWindow : public QvViewWindow {
public:
    explicit TestViewWindow(HWND hwnd) : hwnd_(hwnd) {}
    void SetCaption(const std::string &text) override { SetWindowTextA(hwnd_, text.c_str()); }
    void AdjustScroller() override {}
    void SetScrollerAutoMode(bool) override {}
    void InvalidateViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        RECT rc{l, t, r, b};
        ::InvalidateRect(hwnd_, &rc, FALSE);
    }
    void InvalidateAll() override { ::InvalidateRect(hwnd_, nullptr, FALSE); }
    // Update makes Windows deliver WM_PAINT at once, so the painting is done when this returns.
    void PaintViewRect(int32_t l, int32_t t, int32_t r, int32_t b) override {
        InvalidateViewRect(l, t, r, b);
        Update();
    }
    void Update() override { ::UpdateWindow(hwnd_); }
    // One context at a time: the returned pointer is good until ReleaseViewDC, which has to follow
    // each call.
    QvDC *GetViewDC() override {
        dc_ = std::make_unique<QvGdiDC>(GetDC(hwnd_));
        return dc_.get();
    }
    void ReleaseViewDC(QvDC *) override {
        ReleaseDC(hwnd_, dc_->hdc);
        dc_.reset();
    }

private:
    HWND hwnd_;
    std::unique_ptr<QvGdiDC> dc_;
};

class ViewPaintWindow : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = PaintProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "QvViewPaintTest";
        RegisterClassA(&wc);
        // This is the client area wanted. AdjustWindowRectEx grows it by the frame and caption, so
        // the window created from it has room for all the probe coordinates.
        RECT r{0, 0, 200, 120};
        AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_TOPMOST);
        hwnd = CreateWindowExA(WS_EX_TOPMOST, "QvViewPaintTest", "View", WS_OVERLAPPEDWINDOW, 40, 40,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd, nullptr);
        view.AttachWindow(std::make_unique<TestViewWindow>(hwnd));
        view.SetTitle("Layers");
        view.SetBackgroundColor(kGrey);
        // In list order: two on layer "3", then one on "1", one on "8".
        Add(view, "red", {20, 20, 100, 80}, {QueryIsControllable}, 2)->colour = kRed;
        Add(view, "green", {60, 40, 140, 100}, {QueryIsControllable}, 2)->colour = kGreen;
        Add(view, "yellow", {10, 90, 190, 115}, {QueryIsControllable}, 7)->colour = kYellow;
        Add(view, "blue", {80, 10, 120, 60}, {QueryIsControllable}, 0)->colour = kBlue;
        g_painted = &view;
    }
    void TearDown() override {
        // Cleared first, so a WM_PAINT arriving during the close no longer reaches the view. The
        // view closes its window before the handle behind it is destroyed.
        g_painted = nullptr;
        view.CloseWindow();
        DestroyWindow(hwnd);
        ViewTest::TearDown();
    }
    void ShowAndPaint() {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        SetForegroundWindow(hwnd);
        ::InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        ASSERT_TRUE(PumpPainted(hwnd));
    }
    uint32_t Pixel(int x, int y) {
        HDC dc = GetDC(hwnd);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }

    HWND hwnd = nullptr;
    QvView view;
};

TEST_F(ViewPaintWindow, LayerOrderInThePixels) {
    Write(kShowGrid, true);
    QvView::ReadGridSettings();
    ShowAndPaint();
    struct Probe {
        const char *what;
        int x, y;
        QvColor colour;
    };
    // The points are chosen by what overlaps there: (70, 50) lies in red and green, (90, 50) in
    // red, green and blue, (100, 95) in green and yellow. 180 and 12 are multiples of the grid
    // step 12, so a dot is due there.
    const Probe probes[] = {
        {"red alone", 30, 30, kRed},
        {"red over green: first in the list on top", 70, 50, kRed},
        {"green alone", 130, 50, kGreen},
        {"layer 1 over both of layer 3", 90, 50, kBlue},
        {"layer 1 over layer 3, whatever the list order", 110, 45, kBlue},
        {"green over layer 8", 100, 95, kGreen},
        {"layer 8 alone", 170, 110, kYellow},
        {"background", 190, 30, kGrey},
        {"grid dot in the contrast colour", 180, 12, kQvBlack},
        {"beside the dot", 181, 12, kGrey},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(Pixel(p.x, p.y), ColorRgbPart(p.colour)) << p.what;
    ScreenPixels shot;
    ASSERT_TRUE(WaitDrawn(hwnd));
    EXPECT_TRUE(SaveScreenshot("viewpaint.bmp", &shot));
    for (const Probe &p : probes) {  // and the saved picture shows the same
        POINT at{p.x, p.y};
        ClientToScreen(hwnd, &at);
        EXPECT_EQ(shot.At(at.x, at.y), ColorRgbPart(p.colour)) << "screenshot: " << p.what;
    }
}

TEST_F(ViewPaintWindow, ZoomedGridDotsAreSingleDevicePixels) {
    Write(kShowGrid, true);
    Write(kGridX, 12);
    Write(kGridY, 12);
    QvView::ReadGridSettings();
    QvView plain;
    plain.SetBackgroundColor(kGrey);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen's context, because a fresh memory context would give a monochrome
    // bitmap. The 40 view units painted below fill the 120 pixels at three pixels each.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 120, 120);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Three device pixels per view unit, as a zoomed view window maps them.
    SetMapMode(mem, MM_ANISOTROPIC);
    SetWindowExtEx(mem, 1, 1, nullptr);
    SetViewportExtEx(mem, 3, 3, nullptr);
    {
        QvGdiDC dc(mem);
        plain.Paint(dc, nullptr, 0, 0, 40, 40);
    }
    // GetPixel takes logical coordinates, so the mapping goes back to device pixels first. Dots at
    // 0, 12, 24 and 36 units lie at pixels 0, 36, 72 and 108; a dot drawn as a one-unit rectangle
    // would blacken the neighbours checked here, up to at + 2.
    SetMapMode(mem, MM_TEXT);
    const uint32_t black = ColorRgbPart(kQvBlack), grey = ColorRgbPart(kGrey);
    for (int at : {0, 36, 72, 108}) {
        EXPECT_EQ(GetPixel(mem, at, at), black) << at;
        EXPECT_EQ(GetPixel(mem, at + 1, at), grey) << at;
        EXPECT_EQ(GetPixel(mem, at, at + 1), grey) << at;
        EXPECT_EQ(GetPixel(mem, at + 2, at + 2), grey) << at;
    }
    // A bitmap cannot be deleted while it is selected into a context.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

TEST_F(ViewPaintWindow, RubberBandInvertsAndRestores) {
    ShowAndPaint();
    view.Activate();
    view.MouseDown(150, 20);  // empty space
    view.MouseMove(195, 70);
    EXPECT_EQ(Pixel(150, 40), 0xFFFFFFu ^ ColorRgbPart(kGrey));  // the band's left edge
    EXPECT_EQ(Pixel(170, 40), ColorRgbPart(kGrey));               // inside is left alone
    // A repaint under the band draws it again, so it stays visible.
    RECT r{140, 10, 200, 80};
    // The repaint covers the band with background while the view still counts it as drawn. Were it
    // not drawn again, the erasing inversion at mouse-up would leave a line instead of removing
    // one.
    InvalidateRect(hwnd, &r, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(Pixel(150, 40), 0xFFFFFFu ^ ColorRgbPart(kGrey));
    view.MouseUp(195, 70);
    EXPECT_EQ(Pixel(150, 40), ColorRgbPart(kGrey));
    EXPECT_EQ(Selected(view), "");
    // A band across objects selects them, rows first.
    view.MouseDown(145, 5);
    view.MouseUp(50, 105);
    // The band is dragged from right to left and covers {50, 5, 145, 105}. Touching is enough:
    // yellow spans x from 10 to 190 and is still taken. The order follows the tops: 10, 20, 40,
    // 90.
    EXPECT_EQ(Selected(view), "blue red green yellow");
}

}  // namespace
