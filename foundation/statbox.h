// The compile status box's More/Less geometry, apart from its window.
#pragma once
#include "ui/gfx/geometry.h"

enum class StatusBoxArea { Basic, More, Moved };

// A control in the extra area hides in the basic view; one in neither area moves with the
// box's bottom edge. Intersection is strict: touching edges do not count.
StatusBoxArea ClassifyStatusBoxControl(const QvRect &control, const QvRect &moreRect, const QvRect &basicRect);

// How far the controls below both areas move, and the box's height changes, going to the
// basic view (negative) or back to the full one (positive).
inline int32_t StatusBoxLessShift(const QvRect &moreRect, const QvRect &basicRect) {
    return basicRect.bottom - moreRect.bottom;
}
