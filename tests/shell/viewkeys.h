// The keys a view window translates, in their table's order: on Windows read back from the
// accelerator table the window is given, natively the table that one is made from.
#pragma once
#include <vector>

#include "foundation/cmdkeys.h"

std::vector<CommandKey> ViewWindowKeys(Edition edition);
