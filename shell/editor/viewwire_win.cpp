/*
 * Asks Windows for the right mouse button's state during wiring.
 */
#include <windows.h>

#include "shell/editor/viewwire.h"

// The high bit means held, hence the sign test.
bool IsRightButtonDown() { return GetKeyState(VK_RBUTTON) < 0; }
