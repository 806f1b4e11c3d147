/*
 * SetCursor returns the cursor it replaced, which the restore puts back.
 */
#include <windows.h>

#include "document/style_platform.h"

void *ShowStyleWaitCursor() { return SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void RestoreStyleCursor(void *previous) { SetCursor(static_cast<HCURSOR>(previous)); }
