// What tests may reach into here; the console itself never calls these.
#pragma once

// The File-menu switches read again on their next use.
void ResetMenuSwitchesForTest();
