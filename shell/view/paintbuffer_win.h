// The bitmap a view window's small paints go through, kept from one paint to the next: a
// memory context over a bitmap that covers a part of the client area, mapped like the window,
// with its palette and its last font left selected. Under Wine a new context, a change of its
// mapping and every font selected into it each read the X defaults again, so a meter moving
// several times a second must find all of them already in place.
#pragma once
#include <windows.h>

#include "ui/gfx/geometry.h"
#include "shell/view/viewgeom.h"

namespace viewwindow {

class PaintBuffer {
public:
    PaintBuffer() = default;
    ~PaintBuffer() { Release(); }
    PaintBuffer(const PaintBuffer &) = delete;
    PaintBuffer &operator=(const PaintBuffer &) = delete;

    // The context to paint client rectangle `r` into, the view's `origin` at the client's top
    // left at zoom `z`. The buffer grows to take in `r`, or covers `r` alone when both together
    // would be bigger than `limit` pixels. Null when the platform refuses.
    HDC Prepare(HDC like, const RECT &r, QvPoint origin, const Zoom &z, HPALETTE palette, long limit);
    // Copies client rectangle `r`, painted since Prepare, onto the window's `dc` (unmapped).
    void CopyTo(HDC dc, const RECT &r);
    void Release();

    // The part of the client area the bitmap covers now (empty: none).
    const RECT &Covers() const { return covers_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    void *bits_ = nullptr;
    HGDIOBJ firstBitmap_ = nullptr;
    HPALETTE firstPalette_ = nullptr;
    HPALETTE palette_ = nullptr;
    BITMAPINFO info_{};
    RECT covers_{0, 0, 0, 0};
    QvPoint origin_{0, 0};
    int num_ = 0, den_ = 0;
};

}  // namespace viewwindow
