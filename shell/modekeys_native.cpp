// Without windows no key or button is held.
#include "shell/modekeys.h"

bool PlatformShiftOrRightButtonDown() { return false; }
