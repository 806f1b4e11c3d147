// Without windows no mouse button is held.
#include "shell/editor/viewwire.h"

bool IsRightButtonDown() { return false; }
