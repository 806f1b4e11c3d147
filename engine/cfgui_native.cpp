#include "engine/cfgdpu.h"
#include "qv/precond.h"

// Natively there is no platform to show a box: a caller that reaches one without a test's
// answers is at fault.
EngineUi &PlatformEngineUi() { QvPreconditionFailed("the engine layer's boxes (none natively)", __FILE__, __LINE__); }
