/*
 * Hands the type to MessageBeep unchanged; kDefaultBeep is its simple beep.
 */
#include <windows.h>

#include "shell/base/beep.h"

void PlatformBeep(uint32_t type) { MessageBeep(type); }
