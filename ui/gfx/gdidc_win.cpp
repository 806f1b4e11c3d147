#include "ui/gfx/gdidc_win.h"

#include <vector>

#include "ui/gfx/gdiselect_win.h"

namespace {

// Selects an object for the lifetime of the scope and deletes it afterwards when owned.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ obj, bool owned) : made_{owned ? obj : nullptr}, selection_(dc, obj) {}

private:
    // Destroyed after the selection has put the previous object back.
    struct Made {
        HGDIOBJ obj;
        ~Made() {
            if (obj)
                DeleteObject(obj);
        }
    } made_;
    ui::ScopedSelect selection_;
};

// Modes of the context that one call changes, put back on leaving.
struct SavedModes {
    explicit SavedModes(HDC dc)
        : dc(dc), mix(GetROP2(dc)), bkMode(GetBkMode(dc)), bk(GetBkColor(dc)), text(GetTextColor(dc)),
          align(GetTextAlign(dc)) {}
    ~SavedModes() {
        SetROP2(dc, mix);
        SetBkMode(dc, bkMode);
        SetBkColor(dc, bk);
        SetTextColor(dc, text);
        SetTextAlign(dc, align);
    }
    HDC dc;
    int mix, bkMode;
    COLORREF bk, text;
    UINT align;
};

void SetBackground(HDC dc, QvColor back) {
    if (back == kQvNoBackground) {
        SetBkMode(dc, TRANSPARENT);
    } else {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ToColorRef(back));
    }
}

HFONT FontFor(const QvFont &font, bool *owned) {
    *owned = font.native == nullptr;
    return font.native ? static_cast<HFONT>(font.native) : MakeGdiFont(font);
}

}  // namespace

HPEN MakeGdiPen(const QvPen &pen) {
    switch (pen.style) {
    case QvPenStyle::Null:
        return static_cast<HPEN>(GetStockObject(NULL_PEN));
    case QvPenStyle::InsideFrame:
        return CreatePen(PS_INSIDEFRAME, pen.width, ToColorRef(pen.color));
    case QvPenStyle::Dash:
        return CreatePen(PS_DASH, 1, ToColorRef(pen.color));
    case QvPenStyle::Dot:
        return CreatePen(PS_DOT, 1, ToColorRef(pen.color));
    default:
        return CreatePen(PS_SOLID, pen.width, ToColorRef(pen.color));
    }
}

