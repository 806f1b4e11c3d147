// The view windows' accelerators: the resource tables, which hold the keys of the commands
// (cmdkeys.h) entry for entry, in order.
#pragma once
#include <windows.h>

#include "foundation/cmdkeys.h"

// The edition's resource table, QVCINEMAACCELERATORS for EditionCinema, else QVWINDOWACCELERATORS;
// loaded on first use and kept for the process: a caller never destroys it.
HACCEL GetViewAccelerators(Edition edition);
