#include <string>

#include "ui/gfx/dib.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/gfx/gdiselect_win.h"

namespace {

// The context bitmaps are made on: the maker's window or the screen, with its palette realised.
class DeviceContext {
public:
    explicit DeviceContext(const QvGdiImageMaker &maker)
        : dc_(maker.window && IsWindow(maker.window) ? maker.window : nullptr), palette_(dc_.dc, maker.palette) {
        if (dc_.dc && maker.palette)
            RealizePalette(dc_.dc);
    }
    HDC get() const { return dc_.dc; }

private:
    // Released after the palette selection has ended.
    struct Window {
        explicit Window(HWND w) : wnd(w), dc(GetDC(w)) {}
        ~Window() {
            if (dc)
                ReleaseDC(wnd, dc);
        }
        HWND wnd;
        HDC dc;
    } dc_;
    ui::ScopedSelect palette_;
};

// A memory context with a bitmap selected and, optionally, the maker's palette.
class MemoryContext {
public:
    MemoryContext(HDC like, HBITMAP bmp, HPALETTE pal)
        : dc_{CreateCompatibleDC(like)}, bitmap_(dc_.dc, bmp), palette_(dc_.dc, pal) {
        if (dc_.dc && pal)
            RealizePalette(dc_.dc);
    }
    HDC get() const { return dc_.dc; }

private:
    // Deleted after the selections, palette first, have ended.
    struct Memory {
        HDC dc;
        ~Memory() {
            if (dc)
                DeleteDC(dc);
        }
    } dc_;
    ui::ScopedSelect bitmap_, palette_;
};

}  // namespace

QvGdiImage::~QvGdiImage() {
    Unselect();  // a selected bitmap cannot be deleted
    if (dc_)
        DeleteDC(dc_);
    if (handle)
        DeleteObject(handle);
}

HDC QvGdiImage::SourceDC() const {
    if (original_)
        return dc_;
    if (!dc_)
        dc_ = CreateCompatibleDC(nullptr);
    if (!dc_ || !handle)
        return nullptr;
    original_ = SelectObject(dc_, handle);
    return original_ ? dc_ : nullptr;
}

void QvGdiImage::Unselect() const {
    if (!original_)
        return;
    SelectObject(dc_, original_);
    original_ = nullptr;
}

std::unique_ptr<QvGdiImage> QvGdiImage::Adopt(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) {
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    return std::make_unique<QvGdiImage>(bitmap, bm.bmWidth, bm.bmHeight, bm.bmBitsPixel * bm.bmPlanes);
}

std::unique_ptr<QvImage> QvGdiImageMaker::FromDib(const QvDib &dib) {
    DeviceContext dc(*this);
    if (!dc.get())
        return nullptr;
    // The info block was checked by whoever made the QvDib; the platform reads no further than it.
    auto *info = reinterpret_cast<const BITMAPINFO *>(dib.info.data());
    HBITMAP bmp = CreateDIBitmap(dc.get(), &info->bmiHeader, CBM_INIT, dib.bits.data(), info, DIB_RGB_COLORS);
    return QvGdiImage::Adopt(bmp);
}

std::unique_ptr<QvImage> QvGdiImageMaker::Placeholder(const std::vector<std::string> &lines, int32_t size) {
    DeviceContext dc(*this);
    if (!dc.get())
        return nullptr;
    HBITMAP bmp = CreateCompatibleBitmap(dc.get(), size, size);
    if (!bmp)
        return nullptr;
    {
        MemoryContext mem(dc.get(), bmp, nullptr);
        HDC m = mem.get();
        if (m) {
            {
                ui::ScopedSelect brush(m, GetStockObject(LTGRAY_BRUSH));
                ui::ScopedSelect pen(m, GetStockObject(BLACK_PEN));
                ::Rectangle(m, 0, 0, size, size);
            }
            SetBkMode(m, TRANSPARENT);
            SetTextColor(m, RGB(0, 0, 0));
            SetTextAlign(m, TA_CENTER | TA_BASELINE);
            TEXTMETRICA tm{};
            GetTextMetricsA(m, &tm);
            int y = size / 2;
            for (const std::string &line : lines) {
                ::TextOutA(m, size / 2, y, line.c_str(), static_cast<int>(line.size()));
                y += tm.tmHeight > 0 ? tm.tmHeight : 16;
            }
        }
    }
    return QvGdiImage::Adopt(bmp);
}

std::unique_ptr<QvImage> QvGdiImageMaker::Recolored(const QvImage &src, QvColor key, QvColor color) {
    const auto *gdi = dynamic_cast<const QvGdiImage *>(&src);
    if (!gdi)
        return nullptr;
    DeviceContext dc(*this);
    if (!dc.get())
        return nullptr;
    const int w = src.Width(), h = src.Height();
    gdi->Unselect();
    HBITMAP copy = CreateBitmap(w, h, 1, src.Depth(), nullptr);
    if (src.Depth() != 1 && copy) {
        // A bitmap of the screen's format draws fastest; a depth the screen lacks falls back to it.
        BITMAP bm{};
        GetObject(copy, sizeof bm, &bm);
        if (bm.bmBitsPixel != GetDeviceCaps(dc.get(), BITSPIXEL)) {
            DeleteObject(copy);
            copy = CreateCompatibleBitmap(dc.get(), w, h);
        }
    }
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    if (!copy || !mask) {
        if (copy)
            DeleteObject(copy);
        if (mask)
            DeleteObject(mask);
        return nullptr;
    }
    {
        MemoryContext from(dc.get(), gdi->handle, palette);
        MemoryContext to(dc.get(), copy, palette);
        MemoryContext m(dc.get(), mask, nullptr);
        HBRUSH brush = CreateSolidBrush(ToColorRef(color));
        if (from.get() && to.get() && m.get() && brush) {
            BitBlt(to.get(), 0, 0, w, h, from.get(), 0, 0, SRCCOPY);
            // Key pixels become 1 in the mask.
            COLORREF oldBk = SetBkColor(from.get(), ToColorRef(key));
            BitBlt(m.get(), 0, 0, w, h, from.get(), 0, 0, SRCCOPY);
            SetBkColor(from.get(), oldBk);
            // Monochrome sources map 1 to the background (white) and 0 to the text colour (black).
            SetBkColor(to.get(), RGB(255, 255, 255));
            SetTextColor(to.get(), RGB(0, 0, 0));
            BitBlt(to.get(), 0, 0, w, h, m.get(), 0, 0, 0x00220326);  // blacken the key pixels
            ui::ScopedSelect selected(to.get(), brush);
            BitBlt(to.get(), 0, 0, w, h, m.get(), 0, 0, 0x00EA02E9);  // paint the colour into them
        }
        if (brush)
            DeleteObject(brush);
    }
    DeleteObject(mask);
    return QvGdiImage::Adopt(copy);
}

QvGdiImageMaker &GdiImageMaker() {
    static QvGdiImageMaker maker;
    return maker;
}

QvImageMaker &DefaultImageMaker() { return GdiImageMaker(); }
