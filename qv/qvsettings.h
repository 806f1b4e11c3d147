// The support library's settings: each key once, with its type and default.
#pragma once
#include "qv/profile.h"

// The server links' debug flag, read once.
inline constexpr SharedBoolSetting kQvdpuDebug{"QVDPU", "debug", true};
// Where the programs a view starts are looked for first.
inline constexpr DirectorySetting kExePath{"exepath", ""};
