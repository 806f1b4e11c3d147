// A device context that draws nothing and records every call, so tests can compare what paint
// code drew with a table. Text is measured with a fixed metric: each character is half the
// font's height wide, a line is the height high.
#pragma once
#include <string>
#include <vector>

#include "ui/gfx/dc.h"

struct QvDrawOp {
    enum Kind { Rectangle, FillRect, Polyline, Pie, PatBlt, DrawTextIn, TextAt, DrawImage, StretchImage, SetPixels };
    Kind kind = Rectangle;
    QvRect rect;
    std::vector<QvPoint> points;  // polyline points; pie start and end; image position; pixels
    QvPen pen;
    QvBrush brush;
    QvColor color = 0;  // fill, text or pattern-text colour
    QvColor back = kQvNoBackground;
    uint32_t rop = 0;     // raster operation of block transfers
    uint32_t format = 0;  // DrawTextIn format or TextAt alignment
    std::string text;
    QvFont font;
    const QvImage *image = nullptr;

    // One line a person can read in a failing test.
    std::string Describe() const;
};

class QvRecordingDC : public QvDC {
public:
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

    std::vector<QvDrawOp> ops;
    std::string Describe() const;  // all ops, one per line
};
