// Without windows no key or button is held.
#include "shell/editor/modekeys.h"

bool PlatformShiftOrRightButtonDown() { return false; }
