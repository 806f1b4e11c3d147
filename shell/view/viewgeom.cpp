/*
 * Computes the view window's geometry as plain arithmetic, without window calls. One shared zoom,
 * read from the settings at first use, gives a num/den scale and a scroll unit; the conversions
 * take a zoom and a scroll offset in window pixels. Points truncate, while rectangles round
 * outward to cover their source. Scroll ranges and pages are counted in units, not pixels.
 */
#include "shell/view/viewgeom.h"

#include <algorithm>

#include "foundation/settings.h"
#include "shell/base/shellsettings.h"
#include "shell/view/viewgeom_testhooks.h"

// Each unit is a multiple of num, so a scroll step is a whole number of view units: at 175%, 14 *
// 4 / 7 = 8.
const ZoomRow kZoomRows[kZoomRowCount] = {
    {625, 200, 2, 1, 12, "&200%"}, {626, 175, 7, 4, 14, "175%"},        {627, 150, 3, 2, 12, "150%"},
    {628, 125, 5, 4, 15, "125%"},  {629, 100, 1, 1, 12, "&100% &Unity"}, {630, 90, 9, 10, 18, "&90%"},
    {631, 80, 4, 5, 12, "&80%"},   {632, 70, 7, 10, 14, "&70%"},        {633, 60, 3, 5, 12, "&60% &VGA"},
    {634, 50, 1, 2, 12, "&50%"},
};

namespace {

bool g_zoomRead = false;
Zoom g_zoom;

Zoom FromRow(const ZoomRow &r) { return Zoom{r.percent, r.num, r.den, r.unit}; }

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Rounds a non-negative quotient up.
int32_t CeilDiv(int32_t v, int32_t unit) { return unit > 0 ? (v + unit - 1) / unit : 0; }

}  // namespace

Zoom ZoomForPercent(int percent) {
    for (const ZoomRow &r : kZoomRows)
        if (r.percent == percent)
            return FromRow(r);
    return Zoom{};
}

const ZoomRow *ZoomRowForCommand(int id) {
    for (const ZoomRow &r : kZoomRows)
        if (r.command == id)
            return &r;
    return nullptr;
}

const Zoom &CurrentZoom() {
    if (!g_zoomRead) {
        g_zoom = ZoomForPercent(Read(kZoomPercent));
        g_zoomRead = true;
    }
    return g_zoom;
}

void SetCurrentZoom(const ZoomRow &row) {
    g_zoom = FromRow(row);
    // Keeps a later CurrentZoom from replacing this choice with the setting.
    g_zoomRead = true;
    Write(kZoomPercent, row.percent);
}

void ResetZoomForTest() {
    g_zoomRead = false;
    g_zoom = Zoom{};
}

// At 150%, x 10 with offset 12 gives 22 * 2 / 3, truncated to 14; converting back gives 9, so a
// round trip can lose a pixel.
QvPoint WindowToViewPoint(const Zoom &z, QvPoint offset, QvPoint p) {
    return {Trunc((static_cast<double>(p.x) + offset.x) * z.den / z.num),
            Trunc((static_cast<double>(p.y) + offset.y) * z.den / z.num)};
}

QvPoint ViewToWindowPoint(const Zoom &z, QvPoint offset, QvPoint p) {
    return {Trunc(static_cast<double>(p.x) * z.num / z.den - offset.x),
            Trunc(static_cast<double>(p.y) * z.num / z.den - offset.y)};
}

QvPoint WindowToViewSize(const Zoom &z, QvPoint s) {
    return {Trunc(static_cast<double>(s.x) * z.den / z.num), Trunc(static_cast<double>(s.y) * z.den / z.num)};
}

QvPoint ViewToWindowSize(const Zoom &z, QvPoint s) {
    return {Trunc(static_cast<double>(s.x) * z.num / z.den), Trunc(static_cast<double>(s.y) * z.num / z.den)};
}

// Rounds outward to whole steps of num pixels: at 150% without offset, 4 to 10 becomes 2 to 8.
// Division truncates toward zero, so this needs non-negative sums.
QvRect WindowToViewRect(const Zoom &z, QvPoint o, const QvRect &r) {
    return {((r.left + o.x) / z.num) * z.den, ((r.top + o.y) / z.num) * z.den,
            ((r.right + o.x + z.num - 1) / z.num) * z.den, ((r.bottom + o.y + z.num - 1) / z.num) * z.den};
}

