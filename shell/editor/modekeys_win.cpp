/*
 * Reads Shift and the right button; a negative key state means held.
 */
#include <windows.h>

#include "shell/editor/modekeys.h"

bool PlatformShiftOrRightButtonDown() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_RBUTTON) < 0; }
