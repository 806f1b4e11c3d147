#include "document/style_platform.h"

void *ShowStyleWaitCursor() { return nullptr; }

void RestoreStyleCursor(void *) {}
