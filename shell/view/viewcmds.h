// The view window's commands that are the view room's own: the placement commands of a
// block's window, the zoom rows, the system menu's Move and Size and the focus to the next
// window (declared with the other handlers in shell/commands/cmdhandlers.h). The window ones
// are in viewcmds_win.cpp.
#pragma once
#include "shell/commands/cmdhandlers.h"
