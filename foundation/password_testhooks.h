// What tests may reach into here; the console itself never calls these.
#pragma once

// The scramble seed read again on its next use.
void ResetScrambleSeedForTest();
