// No cursor natively: the wait while styles are read shows nothing.
#include "document/style_platform.h"

void *ShowStyleWaitCursor() { return nullptr; }

void RestoreStyleCursor(void *) {}
