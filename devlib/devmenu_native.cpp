#include "devlib/devmenu.h"

// No screen natively: a 768-pixel screen with 15-pixel check marks.
void MeasureMenuScreen(int *screenHeight, int *checkMarkHeight) {
    *screenHeight = 768;
    *checkMarkHeight = 15;
}
