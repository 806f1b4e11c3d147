// The keys a view window translates, in their table's order: on Windows read back from the
// accelerator resource the window is given, natively the key table it is held to.
#pragma once
#include <vector>

#include "foundation/cmdkeys.h"

std::vector<CommandKey> ViewWindowKeys(Edition edition);
