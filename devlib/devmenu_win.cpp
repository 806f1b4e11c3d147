/*
 * Takes the screen and check-mark heights in pixels from Win32.
 */
#include <windows.h>

#include "devlib/devmenu.h"

void MeasureMenuScreen(int *screenHeight, int *checkMarkHeight) {
    *screenHeight = GetSystemMetrics(SM_CYSCREEN);
    *checkMarkHeight = HIWORD(GetMenuCheckMarkDimensions());
}
