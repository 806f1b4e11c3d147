// The GDI back end: a QvDC over a platform device context, and images as device-dependent
// bitmaps. Every call selects its pen, brush and font, draws, puts the previous ones back and
// deletes what it made; modes it changes (mix, background, text colour and alignment, stretch
// mode) are restored too, so a caller's context is left as it was handed in.
#pragma once
#include <windows.h>

#include <memory>

#include "ui/gfx/dc.h"
#include "ui/gfx/image.h"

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

    HDC hdc;

private:
    // A table font stays selected from one text to the next: under Wine every selection of a
    // font into a context reads the X defaults again. The context's own font goes back at the end.
    void UseFont(HFONT font);
    HGDIOBJ contextFont_ = nullptr;
    bool keepsFont_ = false;
};

// Platform objects for the drawing values; the caller deletes them.
HPEN MakeGdiPen(const QvPen &pen);
HBRUSH MakeGdiBrush(const QvBrush &brush);
HFONT MakeGdiFont(const QvFont &font);
