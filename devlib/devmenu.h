// The menus the device library fills are ui::Menu (the platform's in the product, a recorder
// in the tests); here is how tall a column of them may grow.
#pragma once
#include "ui/menu.h"

// Rows per column of a category popup: the screen height over the check-mark height plus 5,
// never below 1.
int ComputeMenuRows(int screenHeight, int checkMarkHeight);
// Items per column for n items: as many columns as R rows need, filled evenly; at least 1.
unsigned ItemsPerColumn(unsigned rows, unsigned n);
// Rows of the screen this run; measured at the first call and kept.
int MenuRowsPerColumn();
// The platform's measurement: screen height and check-mark height.
void MeasureMenuScreen(int *screenHeight, int *checkMarkHeight);
