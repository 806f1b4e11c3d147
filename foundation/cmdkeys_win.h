// The view windows' accelerators, made from the keys of the commands (cmdkeys.h).
#pragma once
#include <windows.h>

#include "foundation/cmdkeys.h"

// The edition's table (GetCommandKeys), made on first use and kept for the process, as a
// loaded resource would be: a caller never destroys it.
HACCEL GetViewAccelerators(Edition edition);
