// The GDI back end: a QvDC over a platform device context, and images as device-dependent
// bitmaps. Each call draws in the context as it was handed in but for what the call sets (its
// pen, brush, font, mix, background, text colour and alignment). Under Wine every platform
// call is a round trip to the display, so the pens and brushes made are kept for the life of
// the QvGdiDC and a mode is set only when it differs from what is set; when the QvGdiDC ends
// the previous objects and modes go back and what it made is deleted, so a caller's context is
// left as it was handed in. Nothing else may draw in the context meanwhile.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ui/gfx/dc.h"
#include "ui/gfx/image.h"

namespace gfx {
// The platform calls the drawing layer and the view windows have made, for the benches to read
// (one plain counter: the console draws from one thread).
inline uint64_t windowCalls = 0;
inline void CountCalls(int n = 1) { windowCalls += static_cast<uint64_t>(n); }
}  // namespace gfx

// A QvColor as the platform's COLORREF (palette-relative colours keep their flag).
inline COLORREF ToColorRef(QvColor c) { return static_cast<COLORREF>(c); }

class QvGdiImage : public QvImage {
public:
    QvGdiImage(HBITMAP bitmap, int32_t w, int32_t h, int32_t depth) : QvImage(w, h, depth), handle(bitmap) {}
    ~QvGdiImage() override;
    QvGdiImage(const QvGdiImage &) = delete;
    QvGdiImage &operator=(const QvGdiImage &) = delete;
    // Takes ownership of `bitmap`; null when it is null.
    static std::unique_ptr<QvGdiImage> Adopt(HBITMAP bitmap);

    // A memory context with the bitmap selected, made on the first draw and kept: selecting a
    // bitmap costs more than the blit on some platforms, and views draw the same few images
    // over and over. Null when the platform refuses.
    HDC SourceDC() const;
    // Takes the bitmap out of its memory context, before its bits are read.
    void Unselect() const;

    HBITMAP handle;

private:
    mutable HDC dc_ = nullptr;
    mutable HGDIOBJ original_ = nullptr;
};

class QvGdiImageMaker : public QvImageMaker {
public:
    std::unique_ptr<QvImage> FromDib(const QvDib &dib) override;
    std::unique_ptr<QvImage> Placeholder(const std::vector<std::string> &lines, int32_t size) override;
    std::unique_ptr<QvImage> Recolored(const QvImage &src, QvColor key, QvColor color) override;

    // The palette selected and realised while bitmaps are made (none: the default one).
    HPALETTE palette = nullptr;
    // The window whose context bitmaps are made compatible with (none: the screen).
    HWND window = nullptr;
};

QvGdiImageMaker &GdiImageMaker();

class QvGdiDC : public QvDC {
public:
    explicit QvGdiDC(HDC dc) : hdc(dc) {}
    // Over a context kept from one paint to the next: the last font stays selected at the end,
    // so that the next paint with the same font selects nothing.
    enum KeepsFont { kKeepsFont };
    QvGdiDC(HDC dc, KeepsFont) : hdc(dc), keepsFont_(true) {}
    ~QvGdiDC() override;
    QvGdiDC(const QvGdiDC &) = delete;
    QvGdiDC &operator=(const QvGdiDC &) = delete;

    void Rectangle(const QvRect &r, const QvPen &pen, const QvBrush &brush) override;
    void FillRect(const QvRect &r, QvColor color) override;
    void SetPixels(const QvPoint *points, int count, QvColor color) override;
    void Polyline(const QvPoint *points, int count, const QvPen &pen) override;
    void Pie(const QvRect &r, QvPoint start, QvPoint end, const QvPen &pen, const QvBrush &brush) override;
    void PatBlt(const QvRect &r, const QvBrush &brush, uint32_t rop, QvColor text, QvColor back) override;
    void DrawTextIn(const std::string &text, const QvRect &r, uint32_t format, const QvFont &font, QvColor color,
                  QvColor back = kQvNoBackground) override;
    void TextAt(QvPoint at, const std::string &text, uint32_t align, const QvFont &font, QvColor color,
                 QvColor back = kQvNoBackground) override;
    QvSize MeasureText(const std::string &text, const QvFont &font) override;
    void DrawImage(const QvImage &image, QvPoint at, uint32_t rop) override;
    void StretchImage(const QvImage &image, const QvRect &r, uint32_t rop) override;
    // In one call where the mapping keeps the pixels' size and the pen is one pixel wide.
    void Outlines(const QvRect *rects, int count, const QvPen &pen) override;
    // The context's clip box.
    QvRect VisibleRect() override;

    HDC hdc;

private:
    // The modes a call draws with: the context's own but for what the call sets.
    struct Modes {
        int mix, bkMode;
        COLORREF bk, text;
        UINT align;
    };
    // The context's own modes, read once.
    Modes Own();
    // Sets the modes that differ from what is set.
    void Apply(const Modes &want);
    // Selected (and kept) for the rest of this context's life.
    void UsePen(const QvPen &pen);
    void UseBrush(const QvBrush &brush);
    HBRUSH KeptBrush(const QvBrush &brush);
    // A table font stays selected from one text to the next: under Wine every selection of a
    // font into a context reads the X defaults again. The context's own font goes back at the end.
    void UseFont(HFONT font);
    HGDIOBJ contextFont_ = nullptr;
    bool keepsFont_ = false;

    bool haveOwn_ = false;
    Modes own_{}, set_{};
    HGDIOBJ contextPen_ = nullptr, contextBrush_ = nullptr;
    HGDIOBJ pen_ = nullptr, brush_ = nullptr;  // selected now by this context (null: the own)
    std::vector<std::pair<QvPen, HPEN>> pens_;
    std::vector<std::pair<QvBrush, HBRUSH>> brushes_;
};

// Platform objects for the drawing values; the caller deletes them.
HPEN MakeGdiPen(const QvPen &pen);
HBRUSH MakeGdiBrush(const QvBrush &brush);
HFONT MakeGdiFont(const QvFont &font);
