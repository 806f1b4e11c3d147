/*
 * Draws shapes into a row-by-row pixel array and encodes it as .bmp or .ico bytes. The shapes all
 * end in Set, which drops pixels outside the canvas, so they may overhang its edges. Later drawing
 * overwrites earlier drawing, which makes the order of calls part of the picture. EncodeIco starts
 * from EncodeBmp's output and patches its header, so the two depend on the same layout.
 */
#include "resources/artgen/canvas.h"

#include <cmath>
#include <cstdlib>

Canvas::Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Canvas::Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_)
        px_[static_cast<size_t>(y) * w_ + x] = c;
}

void Canvas::Fill(int l, int t, int r, int b, Rgb c) {
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            Set(x, y, c);
}

void Canvas::Frame(int l, int t, int r, int b, Rgb c) {
    Fill(l, t, r, t + 1, c);
    Fill(l, b - 1, r, b, c);
    Fill(l, t, l + 1, b, c);
    Fill(r - 1, t, r, b, c);
}

// Each pass draws one ring further in. Dark comes second and so takes the top right and bottom
// left corners, where the two colours meet.
void Canvas::Bevel(int l, int t, int r, int b, Rgb light, Rgb dark, int depth) {
    for (int i = 0; i < depth; ++i) {
        Fill(l + i, t + i, r - i, t + i + 1, light);
        Fill(l + i, t + i, l + i + 1, b - i, light);
        Fill(l + i, b - i - 1, r - i, b - i, dark);
        Fill(r - i - 1, t + i, r - i, b - i, dark);
    }
}

// Distances are measured from pixel centres, hence the 0.5: a disc at (6, 6) with radius 6 fits a
// 12 x 12 canvas evenly.
void Canvas::Disc(double cx, double cy, double radius, Rgb c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
                Set(x, y, c);
}

void Canvas::Ring(double cx, double cy, double radius, double width, Rgb c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The inner edge is exclusive, so a disc of radius - width fills the hole without
            // overlapping.
            if (d <= radius && d > radius - width)
                Set(x, y, c);
        }
}

// Bresenham's algorithm with both end points drawn, unlike Fill's exclusive edges. From (0, 0) to
// (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1).
void Canvas::Line(int x0, int y0, int x1, int y1, Rgb c) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
    for (;;) {
        Set(x0, y0, c);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests need the error from before either step; one pass may move in x and y
        // together.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::Arrow(int l, int t, int r, int b, char dir, Rgb c) {
    const int w = r - l, h = b - t;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixel centres as fractions of the box, so one formula serves any size. For 'r' in a
            // 6 x 6 box the columns hold 6, 4, 4, 2, 2 and 0 pixels.
            double fx = (x + 0.5) / w, fy = (y + 0.5) / h;
            bool in = false;
            switch (dir) {
            case 'r': in = std::fabs(fy - 0.5) <= 0.5 * (1 - fx); break;
            case 'l': in = std::fabs(fy - 0.5) <= 0.5 * fx; break;
            case 'd': in = std::fabs(fx - 0.5) <= 0.5 * (1 - fy); break;
            // Any other letter points up, not just 'u'.
            default: in = std::fabs(fx - 0.5) <= 0.5 * fy; break;
            }
            if (in)
                Set(l + x, t + y, c);
        }
}

namespace {

// Little-endian fields appended to a file's bytes.
struct LeWriter {
    // A reference, so these fields and direct push_back calls land in one vector in call order.
    std::vector<uint8_t> &out;
    void u16(uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
};

}  // namespace

std::vector<uint8_t> Canvas::EncodeBmp() const {
    // Rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes, stored as 32.
    const uint32_t stride = (static_cast<uint32_t>(w_) * 3 + 3) & ~3u;
    const uint32_t image = stride * static_cast<uint32_t>(h_);
    std::vector<uint8_t> out;
    LeWriter le{out};
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte information header; the pixels start there.
    le.u32(54 + image);
    le.u32(0);
    le.u32(54);
    le.u32(40);
    le.u32(static_cast<uint32_t>(w_));
    le.u32(static_cast<uint32_t>(h_));
    le.u16(1);
    le.u16(24);
    le.u32(0);
    le.u32(image);
    le.u32(2835);
    le.u32(2835);
    le.u32(0);
    le.u32(0);
    // A positive height means the bottom row comes first; each pixel is stored blue, green, red.
    for (int y = h_ - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < w_; ++x) {
            Rgb c = At(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.resize(start + stride, 0);
    }
    return out;
}

std::vector<uint8_t> Canvas::EncodeIco() const {
    std::vector<uint8_t> bmp = EncodeBmp();
    // The bitmap without its 14-byte file header; the height counts the mask's rows too.
    std::vector<uint8_t> image(bmp.begin() + 14, bmp.end());
    const uint32_t maskStride = ((static_cast<uint32_t>(w_) + 31) / 32) * 4;
    const uint32_t xorSize = static_cast<uint32_t>(image.size()) - 40;
    const uint32_t height = static_cast<uint32_t>(h_) * 2;
    const uint32_t sizeImage = xorSize + maskStride * static_cast<uint32_t>(h_);
    // Overwrites the height and image size inside the 40-byte header. At 32 x 32 the height
    // becomes 64 and the size 3072 + 128 = 3200.
    for (int i = 0; i < 4; ++i) {
        image[8 + i] = static_cast<uint8_t>(height >> (8 * i));
        image[20 + i] = static_cast<uint8_t>(sizeImage >> (8 * i));
    }
    // Zero mask bits mean opaque.
    image.resize(image.size() + maskStride * static_cast<size_t>(h_), 0);
    std::vector<uint8_t> out;
    LeWriter le{out};
    le.u16(0);
    le.u16(1);  // an icon
    le.u16(1);  // one image
    // One byte per side: 256 becomes 0, which the format reads as 256.
    out.push_back(static_cast<uint8_t>(w_));
    out.push_back(static_cast<uint8_t>(h_));
    out.push_back(0);
    out.push_back(0);
    le.u16(1);
    le.u16(24);
    le.u32(static_cast<uint32_t>(image.size()));
    // The image follows the 6-byte header and one 16-byte directory entry.
    le.u32(22);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}
