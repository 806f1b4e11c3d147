// The device library's settings: each key once, with its type and default. Hiding a library is
// a key per library (HideLibraryKey).
#pragma once
#include "foundation/settings.h"

// Ask before the device menu is built again after the library changed.
inline constexpr BoolSetting kQueryMenuRefresh{"QueryMenuRefresh", false};
