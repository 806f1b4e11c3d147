#include "shell/base/beep.h"

namespace {
int g_beeps = 0;
}

void ShellBeep(uint32_t) { ++g_beeps; }
int BeepCountForTest() { return g_beeps; }
