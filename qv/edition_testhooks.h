// What tests may reach into here; the console itself never calls these.
#pragma once
#include "qv/edition.h"

// The edition as if decided, or (unknown) to be decided again from the executable's name.
void ResetEditionForTest(Edition edition = EditionUnknown);
