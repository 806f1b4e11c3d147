// What a change of the current user asks of the frame: its bars rebuilt for the new user's
// privileges, keeping the kind shown; nothing happens before the frame exists. Defined with the
// bars (shell/frame/menubar_win.cpp); the native build has none, and its tests count the
// rebuilds (tests/support/shell/menubars_native.h).
#pragma once

void RebuildMenuBars();
