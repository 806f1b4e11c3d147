// The walk's dialogs filled in before they are answered, as a user fills them: texts typed
// into the fields (a plausible value, an invalid one, nothing, far too much), checkboxes
// clicked, another entry chosen in the lists.
#pragma once
#include <windows.h>

#include <random>

#include "tests/walk/walk.h"

// Fills in the dialog; false when it has nothing to fill (a message box, a progress box) or is
// one the walk's own accounts depend on (Log On, the users, passwords and privileges).
bool FillDialog(HWND box, std::mt19937 &random, WalkLog &log);
