/*
 * Turns each drawing call into a QvDrawOp appended to ops, so the list keeps the order of the
 * calls. A call fills in the fields it has values for and leaves the rest at their defaults.
 * Describe then renders the list as text, one line per op, which can be compared as a string.
 * MeasureText records nothing and works from the font height alone, so its results do not depend
 * on installed fonts.
 */
#include "ui/gfx/recdc.h"

#include <cstdio>
#include <cstdlib>

#include "ui/gfx/image.h"

namespace {

// Indexed by QvDrawOp::Kind, so the order must follow that enum; a new kind needs its name at the
// same position.
const char *const kKindNames[] = {"Rectangle", "FillRect", "Polyline", "Pie", "PatBlt",
                                  "DrawTextIn", "TextAt", "DrawImage", "StretchImage", "SetPixels"};

std::string RectText(const QvRect &r) {
    // Four 32-bit numbers of at most 11 characters, 5 punctuation marks and the terminator take 50
    // bytes, so nothing is cut off.
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
    return buf;
}

std::string PenText(const QvPen &p) {
    // Indexed by the numeric value of the style, so the words must stay in the order of the pen
    // style enum.
    static const char *const styles[] = {"solid", "frame", "null", "dash", "dot"};
    char buf[64];
    std::snprintf(buf, sizeof buf, " pen=%s/%d/%08X", styles[static_cast<int>(p.style)], p.width, p.color);
    return buf;
}

std::string BrushText(const QvBrush &b) {
    static const char *const styles[] = {"null", "solid", "hatch", "pattern"};
    char buf[64];
    std::snprintf(buf, sizeof buf, " brush=%s/%08X/%u", styles[static_cast<int>(b.style)], b.color, b.hatch);
    return buf;
}

}  // namespace

// Filling (0,0,10,5) with colour 0xFF reads "FillRect (0,0,10,5) color=000000FF rop=00000000
// fmt=0". The background colour, font and image are not printed, so ops that differ only in those
// give equal lines; compare the fields themselves to tell them apart.
std::string QvDrawOp::Describe() const {
    std::string s = kKindNames[kind];
    s += ' ';
    s += RectText(rect);
    for (QvPoint p : points) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %d,%d", p.x, p.y);
        s += buf;
    }
    // Pen and brush are printed just for the kinds that record them, which keeps default values
    // out of the other lines.
    if (kind == Rectangle || kind == Polyline || kind == Pie)
        s += PenText(pen);
    if (kind == Rectangle || kind == Pie || kind == PatBlt)
        s += BrushText(brush);
    char buf[96];
    std::snprintf(buf, sizeof buf, " color=%08X rop=%08X fmt=%X", color, rop, format);
    s += buf;
    if (!text.empty())
        s += " \"" + text + "\"";
    return s;
}

std::string QvRecordingDC::Describe() const {
    std::string s;
    for (const QvDrawOp &op : ops)
        s += op.Describe() + "\n";
    return s;
}

void QvRecordingDC::Rectangle(const QvRect &r, const QvPen &pen, const QvBrush &brush) {
    QvDrawOp op;
    op.kind = QvDrawOp::Rectangle;
    op.rect = r;
    op.pen = pen;
    op.brush = brush;
    ops.push_back(op);
}

void QvRecordingDC::FillRect(const QvRect &r, QvColor color) {
    QvDrawOp op;
    op.kind = QvDrawOp::FillRect;
    op.rect = r;
    op.color = color;
    ops.push_back(op);
}

void QvRecordingDC::SetPixels(const QvPoint *points, int count, QvColor color) {
    QvDrawOp op;
    op.kind = QvDrawOp::SetPixels;
    // A negative count is taken as 0, which records an op with no points instead of forming a
    // backwards range.
    op.points.assign(points, points + (count > 0 ? count : 0));
    op.color = color;
    ops.push_back(op);
}

void QvRecordingDC::Polyline(const QvPoint *points, int count, const QvPen &pen) {
    QvDrawOp op;
    op.kind = QvDrawOp::Polyline;
    op.points.assign(points, points + (count > 0 ? count : 0));
    op.pen = pen;
    ops.push_back(op);
}

void QvRecordingDC::Pie(const QvRect &r, QvPoint start, QvPoint end, const QvPen &pen, const QvBrush &brush) {
    QvDrawOp op;
    op.kind = QvDrawOp::Pie;
    op.rect = r;
    // The order matters to readers of the op: start first, then end.
    op.points = {start, end};
    op.pen = pen;
    op.brush = brush;
    ops.push_back(op);
}

void QvRecordingDC::PatBlt(const QvRect &r, const QvBrush &brush, uint32_t rop, QvColor text, QvColor back) {
    QvDrawOp op;
    op.kind = QvDrawOp::PatBlt;
    op.rect = r;
    op.brush = brush;
    op.rop = rop;
    // The pattern's text colour shares the field that holds the fill colour in other ops.
    op.color = text;
    op.back = back;
    ops.push_back(op);
}

void QvRecordingDC::DrawTextIn(const std::string &text, const QvRect &r, uint32_t format, const QvFont &font,
                             QvColor color, QvColor back) {
    QvDrawOp op;
    op.kind = QvDrawOp::DrawTextIn;
    op.rect = r;
    op.text = text;
    op.format = format;
    op.font = font;
    op.color = color;
    op.back = back;
    ops.push_back(op);
}

void QvRecordingDC::TextAt(QvPoint at, const std::string &text, uint32_t align, const QvFont &font, QvColor color,
                            QvColor back) {
    QvDrawOp op;
    op.kind = QvDrawOp::TextAt;
    op.points = {at};
    op.text = text;
    op.format = align;
    op.font = font;
    op.color = color;
    op.back = back;
    ops.push_back(op);
}

QvSize QvRecordingDC::MeasureText(const std::string &text, const QvFont &font) {
    // The sign of the height is dropped, and halving rounds down: a height of -13 makes "abc" 3 *
    // 6 = 18 wide and 13 high. Length is counted in bytes.
    int32_t h = std::abs(font.height);
    return {static_cast<int32_t>(text.size()) * (h / 2), h};
}

void QvRecordingDC::DrawImage(const QvImage &image, QvPoint at, uint32_t rop) {
    QvDrawOp op;
    op.kind = QvDrawOp::DrawImage;
    // The rectangle is derived from the image's size: a 16 x 16 image at (10,20) covers
    // (10,20,26,36).
    op.rect = {at.x, at.y, at.x + image.Width(), at.y + image.Height()};
    op.points = {at};
    op.rop = rop;
    // Only the address is kept, so the image must outlive the op for anyone who follows the
    // pointer.
    op.image = &image;
    ops.push_back(op);
}

void QvRecordingDC::StretchImage(const QvImage &image, const QvRect &r, uint32_t rop) {
    QvDrawOp op;
    op.kind = QvDrawOp::StretchImage;
    op.rect = r;
    op.rop = rop;
    op.image = &image;
    ops.push_back(op);
}