QvRect ViewToWindowRect(const Zoom &z, QvPoint o, const QvRect &r) {
    return {(r.left / z.den) * z.num - o.x, (r.top / z.den) * z.num - o.y,
            ((r.right + z.den - 1) / z.den) * z.num - o.x, ((r.bottom + z.den - 1) / z.den) * z.num - o.y};
}

ScrollResult ComputeScrollRanges(const ScrollInput &in) {
    QvPoint n{std::min(std::max(in.content.x, in.children.x), in.limit.x),
              std::min(std::max(in.content.y, in.children.y), in.limit.y)};
    // A bar on one axis takes room from the other and can force a second bar: content 110 by 95 in
    // a client of 100 by 100 with bars of 10 exceeds it by 10 and -5, which become 20 and 5.
    QvPoint r{n.x - in.client.x, n.y - in.client.y};
    if (r.x >= 1) {
        r.y += in.hbarHeight;
        if (r.y > 0)
            r.x += in.vbarWidth;
    } else if (r.y > 0) {
        r.x += in.vbarWidth;
        if (r.x > 0)
            r.y += in.hbarHeight;
    }
    r = {std::max(r.x, 0), std::max(r.y, 0)};
    QvPoint p{std::clamp(in.offset.x, 0, r.x), std::clamp(in.offset.y, 0, r.y)};
    return {{CeilDiv(r.x, in.unit), CeilDiv(r.y, in.unit)}, {CeilDiv(p.x, in.unit), CeilDiv(p.y, in.unit)}};
}

long PageUnits(int clientLength, int unit) {
    if (clientLength == 0 || unit <= 0)
        return 0;
    // A page is one unit less than fits, but at least one: 120 pixels at unit 12 give 9.
    return std::max(1L, static_cast<long>((clientLength + 1) / unit - 1));
}

QvPoint ScrollIntoViewOffset(const Zoom &z, const QvRect &v, QvPoint o, QvPoint s) {
    QvPoint a{Trunc(static_cast<double>(v.left) * z.num / z.den), Trunc(static_cast<double>(v.top) * z.num / z.den)};
    QvPoint c{Trunc((static_cast<double>(v.right) + z.den - 1) * z.num / z.den),
              Trunc((static_cast<double>(v.bottom) + z.den - 1) * z.num / z.den)};
    // The max scrolls just far enough to show the far edge; the min then favours the near edge. At
    // 100% in 200 pixels from offset 0, 300 to 350 gives 150, but 300 to 600 gives 300.
    return {std::min(a.x, std::max(o.x, c.x - s.x)), std::min(a.y, std::max(o.y, c.y - s.y))};
}

Placement FitIntoParent(Placement p, QvPoint m, int pw, int ph, int vbarWidth, int hbarHeight, bool movable) {
    if (pw < p.w) {
        p.w = pw;
        // A width below m.x leaves extra height for a horizontal bar, within the parent's height.
        if (pw < m.x)
            p.h = std::max(p.h, m.y + hbarHeight);
        p.h = std::min(p.h, ph);
    } else if (ph < p.h) {
        p.h = ph;
        if (ph < m.y)
            p.w = std::max(p.w, m.x + vbarWidth);
        p.w = std::min(p.w, pw);
    }
    if (movable) {
        p.x = std::min(p.x, pw - p.w);
        p.y = std::min(p.y, ph - p.h);
    }
    p.x = std::max(p.x, 0);
    p.y = std::max(p.y, 0);
    return p;
}

int CascadePositions(int screenHeight, int captionHeight) {
    if (captionHeight <= 0)
        return 1;
    // Steps within a ninth of the height fit beside CascadedPlacement's 7/8 size: 1080 / 20 / 9
    // gives 6 positions.
    return std::max(1, screenHeight / captionHeight / 9);
}

Placement CascadedPlacement(int n, int captionHeight, QvPoint screen, QvPoint client) {
    Placement p{n * captionHeight, n * captionHeight, screen.x * 7 / 8, screen.y * 7 / 8};
    if (client.x > p.x)
        p.w = std::min(p.w, client.x - p.x);
    if (client.y > p.y)
        p.h = std::min(p.h, client.y - p.y);
    return p;
}

std::string NestedCaption(const std::string &text) {
    std::string out;
    for (char c : text) {
        // Dropping the carriage return makes a CR LF pair one space, not two.
        if (c == '\r')
            continue;
        out += c == '\n' ? ' ' : c;
    }
    if (out.size() > 48) {
        out.resize(48);
        out += "...";
    }
    return out;
}
