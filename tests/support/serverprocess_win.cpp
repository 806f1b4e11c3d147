#include "tests/support/serverprocess_win.h"

#include "qv/rif.h"
#include "tests/support/wait_win.h"

std::string BinDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of('\\') + 1);
}

// The server window a side has registered, or null.
HWND RegisteredServer(uint8_t side) {
    QvRpcShMem shm;
    HWND w = static_cast<HWND>(LongToHandle(static_cast<LONG>(shm.GetServer(side, nullptr))));
    return IsWindow(w) ? w : nullptr;
}

HANDLE RegisteredServerProcess(uint8_t side) {
    HWND w = RegisteredServer(side);
    DWORD pid = 0;
    if (!w || !GetWindowThreadProcessId(w, &pid))
        return nullptr;
    return OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
}

void EndRegisteredServer(uint8_t side) {
    if (HANDLE h = RegisteredServerProcess(side)) {
        PostMessageA(RegisteredServer(side), WM_CLOSE, 0, 0);
        // A kill is done only once the process has ended: until then it holds the server's
        // mutex, and a server started meanwhile ends at once as a second one.
        if (WaitForSingleObject(h, 10000) != WAIT_OBJECT_0 && TerminateProcess(h, 9))
            WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
}

bool StartUnownedServer(const std::string &args) {
    std::string cmd = "\"" + BinDir() + "qvdpu.exe\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return WaitUntil([] { return RegisteredServer(0) != nullptr; }, 15000);
}
