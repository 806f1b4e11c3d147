/*
 * Keeps an off-screen bitmap that paints are drawn into and then copied from to the window.
 * Prepare comes first: it rebuilds the bitmap only when the asked rectangle is not covered, and
 * renews palette and mapping only where they differ from those remembered from the last call.
 * CopyTo then reads the bitmap's bits directly.
 */
#include "shell/view/paintbuffer_win.h"

#include <algorithm>

namespace viewwindow {
namespace {

long Area(const RECT &r) { return static_cast<long>(r.right - r.left) * (r.bottom - r.top); }

bool Inside(const RECT &r, const RECT &in) {
    return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
}

}  // namespace

HDC PaintBuffer::Prepare(HDC like, const RECT &r, QvPoint origin, const Zoom &z, HPALETTE palette, long limit) {
    if (!dc_ || !Inside(r, covers_)) {
        RECT want = r;
        if (dc_)
            UnionRect(&want, &covers_, &r);
        // With (0,0)-(100,100) covered and (300,300)-(400,400) asked for, the union is 160000
        // pixels; under a limit of 100000 only the new rectangle is taken.
        if (Area(want) > limit)
            want = r;
        Release();
        const int w = std::max<int>(1, want.right - want.left), h = std::max<int>(1, want.bottom - want.top);
        // A bottom-up DIB of the screen's colours: its rows are copied straight onto the
        // window, whose own context keeps its mapping and font untouched.
        info_ = BITMAPINFO{};
        info_.bmiHeader.biSize = sizeof info_.bmiHeader;
        info_.bmiHeader.biWidth = w;
        info_.bmiHeader.biHeight = h;
        info_.bmiHeader.biPlanes = 1;
        info_.bmiHeader.biBitCount = 32;
        info_.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(like);
        bitmap_ = dc_ ? CreateDIBSection(like, &info_, DIB_RGB_COLORS, &bits_, nullptr, 0) : nullptr;
        if (!bitmap_) {
            Release();
            return nullptr;
        }
        firstBitmap_ = SelectObject(dc_, bitmap_);
        covers_ = want;
        // A real zoom differs from these zeros, so the new context gets its mapping below even if
        // zoom and origin have not changed.
        num_ = den_ = 0;
    }
    if (palette != palette_) {
        HPALETTE use = palette ? palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        HPALETTE previous = SelectPalette(dc_, use, FALSE);
        // Only the context's original palette is remembered, since Release must put that one back.
        if (!firstPalette_)
            firstPalette_ = previous;
        RealizePalette(dc_);
        palette_ = palette;
    }
    // Mapped again only when the scroll position or the zoom moved: each new mapping makes the
    // platform select the font again.
    if (num_ != z.num || den_ != z.den || origin_.x != origin.x || origin_.y != origin.y) {
        SetMapMode(dc_, MM_ANISOTROPIC);
        SetWindowOrgEx(dc_, origin.x, origin.y, nullptr);
        // The scale is num/den: at 1/2, 100 view units take 50 pixels.
        SetWindowExtEx(dc_, z.den, z.den, nullptr);
        SetViewportExtEx(dc_, z.num, z.num, nullptr);
        SetViewportOrgEx(dc_, -covers_.left, -covers_.top, nullptr);
        num_ = z.num;
        den_ = z.den;
        origin_ = origin;
    }
    return dc_;
}

void PaintBuffer::CopyTo(HDC dc, const RECT &r) {
    if (!dc_)
        return;
    // GDI may still hold batched drawing; it must reach the bitmap before the bits are read
    // directly.
    GdiFlush();
    RECT part;
    if (!IntersectRect(&part, &r, &covers_))
        return;
    // For a cover from 10 to 110 and a part ending at 40, y is 100 - 30 = 70.
    const int w = part.right - part.left, h = part.bottom - part.top;
    // Rows count from the bitmap's bottom.
    const int x = part.left - covers_.left, y = (covers_.bottom - covers_.top) - (part.bottom - covers_.top);
    SetDIBitsToDevice(dc, part.left, part.top, w, h, x, y, 0, info_.bmiHeader.biHeight, bits_, &info_,
                      DIB_RGB_COLORS);
}

void PaintBuffer::Release() {
    // The original objects go back first, because a bitmap still selected into a context cannot be
    // deleted. The caller's palette is deselected but not deleted.
    if (dc_) {
        if (firstPalette_)
            SelectPalette(dc_, firstPalette_, FALSE);
        if (firstBitmap_)
            SelectObject(dc_, firstBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_)
        DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
    firstBitmap_ = nullptr;
    firstPalette_ = nullptr;
    palette_ = nullptr;
    covers_ = RECT{0, 0, 0, 0};
}

}  // namespace viewwindow
