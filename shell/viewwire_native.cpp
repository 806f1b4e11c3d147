// Without windows no mouse button is held.
#include "shell/viewwire.h"

bool IsRightButtonDown() { return false; }
