// Where a window goes when it is centred over a reference rectangle and kept on the screen.
#pragma once
#include "ui/gfx/geometry.h"

// Top-left corner for a w x h window centred on `reference`, then pulled back inside the
// screen (0, 0, screenW, screenH). The clamp to 0 comes last, so a window larger than the
// screen sits at the left or top edge.
QvPoint CenteredPosition(const QvRect &reference, int32_t w, int32_t h, int32_t screenW, int32_t screenH);
