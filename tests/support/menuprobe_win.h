// The console's menus read inside its own process, where this Wine keeps them (it answers no
// other process's menu calls), by the probe tests/walk builds (walkmenuprobe.dll). Its answer
// is one line per entry: depth, P/I/S, id, flags, the rectangle on the screen and the text.
#pragma once
#include <windows.h>

#include <string>

// Loads the probe into the process; false with `why` set when it is not there or does not answer.
bool LoadMenuProbe(DWORD pid, std::string *why);
// The probe's answer to "bar", "system", "open" or "commands"; empty when it did not answer.
std::string AskMenuProbe(DWORD pid, const char *request);
