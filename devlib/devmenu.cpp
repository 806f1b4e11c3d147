/*
 * Works out how tall a menu column may be from the screen and check-mark heights, and keeps the
 * measured row count for later calls.
 */
#include "devlib/devmenu.h"
#include "devlib/devmenu_testhooks.h"

namespace {
int g_rows = 0;
}

int ComputeMenuRows(int screenHeight, int checkMarkHeight) {
    int step = checkMarkHeight + 5;
    int rows = step > 0 ? screenHeight / step : screenHeight;
    return rows < 1 ? 1 : rows;
}

unsigned ItemsPerColumn(unsigned rows, unsigned n) {
    if (rows == 0)
        rows = 1;
    // Both divisions round up: 38 rows and 40 items give 2 columns of 20.
    unsigned columns = (rows + n - 1) / rows;
    unsigned per = columns ? (n + columns - 1) / columns : 0;
    return per < 1 ? 1 : per;
}

int MenuRowsPerColumn() {
    // Zero can mean "not measured" because ComputeMenuRows returns at least 1.
    if (g_rows == 0) {
        int screen = 0, check = 0;
        MeasureMenuScreen(&screen, &check);
        g_rows = ComputeMenuRows(screen, check);
    }
    return g_rows;
}

void SetMenuRowsForTest(int rows) { g_rows = rows; }
