#include "shell/viewtype.h"

// No windows to scroll.
void InstallTypingPlatform() {}
