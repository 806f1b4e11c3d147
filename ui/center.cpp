#include "ui/center.h"

#include <algorithm>

QvPoint CenteredPosition(const QvRect &reference, int32_t w, int32_t h, int32_t screenW, int32_t screenH) {
    // Halving rounds toward zero, as integer division does.
    int32_t x = reference.left + (reference.Width() - w) / 2;
    int32_t y = reference.top + (reference.Height() - h) / 2;
    x = std::max(std::min(x, screenW - w), 0);
    y = std::max(std::min(y, screenH - h), 0);
    return {x, y};
}
