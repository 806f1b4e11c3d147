/*
 * Answers the fine-speed and axis-lock question from the installed test function, or from the
 * platform while none is set.
 */
#include "shell/editor/modekeys.h"

bool PlatformShiftOrRightButtonDown();

namespace {
KeyStateTest g_test = nullptr;
}

bool IsShiftOrRightButtonDown() { return g_test ? g_test() : PlatformShiftOrRightButtonDown(); }

void SetShiftOrRightButtonTest(KeyStateTest test) { g_test = test; }
