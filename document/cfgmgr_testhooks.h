// What tests may reach into here; the console itself never calls these.
#pragma once

// A fresh start: no configurations, counter 0, no recent files, none remembered.
void ResetConfigManagerForTest();
