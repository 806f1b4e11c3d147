// Module and main-window handles of the running program (Windows build).
#pragma once
#include <windows.h>

#include "qv/appctx.h"

// The module instance kept by the entry function; the process module when none was set.
HINSTANCE GetAppInstance();
HINSTANCE GetAppModuleHandle();
void SetAppInstance(HINSTANCE instance);
// The command line the program was started with, as the entry function was given it.
const std::string &GetAppCommandLine();
void SetAppCommandLine(const std::string &commandLine);

// The frame window, or the splash window while there is no frame yet.
HWND GetMainWindowHandle();
void SetMainWindowHandle(HWND window);
