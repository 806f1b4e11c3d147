// The modules below the shell, joined to it.
#pragma once

#include "engine/cfgcomp.h"
#include "shell/frame/menu.h"

// The compile's beeps and terminal reads are the platform's; its status box closes by itself
// during the start-up chain.
CompileUi &GetShellCompileUi();

// The Device and object-class popups of the bars come from the device library.
MenuHandle BuildDeviceSubmenu(MenuSink &sink, const MenuContext &context, int viewFlag);
MenuHandle BuildObjectSubmenu(MenuSink &sink, const MenuContext &context, int viewFlag);
