// Program entry and the exported entry points of the DSP server's log interface.
#include <windows.h>

#include <cstdint>

#include "shell/app/app_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    return RunOrvel(instance, previous, commandLine, show);
}

// The server's log interface; the console keeps no server log, so each call is accepted and
// does nothing.
extern "C" {
__declspec(dllexport) int srvlog_connect(unsigned char, HWND, uint32_t *) { return 1; }
__declspec(dllexport) int srvlog_disconnect(unsigned char, HWND, uint32_t *) { return 1; }
__declspec(dllexport) int srvlog_getserver(unsigned char, uint32_t *) { return 0; }
}
