// Program entry: the edition check, the out-of-memory handler, then the application.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "qv/appctx_win.h"
#include "qv/edition.h"
#include "shell/app_win.h"

namespace {

// Operator new calls this when an allocation fails and tries again once it returns, so Retry
// simply returns. Any other answer ends the program, including the 0 that MessageBoxA gives when
// it cannot show the box.
void HandleOutOfMemory() {
    MessageBeep(MB_ICONEXCLAMATION);
    int r = MessageBoxA(GetMainWindowHandle(),
                        "This is serious.  Windows is out of memory.  Close some other applications and press "
                        "Retry or press Cancel to terminate application immediately.",
                        GetProductLineName(), MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL);
    if (r != IDRETRY)
        std::exit(0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // Installed before anything else, so allocations made during startup are covered too.
    std::set_new_handler(HandleOutOfMemory);
    if (GetEdition() == EditionUnknown) {
        MessageBoxA(nullptr, "The executable has been corrupted and cannot execute. Please reinstall the software.",
                    "Executable Corrupted", MB_OK | MB_ICONEXCLAMATION);
        return 1;
    }
    SetAppInstance(instance);
    RunApplication(instance, show);
    return 0;
}
