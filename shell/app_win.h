// The application object: start-up, the message loop and termination.
#pragma once
#include <windows.h>

// Runs the application until its main window closes; returns the loop's exit value.
int RunApplication(HINSTANCE instance, int show);
