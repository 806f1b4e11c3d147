// The shell's beeps, heard by the tests: a count of every ShellBeep since the program started.
#pragma once

int BeepCountForTest();
