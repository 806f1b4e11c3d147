// Window positions stored under a key of the console's section, as the windows hold them.
#pragma once
#include <windows.h>

#include "foundation/settings.h"
#include "ui/window_win.h"

// The position and size a window is created at; kept unless all four numbers are stored.
void ReadWindowPosition(const PositionSetting &setting, ui::CreateArgs &attr);
// A window's rectangle, stored as its position and size.
void WriteWindowPosition(const PositionSetting &setting, const RECT &r);
