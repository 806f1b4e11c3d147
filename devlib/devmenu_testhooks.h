// What tests may reach into here; the console itself never calls these.
#pragma once

// Replaces the kept rows per column (0 measures again at the next call).
void SetMenuRowsForTest(int rows);
