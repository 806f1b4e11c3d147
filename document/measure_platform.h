// Text measured on the screen: a screen device context in the Windows build, the recording
// context's fixed metric natively.
#pragma once
#include <string>

#include "ui/gfx/draw.h"

QvSize MeasureScreenText(const std::string &line, const QvFont &font);
