/*
 * Carries out drawing calls on a GDI device context while saving calls that would change nothing.
 * A drawing call that depends on modes starts from the context's own ones, alters what it needs
 * and lets Apply set the differences; pens and brushes come from small caches and stay selected
 * between calls. The objects found in the context are remembered when first replaced, and the
 * destructor puts them back. Fonts with a native handle also stay selected, while others are made
 * for a single call. gfx::CountCalls is told of the GDI work along the way.
 */
#include "ui/gfx/gdidc_win.h"

#include <vector>

#include "ui/gfx/gdiselect_win.h"

namespace {

// Selects an object for the lifetime of the scope and deletes it afterwards when owned.
class Selected {
public:
    // Members are destroyed in reverse order, so made_ must stay declared before selection_: a GDI
    // object should not be deleted while it is selected.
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

// Pens and brushes kept by one context: a paint uses a few, a long paint does not pile them up.
constexpr size_t kKeptObjects = 32;

// Sets *owned when the font was made here, which obliges the caller to delete it.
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
        // The width is fixed at 1 because GDI draws wider pens of this style as solid lines.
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
        // The low byte of a WORD comes first in memory, so it holds the eight visible pixels: row
        // 0x80 becomes 0x0080, stored as 80 00, and sets the leftmost one.
        for (int i = 0; i < 8; ++i)
            rows[i] = brush.pattern[i];
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
        HBRUSH b = bits ? CreatePatternBrush(bits) : nullptr;
        // The brush keeps its own copy of the pattern, so the bitmap can go at once.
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

// The context's own pen and brush go back first, so that none of the kept objects is still
// selected when it is deleted.
QvGdiDC::~QvGdiDC() {
    if (contextPen_)
        SelectObject(hdc, contextPen_);
    if (contextBrush_)
        SelectObject(hdc, contextBrush_);
    for (auto &p : pens_)
        DeleteObject(p.second);
    for (auto &b : brushes_)
        DeleteObject(b.second);
    if (haveOwn_)
        Apply(own_);
    // With keepsFont_ set, the font selected last stays in the context after this object ends.
    if (contextFont_ && !keepsFont_)
        SelectObject(hdc, contextFont_);
    gfx::CountCalls(static_cast<int>(pens_.size() + brushes_.size()) + (contextPen_ != nullptr) +
                    (contextBrush_ != nullptr) + (contextFont_ && !keepsFont_));
}

// The modes are read once, at the first call that needs them. From then on set_ mirrors the
// context, so code that changes these modes directly on hdc would make later comparisons wrong.
QvGdiDC::Modes QvGdiDC::Own() {
    if (!haveOwn_) {
        own_ = {GetROP2(hdc), GetBkMode(hdc), GetBkColor(hdc), GetTextColor(hdc), GetTextAlign(hdc)};
        gfx::CountCalls(5);
        set_ = own_;
        haveOwn_ = true;
    }
    return own_;
}

namespace {
// One mode setter, called only when the mode differs from what the context has.
template <typename T, typename R>
void SetIfChanged(HDC hdc, R(WINAPI *set)(HDC, T), T want, T have) {
    if (want == have)
        return;
    set(hdc, want);
    gfx::CountCalls();
}
}  // namespace

// Callers pass a complete set built from Own(), so a mode changed for one call returns to the
// context's own value in the next unless it is wanted again. Text drawn after an inverting
// rectangle thus gets the original mix back.
void QvGdiDC::Apply(const Modes &want) {
    SetIfChanged(hdc, SetROP2, want.mix, set_.mix);
    SetIfChanged(hdc, SetBkMode, want.bkMode, set_.bkMode);
    SetIfChanged(hdc, SetBkColor, want.bk, set_.bk);
    SetIfChanged(hdc, SetTextColor, want.text, set_.text);
    SetIfChanged(hdc, SetTextAlign, want.align, set_.align);
    set_ = want;
}

void QvGdiDC::UsePen(const QvPen &pen) {
    HGDIOBJ obj = nullptr;
    if (pen.style == QvPenStyle::Null) {
        obj = GetStockObject(NULL_PEN);
    } else {
        // The mix is left out of the comparison because it is a mode of the context, not of the
        // GDI pen: an inverting and a copying pen of equal style, width and colour share one
        // handle.
        for (auto &kept : pens_)
            if (kept.first.style == pen.style && kept.first.width == pen.width && kept.first.color == pen.color)
                obj = kept.second;
        if (!obj) {
            if (pens_.size() >= kKeptObjects) {
                // Full: back to the context's own before the kept ones go.
                SelectObject(hdc, contextPen_);
                // Forgetting the handle matters, since a new pen may get the same value as a
                // deleted one and would then be taken for already selected.
                pen_ = nullptr;
                for (auto &kept : pens_)
                    DeleteObject(kept.second);
                gfx::CountCalls(1 + static_cast<int>(pens_.size()));
                pens_.clear();
            }
            HPEN made = MakeGdiPen(pen);
            gfx::CountCalls();
            if (!made)
                return;
            pens_.push_back({pen, made});
            obj = made;
        }
    }
    if (obj == pen_)
        return;
    HGDIOBJ previous = SelectObject(hdc, obj);
    gfx::CountCalls();
    // Only the first object replaced is the context's own; later ones are kept or stock pens.
    if (!contextPen_)
        contextPen_ = previous;
    pen_ = obj;
}

HBRUSH QvGdiDC::KeptBrush(const QvBrush &brush) {
    // Compares style, colour, hatch and all eight pattern bytes, so brushes that differ in any of
    // them get separate handles.
    for (auto &kept : brushes_)
        if (kept.first == brush)
            return kept.second;
    if (brushes_.size() >= kKeptObjects) {
        // FillRect fills this cache without selecting anything, so there may be no brush to put
        // back yet.
        if (contextBrush_)
            SelectObject(hdc, contextBrush_);
        brush_ = nullptr;
        for (auto &kept : brushes_)
            DeleteObject(kept.second);
        gfx::CountCalls(1 + static_cast<int>(brushes_.size()));
        brushes_.clear();
    }
    HBRUSH made = MakeGdiBrush(brush);
    // A pattern brush takes three calls: make the bitmap, make the brush, delete the bitmap.
    gfx::CountCalls(brush.style == QvBrushStyle::Pattern ? 3 : 1);
    if (made)
        brushes_.push_back({brush, made});
    return made;
}

void QvGdiDC::UseBrush(const QvBrush &brush) {
    HGDIOBJ obj = brush.style == QvBrushStyle::Null ? GetStockObject(NULL_BRUSH) : KeptBrush(brush);
    if (!obj || obj == brush_)
        return;
    HGDIOBJ previous = SelectObject(hdc, obj);
    gfx::CountCalls();
    if (!contextBrush_)
        contextBrush_ = previous;
    brush_ = obj;
}

void QvGdiDC::UseFont(HFONT font) {
    gfx::CountCalls();
    // The context itself is asked for its current font, so there is no remembered handle here that
    // could go stale.
    if (GetCurrentObject(hdc, OBJ_FONT) == font)
        return;
    HGDIOBJ previous = SelectObject(hdc, font);
    gfx::CountCalls();
    if (!contextFont_)
        contextFont_ = previous;
}

void QvGdiDC::Rectangle(const QvRect &r, const QvPen &pen, const QvBrush &brush) {
    Modes m = Own();
    m.mix = pen.mix;
    // Keeps the gaps of hatched brushes and dashed pens from being painted over with the
    // background colour.
    m.bkMode = TRANSPARENT;
    Apply(m);
    UsePen(pen);
    UseBrush(brush);
    ::Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    gfx::CountCalls();
}

void QvGdiDC::FillRect(const QvRect &r, QvColor color) {
    // The brush is handed straight to the fill, so neither the selected brush nor the modes are
    // touched.
    HBRUSH brush = KeptBrush(QvBrush::Solid(color));
    RECT rc{r.left, r.top, r.right, r.bottom};
    if (brush)
        ::FillRect(hdc, &rc, brush);
    gfx::CountCalls();
}

void QvGdiDC::SetPixels(const QvPoint *points, int count, QvColor color) {
    // A pixel is set in device units: a zoomed view still gets dots, not squares.
    for (int i = 0; i < count; ++i)
        SetPixelV(hdc, points[i].x, points[i].y, ToColorRef(color));
    gfx::CountCalls(count);
}

void QvGdiDC::Polyline(const QvPoint *points, int count, const QvPen &pen) {
    // A single point has no segment to draw.
    if (count < 2)
        return;
    std::vector<POINT> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[i] = {points[i].x, points[i].y};
    Modes m = Own();
    m.mix = pen.mix;
    Apply(m);
    UsePen(pen);
    ::Polyline(hdc, pts.data(), count);
    gfx::CountCalls();
}

void QvGdiDC::Pie(const QvRect &r, QvPoint start, QvPoint end, const QvPen &pen, const QvBrush &brush) {
    Modes m = Own();
    m.mix = pen.mix;
    Apply(m);
    UsePen(pen);
    UseBrush(brush);
    ::Pie(hdc, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
    gfx::CountCalls();
}

void QvGdiDC::PatBlt(const QvRect &r, const QvBrush &brush, uint32_t rop, QvColor text, QvColor back) {
    Modes m = Own();
    // A monochrome pattern carries no colours of its own; it takes them from the context's text
    // and background colours.
    m.text = ToColorRef(text);
    m.bk = ToColorRef(back);
    Apply(m);
    UseBrush(brush);
    ::PatBlt(hdc, r.left, r.top, r.Width(), r.Height(), rop);
    gfx::CountCalls();
}

namespace {

void WithBackground(QvColor back, int *bkMode, COLORREF *bk) {
    // Without a background, *bk keeps the context's own colour that the caller put there, so Apply
    // has no special value to set.
    if (back == kQvNoBackground) {
        *bkMode = TRANSPARENT;
    } else {
        *bkMode = OPAQUE;
        *bk = ToColorRef(back);
    }
}

}  // namespace

void QvGdiDC::DrawTextIn(const std::string &text, const QvRect &r, uint32_t format, const QvFont &font, QvColor color,
                       QvColor back) {
    Modes m = Own();
    WithBackground(back, &m.bkMode, &m.bk);
    m.text = ToColorRef(color);
    Apply(m);
    // A native font is selected here and left in place for the next text. For one without a
    // handle, the Selected below selects the made font and removes it when this call ends.
    if (font.native)
        UseFont(static_cast<HFONT>(font.native));
    bool owned = false;
    HFONT hf = FontFor(font, &owned);
    Selected f(hdc, owned ? hf : nullptr, owned);
    RECT rc{r.left, r.top, r.right, r.bottom};
    ::DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    gfx::CountCalls(owned ? 4 : 1);
}

void QvGdiDC::TextAt(QvPoint at, const std::string &text, uint32_t align, const QvFont &font, QvColor color,
                      QvColor back) {
    Modes m = Own();
    WithBackground(back, &m.bkMode, &m.bk);
    m.text = ToColorRef(color);
    // Alignment lasts in the context, but DrawTextIn starts from the context's own value again and
    // is not affected by it.
    m.align = align;
    Apply(m);
    if (font.native)
        UseFont(static_cast<HFONT>(font.native));
    bool owned = false;
    HFONT hf = FontFor(font, &owned);
    Selected f(hdc, owned ? hf : nullptr, owned);
    ::TextOutA(hdc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
    gfx::CountCalls(owned ? 4 : 1);
}

QvSize QvGdiDC::MeasureText(const std::string &text, const QvFont &font) {
    if (font.native)
        UseFont(static_cast<HFONT>(font.native));
    bool owned = false;
    HFONT hf = FontFor(font, &owned);
    Selected f(hdc, owned ? hf : nullptr, owned);
    // Starts at zero, so a failed measurement gives an empty size.
    SIZE sz{};
    GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &sz);
    gfx::CountCalls(owned ? 4 : 1);
    return {sz.cx, sz.cy};
}

void QvGdiDC::DrawImage(const QvImage &image, QvPoint at, uint32_t rop) {
    // Only a QvGdiImage that supplies a source context can be copied; for anything else nothing is
    // drawn.
    const auto *gdi = dynamic_cast<const QvGdiImage *>(&image);
    HDC mem = gdi ? gdi->SourceDC() : nullptr;
    if (!mem)
        return;
    // A monochrome image takes the context's own colours.
    if (haveOwn_)
        Apply(own_);
    BitBlt(hdc, at.x, at.y, image.Width(), image.Height(), mem, 0, 0, rop);
    gfx::CountCalls();
}

void QvGdiDC::StretchImage(const QvImage &image, const QvRect &r, uint32_t rop) {
    const auto *gdi = dynamic_cast<const QvGdiImage *>(&image);
    HDC mem = gdi ? gdi->SourceDC() : nullptr;
    if (!mem)
        return;
    // While haveOwn_ is false no mode has been changed through this object, so there is nothing to
    // put back.
    if (haveOwn_)
        Apply(own_);
    // The stretch mode is not among the tracked modes, so it is restored right after the copy.
    int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
    StretchBlt(hdc, r.left, r.top, r.Width(), r.Height(), mem, 0, 0, image.Width(), image.Height(), rop);
    SetStretchBltMode(hdc, oldMode);
    gfx::CountCalls(3);
}

QvRect QvGdiDC::VisibleRect() {
    RECT box;
    gfx::CountCalls();
    // When the clip box cannot be had, the unbounded rectangle of the base class makes callers
    // draw everything.
    if (GetClipBox(hdc, &box) == ERROR)
        return QvDC::VisibleRect();
    return {box.left, box.top, box.right, box.bottom};
}

// Gathers thin frames into one PolyPolyline call instead of one Rectangle call each. Scaled
// contexts and other pens take the base class's loop.
void QvGdiDC::Outlines(const QvRect *rects, int count, const QvPen &pen) {
    if (count <= 0)
        return;
    SIZE window{1, 1}, viewport{1, 1};
    GetWindowExtEx(hdc, &window);
    GetViewportExtEx(hdc, &viewport);
    gfx::CountCalls(2);
    // The corners below lie one unit inside the right and bottom edges, which is one pixel only
    // when window and viewport extents are equal.
    const bool unscaled = window.cx == viewport.cx && window.cy == viewport.cy;
    // A wider pen would be centred on the polyline instead of staying inside the rectangle.
    const bool thin = pen.width <= 1 && (pen.style == QvPenStyle::Solid || pen.style == QvPenStyle::InsideFrame);
    if (!unscaled || !thin) {
        QvDC::Outlines(rects, count, pen);
        return;
    }
    // A closed polyline leaves out only its last point, the first one again: each pixel of a
    // frame is drawn once, as the rectangle's own frame draws it. A frame too thin for that is
    // drawn as a rectangle.
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    points.reserve(static_cast<size_t>(count) * 5);
    counts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QvRect &r = rects[i];
        // At width 1 the left and right edges fall on the same pixels, and an inverting pen would
        // cancel itself there. The frames gathered so far are drawn first to keep the order of the
        // rectangles.
        if (r.right - r.left < 3 || r.bottom - r.top < 3) {
            if (!points.empty()) {
                Modes m = Own();
                m.mix = pen.mix;
                Apply(m);
                UsePen(pen);
                PolyPolyline(hdc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
                gfx::CountCalls();
                points.clear();
                counts.clear();
            }
            Rectangle(r, pen, QvBrush::None());
            continue;
        }
        // Right and bottom are exclusive: (10, 20, 15, 24) gives corners at x 10 and 14, y 20 and
        // 23. The four sides then draw 4 + 3 + 4 + 3 = 14 pixels, the whole border without a
        // repeat.
        const LONG l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
        points.insert(points.end(), {{l, t}, {rr, t}, {rr, b}, {l, b}, {l, t}});
        counts.push_back(5);
    }
    // Nothing is left when the last rectangle was a small one, as that branch has already drawn
    // what was gathered.
    if (points.empty())
        return;
    Modes m = Own();
    m.mix = pen.mix;
    Apply(m);
    UsePen(pen);
    PolyPolyline(hdc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
    gfx::CountCalls();
}
