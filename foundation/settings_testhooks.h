// What tests may reach into here; the console itself never calls these.
#pragma once

// DevelopSolvantic and the bitmap and view directories read again on their next use.
void ResetDevelopModeForTest();
void ResetPathsForTest();
