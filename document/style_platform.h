// The hourglass while the style table is built (nothing in the native build).
#pragma once

// Returns what to put back.
void *ShowStyleWaitCursor();
void RestoreStyleCursor(void *previous);
