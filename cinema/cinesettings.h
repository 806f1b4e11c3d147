// The cinema edition's settings: each key once, with its type and default.
#pragma once
#include "foundation/settings.h"

// The processor module's serial port ("COM%d"), which the port functions test and keep.
inline constexpr SharedTextSetting kProcessorPort{"ZELK", "zelk1port", ""};
