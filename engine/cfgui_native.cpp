#include "engine/cfgdpu.h"

// Natively there is no platform to show anything.
EngineUi *NewPlatformEngineUi() { return nullptr; }
