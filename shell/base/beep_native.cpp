// No speaker natively: a beep is only a sound, and the native tests that press refused keys
// need it silent; they hear it through the listener.
#include "shell/base/beep.h"

void PlatformBeep(uint32_t) {}
