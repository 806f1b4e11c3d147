// The key state the Control- and Edit-mode gestures read at every step: Shift or the right
// mouse button held means fine speed for a control and the axis lock for a move.
#pragma once

bool IsShiftOrRightButtonDown();

// Tests hold the keys through their own answer; null goes back to the keyboard and mouse.
using KeyStateTest = bool (*)();
void SetShiftOrRightButtonTest(KeyStateTest test);
