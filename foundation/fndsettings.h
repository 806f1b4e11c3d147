// The base services' settings in [Orvel]: each key once, with its type and default.
#pragma once
#include "foundation/password.h"
#include "foundation/settings.h"

inline constexpr BoolSetting kDevelopSolvantic{"DevelopSolvantic", false};
inline constexpr DirectorySetting kDevicePath{"DevicePath", "Devices"};
inline constexpr DirectorySetting kBitmapPath{"BitmapPath", "Bmps"};
inline constexpr DirectorySetting kViewPath{"ViewPath", "Views"};
inline constexpr PathSetting kLogoFileName{"LogoFileName", "tllog.bmp"};
inline constexpr IntSetting kScrambleSeed{"ScrambleSeed", static_cast<int>(kDefaultScrambleSeed)};
// Poll periods in ms while the console is active and while it is not (or busy).
inline constexpr IntSetting kFastPollTime{"FastPollTime", 100};
inline constexpr IntSetting kSlowPollTime{"SlowPollTime", 1000};
inline constexpr BoolSetting kStatBoxIsMore{"StatBoxIsMore", false};
// Read once when the bitmap cache is made; the user-interface options write it.
inline constexpr BoolSetting kSixteenColorBug{"SixteenColorBug", false};
// In seconds.
inline constexpr IntSetting kGarbageCollectPeriod{"GarbageCollectPeriod", 30};
inline constexpr IntSetting kGarbageCollectThreshold{"GarbageCollectThreshold", 40};
inline constexpr ColorSetting kHighlitColor{"HighlitColor", MakeQvColor(255, 0, 0)};
// Unset: 100 100 80 and the palette's height.
inline constexpr PositionSetting kPalettePosition{"PalettePosition"};
