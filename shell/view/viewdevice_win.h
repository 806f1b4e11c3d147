// The view window's way to the device library's item enablers, which rewrite their items'
// texts and ticks as they grey them (the items' commands are in shell/commands/devitems.h).
#pragma once
#include <windows.h>

#include "shell/commands/devitems.h"

void EnableDeviceMenuItem(HMENU menu, int id, bool designer);
