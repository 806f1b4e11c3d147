// The walk's keys: one chosen at random and pressed as a user presses it, through the system's
// input queue to the foreground window, mostly with a view in front.
#pragma once
#include <windows.h>

#include <random>

#include "tests/walk/walk.h"
#include "tests/walk/walkmenus.h"

// `view`, the active view or null, is brought in front (a view found instead of the terminal
// most of the time); menus the keys opened are left again.
void PressWalkKey(HWND frame, HWND view, std::mt19937 &random, WalkLog &log, MenuWalker &menus);
