/*
 * Starts programs through WinExec and dispatches window messages for code that waits. The pump
 * functions share DispatchOne, which handles at most one message a call and turns the quit message
 * into an exc_WinQuit exception.
 */
#include <windows.h>

#include "qv/busy.h"
#include "qv/msgbox_win.h"
#include "qv/profile.h"
#include "qv/qvsettings.h"
#include "qv/strtools.h"
#include "qv/winfuncs.h"

bool RunProgram(const std::string &command) {
    char dir[MAX_PATH] = "";
    Read(kExePath, dir, sizeof dir);
    std::string line = BuildRunCommand(dir, command);
    UINT result = WinExec(line.c_str(), SW_SHOWNORMAL);
    // 16 was the old "already running" answer of a single-instance program: not a failure.
    if (result < 32 && result != 16) {
        ShowTextBox(RunFailureText(line, result), nullptr, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

namespace {

bool DispatchOne(bool wait) {
    if (InSendMessage())
        QvAssertionFailed("!InSendMessage()", "winfuncs", __LINE__);
    MSG msg;
    if (wait) {
        // GetMessageA gives 0 for the quit message and -1 for an error; both end the wait.
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            throw exc_WinQuit{};
    } else {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return false;
        // PeekMessageA returns the quit message like any other, so it has to be recognised here.
        if (msg.message == WM_QUIT)
            throw exc_WinQuit{};
    }
    // Whatever this dispatches arrives inside the operation that waits.
    BusyScope busy;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

}  // namespace

bool PeekAndDispatchMessage() { return DispatchOne(false); }

void PumpPendingMessage() { PeekAndDispatchMessage(); }

bool WaitAndDispatchMessage() { return DispatchOne(true); }
