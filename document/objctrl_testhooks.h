// What tests may reach into here; the console itself never calls these.
#pragma once

// The repeat delay and period are read again on the next press that starts a repeat.
void ResetRepeatSettingsForTest();
