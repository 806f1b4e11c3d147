/*
 * Makes and recolours pictures held as plain pixel arrays, with no platform calls, so the results
 * can be inspected pixel by pixel.
 */
#include <cstdlib>

#include "ui/gfx/dib.h"
#include "ui/gfx/image.h"

std::unique_ptr<QvImage> QvMemImageMaker::FromDib(const QvDib &dib) {
    auto image = std::make_unique<QvMemImage>(dib.width, static_cast<int32_t>(dib.AbsHeight()), dib.bitCount);
    for (int32_t y = 0; y < image->Height(); ++y)
        for (int32_t x = 0; x < image->Width(); ++x)
            image->Set(x, y, dib.PixelRgb(x, y));
    return image;
}

std::unique_ptr<QvImage> QvMemImageMaker::Placeholder(const std::vector<std::string> &lines, int32_t size) {
    // The lines are not drawn into the pixels, only kept in the label; a size of 0 gives an empty
    // image, as the frame loop then never runs.
    auto image = std::make_unique<QvMemImage>(size, size, 32, 0x00C0C0C0);
    for (int32_t i = 0; i < size; ++i) {
        image->Set(i, 0, 0);
        image->Set(i, size - 1, 0);
        image->Set(0, i, 0);
        image->Set(size - 1, i, 0);
    }
    image->label = lines;
    return image;
}

std::unique_ptr<QvImage> QvMemImageMaker::Recolored(const QvImage &src, QvColor key, QvColor color) {
    const auto *mem = dynamic_cast<const QvMemImage *>(&src);
    if (!mem)
        return nullptr;
    auto copy = std::make_unique<QvMemImage>(*mem);
    // Pixels are stored as 0x00bbggrr, so key and colour are both cut down by ColorRgbPart before
    // they are compared or stored.
    for (uint32_t &px : copy->pixels)
        if (px == ColorRgbPart(key))
            px = ColorRgbPart(color);
    return copy;
}