HBRUSH MakeGdiBrush(const QvBrush &brush) {
    switch (brush.style) {
    case QvBrushStyle::Solid:
        return CreateSolidBrush(ToColorRef(brush.color));
    case QvBrushStyle::Hatch:
        return CreateHatchBrush(brush.hatch, ToColorRef(brush.color));
    case QvBrushStyle::Pattern: {
        // Monochrome bitmaps have word-aligned rows: each pattern row is one byte and a pad.
        WORD rows[8];
        for (int i = 0; i < 8; ++i)
            rows[i] = brush.pattern[i];
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH b = bits ? CreatePatternBrush(bits) : nullptr;
        if (bits)
            DeleteObject(bits);
        return b;
    }
    default:
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
}

HFONT MakeGdiFont(const QvFont &font) {
    LOGFONTA lf{};
    lf.lfHeight = font.height;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic ? 1 : 0;
    lstrcpynA(lf.lfFaceName, font.face, LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

QvGdiDC::~QvGdiDC() {
    if (contextFont_ && !keepsFont_)
        SelectObject(hdc, contextFont_);
}

void QvGdiDC::UseFont(HFONT font) {
    if (GetCurrentObject(hdc, OBJ_FONT) == font)
        return;
    HGDIOBJ previous = SelectObject(hdc, font);
    if (!contextFont_)
        contextFont_ = previous;
}

void QvGdiDC::Rectangle(const QvRect &r, const QvPen &pen, const QvBrush &brush) {
    SavedModes modes(hdc);
    SetROP2(hdc, pen.mix);
    SetBkMode(hdc, TRANSPARENT);
    Selected p(hdc, MakeGdiPen(pen), pen.style != QvPenStyle::Null);
    Selected b(hdc, MakeGdiBrush(brush), brush.style != QvBrushStyle::Null);
    ::Rectangle(hdc, r.left, r.top, r.right, r.bottom);
}

void QvGdiDC::FillRect(const QvRect &r, QvColor color) {
    HBRUSH brush = CreateSolidBrush(ToColorRef(color));
    RECT rc{r.left, r.top, r.right, r.bottom};
    ::FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

void QvGdiDC::SetPixels(const QvPoint *points, int count, QvColor color) {
    // A pixel is set in device units: a zoomed view still gets dots, not squares.
    for (int i = 0; i < count; ++i)
        SetPixelV(hdc, points[i].x, points[i].y, ToColorRef(color));
}

void QvGdiDC::Polyline(const QvPoint *points, int count, const QvPen &pen) {
    if (count < 2)
        return;
    std::vector<POINT> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[i] = {points[i].x, points[i].y};
    SavedModes modes(hdc);
    SetROP2(hdc, pen.mix);
    Selected p(hdc, MakeGdiPen(pen), pen.style != QvPenStyle::Null);
    ::Polyline(hdc, pts.data(), count);
}

void QvGdiDC::Pie(const QvRect &r, QvPoint start, QvPoint end, const QvPen &pen, const QvBrush &brush) {
    SavedModes modes(hdc);
    SetROP2(hdc, pen.mix);
    Selected p(hdc, MakeGdiPen(pen), pen.style != QvPenStyle::Null);
    Selected b(hdc, MakeGdiBrush(brush), brush.style != QvBrushStyle::Null);
    ::Pie(hdc, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
}

void QvGdiDC::PatBlt(const QvRect &r, const QvBrush &brush, uint32_t rop, QvColor text, QvColor back) {
    SavedModes modes(hdc);
    SetTextColor(hdc, ToColorRef(text));
    SetBkColor(hdc, ToColorRef(back));
    Selected b(hdc, MakeGdiBrush(brush), brush.style != QvBrushStyle::Null);
    ::PatBlt(hdc, r.left, r.top, r.Width(), r.Height(), rop);
}

void QvGdiDC::DrawTextIn(const std::string &text, const QvRect &r, uint32_t format, const QvFont &font, QvColor color,
                       QvColor back) {
    SavedModes modes(hdc);
    SetBackground(hdc, back);
    SetTextColor(hdc, ToColorRef(color));
    if (font.native)
        UseFont(static_cast<HFONT>(font.native));
    bool owned = false;
    HFONT hf = FontFor(font, &owned);
    Selected f(hdc, owned ? hf : nullptr, owned);
    RECT rc{r.left, r.top, r.right, r.bottom};
    ::DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}

void QvGdiDC::TextAt(QvPoint at, const std::string &text, uint32_t align, const QvFont &font, QvColor color,
                      QvColor back) {
    SavedModes modes(hdc);
    SetBackground(hdc, back);
    SetTextColor(hdc, ToColorRef(color));
    SetTextAlign(hdc, align);
    if (font.native)
        UseFont(static_cast<HFONT>(font.native));
    bool owned = false;
    HFONT hf = FontFor(font, &owned);
    Selected f(hdc, owned ? hf : nullptr, owned);
    ::TextOutA(hdc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
}

QvSize QvGdiDC::MeasureText(const std::string &text, const QvFont &font) {
    if (font.native)
        UseFont(static_cast<HFONT>(font.native));
    bool owned = false;
    HFONT hf = FontFor(font, &owned);
    Selected f(hdc, owned ? hf : nullptr, owned);
    SIZE sz{};
    GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &sz);
    return {sz.cx, sz.cy};
}

void QvGdiDC::DrawImage(const QvImage &image, QvPoint at, uint32_t rop) {
    const auto *gdi = dynamic_cast<const QvGdiImage *>(&image);
    HDC mem = gdi ? gdi->SourceDC() : nullptr;
    if (mem)
        BitBlt(hdc, at.x, at.y, image.Width(), image.Height(), mem, 0, 0, rop);
}

void QvGdiDC::StretchImage(const QvImage &image, const QvRect &r, uint32_t rop) {
    const auto *gdi = dynamic_cast<const QvGdiImage *>(&image);
    HDC mem = gdi ? gdi->SourceDC() : nullptr;
    if (!mem)
        return;
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, r.left, r.top, r.Width(), r.Height(), mem, 0, 0, image.Width(), image.Height(), rop);
    SetStretchBltMode(hdc, oldMode);
}
