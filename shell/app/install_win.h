// The program's installation: every seam set, in one list (install_win.cpp).
#pragma once

// Run once at start-up, before the application object; tests of the whole frame run it too.
void InstallShell();
