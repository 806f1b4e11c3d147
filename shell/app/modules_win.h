// The modules below the shell, joined to it.
#pragma once

#include "engine/cfgcomp.h"

// The compile's beeps and terminal reads are the platform's; its status box closes by itself
// during the start-up chain.
CompileUi &GetShellCompileUi();
