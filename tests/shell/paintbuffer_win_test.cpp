// The kept paint buffer: what is painted into it lands on the window at the same client
// pixels at any scroll and zoom, and a paint inside what it covers finds its context, mapping
// and font as the last one left them.
#include <gtest/gtest.h>
#include <windows.h>

#include "foundation/fonts.h"
#include "shell/view/paintbuffer_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

using viewwindow::PaintBuffer;

// A 200 x 150 32-bit target standing in for the window's client area, white.
struct Target {
    Target() {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof bi.bmiHeader, 200, -150, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), nullptr, 0);
        previous = SelectObject(dc, bitmap);
        RECT all{0, 0, 200, 150};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Target() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    COLORREF At(int x, int y) {
        GdiFlush();
        uint32_t p = bits[y * 200 + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    HDC screen, dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    uint32_t *bits = nullptr;
};

TEST(PaintBuffer, PaintsLandAtTheirClientPixelsAtAnyScrollAndZoom) {
    struct Case {
        QvPoint origin;  // the view point at the client's top left
        Zoom zoom;
        QvRect view;     // filled red, in view units
        RECT client;     // where it must land
    };
    const Case cases[] = {
        {{0, 0}, {100, 1, 1, 12}, {12, 22, 16, 30}, {12, 22, 16, 30}},
        {{40, 10}, {100, 1, 1, 12}, {52, 32, 56, 40}, {12, 22, 16, 30}},
        {{0, 0}, {200, 2, 1, 24}, {6, 11, 8, 15}, {12, 22, 16, 30}},
        {{20, 5}, {50, 1, 2, 6}, {44, 49, 52, 65}, {12, 22, 16, 30}},
    };
    for (const Case &c : cases) {
        Target target;
        PaintBuffer buffer;
        const RECT r{10, 20, 40, 60};
        HDC mem = buffer.Prepare(target.dc, r, c.origin, c.zoom, nullptr, 100000);
        ASSERT_NE(mem, nullptr);
        {
            QvGdiDC dc(mem, QvGdiDC::kKeepsFont);
            dc.FillRect({c.origin.x - 1000, c.origin.y - 1000, c.origin.x + 1000, c.origin.y + 1000}, kQvWhite);
            dc.FillRect(c.view, 0x0000FF);
        }
        // A part of what was painted: its rows are found within the bitmap.
        buffer.CopyTo(target.dc, RECT{11, 21, 17, 31});
        EXPECT_EQ(target.At(c.client.left, c.client.top), RGB(255, 0, 0)) << c.zoom.percent;
        EXPECT_EQ(target.At(c.client.right - 1, c.client.bottom - 1), RGB(255, 0, 0)) << c.zoom.percent;
        EXPECT_EQ(target.At(c.client.left - 1, c.client.top), RGB(255, 255, 255)) << c.zoom.percent;
        EXPECT_EQ(target.At(c.client.right, c.client.bottom - 1), RGB(255, 255, 255)) << c.zoom.percent;
        EXPECT_EQ(target.At(c.client.left, c.client.top - 1), RGB(255, 255, 255)) << c.zoom.percent;
    }
}

TEST(PaintBuffer, APaintInsideWhatItCoversKeepsContextMappingAndFont) {
    InitFonts();
    {
        Target target;
        PaintBuffer buffer;
        const Zoom zoom{100, 1, 1, 12};
        HDC first = buffer.Prepare(target.dc, RECT{10, 10, 50, 50}, {0, 0}, zoom, nullptr, 100000);
        ASSERT_NE(first, nullptr);
        {
            QvGdiDC dc(first, QvGdiDC::kKeepsFont);
            dc.TextAt({12, 12}, "1", kTaBaseline, GetFontLogFont(1), kQvBlack);
        }
        EXPECT_EQ(GetCurrentObject(first, OBJ_FONT), GetFontHandle(1));
        POINT org{};
        GetWindowOrgEx(first, &org);

        HDC again = buffer.Prepare(target.dc, RECT{20, 20, 30, 30}, {0, 0}, zoom, nullptr, 100000);
        EXPECT_EQ(again, first);
        EXPECT_EQ(GetCurrentObject(again, OBJ_FONT), GetFontHandle(1));
        EXPECT_EQ(buffer.Covers().left, 10);
        EXPECT_EQ(buffer.Covers().bottom, 50);

        // Outside: it grows to take both in, unless that would pass the limit.
        buffer.Prepare(target.dc, RECT{60, 5, 70, 20}, {0, 0}, zoom, nullptr, 100000);
        const RECT grown = buffer.Covers();
        EXPECT_EQ(grown.left, 10);
        EXPECT_EQ(grown.top, 5);
        EXPECT_EQ(grown.right, 70);
        EXPECT_EQ(grown.bottom, 50);
        buffer.Prepare(target.dc, RECT{100, 100, 120, 120}, {0, 0}, zoom, nullptr, 1000);
        EXPECT_EQ(buffer.Covers().left, 100);
        EXPECT_EQ(buffer.Covers().right, 120);
    }
    ReleaseFonts();
}

}  // namespace
