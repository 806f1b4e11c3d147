/*
 * Tells from GetKeyState's sign bit whether the right button is down.
 */
#include <windows.h>

#include "shell/viewwire.h"

bool IsRightButtonDown() { return GetKeyState(VK_RBUTTON) < 0; }
