// Pictures that a device context can draw. The GDI back end keeps device-dependent bitmaps,
// the memory back end keeps pixels (native tests, and anything that must inspect them).
// A QvImageMaker builds images for one back end: from a decoded picture file, as the
// labelled placeholder, or as a copy with one key colour replaced.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/gfx/color.h"

struct QvDib;

class QvImage {
public:
    virtual ~QvImage() = default;
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Bits per pixel of the image as made (1 for monochrome ones).
    int32_t Depth() const { return depth_; }

protected:
    QvImage(int32_t w, int32_t h, int32_t depth) : width_(w), height_(h), depth_(depth) {}

private:
    int32_t width_, height_, depth_;
};

class QvImageMaker {
public:
    virtual ~QvImageMaker() = default;
    // Null when the back end cannot make it (out of resources).
    virtual std::unique_ptr<QvImage> FromDib(const QvDib &dib) = 0;
    // A square of `size` pixels, light grey, framed black, with `lines` centred from its middle down.
    virtual std::unique_ptr<QvImage> Placeholder(const std::vector<std::string> &lines, int32_t size) = 0;
    // A copy of `src` in which pixels of the key colour show `color`, opaque.
    virtual std::unique_ptr<QvImage> Recolored(const QvImage &src, QvColor key, QvColor color) = 0;
};

// Pixels in memory, 0x00bbggrr each, row 0 at the top.
class QvMemImage : public QvImage {
public:
    QvMemImage(int32_t w, int32_t h, int32_t depth, uint32_t fill = 0x00FFFFFF)
        : QvImage(w, h, depth), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * Width() + x]; }
    void Set(int32_t x, int32_t y, uint32_t rgb) { pixels[static_cast<size_t>(y) * Width() + x] = rgb; }

    std::vector<uint32_t> pixels;
    std::vector<std::string> label;  // what a placeholder says
};

class QvMemImageMaker : public QvImageMaker {
public:
    std::unique_ptr<QvImage> FromDib(const QvDib &dib) override;
    std::unique_ptr<QvImage> Placeholder(const std::vector<std::string> &lines, int32_t size) override;
    std::unique_ptr<QvImage> Recolored(const QvImage &src, QvColor key, QvColor color) override;
};

// The maker of the product's back end: GDI in the Windows build, memory in the native one.
QvImageMaker &DefaultImageMaker();
