// desktophold.exe: keeps the desktop of a Wine session in use from the session's start to its end.
// Wine starts the desktop's own process in the first program that needs a window, and ends it
// a moment after the last program using the desktop has gone. Started again by a test program,
// it keeps that program's output pipes open, and ctest waits on them until its time-out. Held
// open from the start by this program, whose output goes nowhere, it is started once, here.
// It says "desktop" on its output once the desktop is up, and runs until the session ends.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = "QvDesktopHold";
    if (!RegisterClassA(&wc))
        return 1;
    // A message-only window: no test that looks at the screen's windows meets it.
    if (!GetDesktopWindow() ||
        !CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr))
        return 1;
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "desktop\n", 8, &written, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
