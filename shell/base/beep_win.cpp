#include <windows.h>

#include "shell/base/beep.h"

namespace {
int g_beeps = 0;
}

void ShellBeep(uint32_t type) {
    ++g_beeps;
    MessageBeep(type);
}

int BeepCountForTest() { return g_beeps; }
