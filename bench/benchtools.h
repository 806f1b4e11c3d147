// What the self-timing benches share: the median of their rounds and, on Windows, the stand-in
// server started beside them and the window it registered.
#pragma once
#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "qv/profile.h"
#include "qv/rif.h"
#endif

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

#ifdef _WIN32
// The window of the server registered on side 0, or null while none is up.
inline HWND RegisteredServer() {
    QvRpcShMem shm;
    HWND w = static_cast<HWND>(LongToHandle(static_cast<LONG>(shm.GetServer(0, nullptr))));
    return IsWindow(w) ? w : nullptr;
}

// Starts the stand-in beside the bench, its compile busy for `compileMs` and nothing else busy,
// and waits up to 15 s for it to register. `process`, when given, receives its handle.
inline bool StartStandIn(int compileMs, HANDLE *process = nullptr) {
    std::string cmd = "\"" + GetModuleDirectory() + "qvdpu.exe\" -busy=compile:" + std::to_string(compileMs) +
                      " -busy=decompile:0 -busy=start:0";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    if (process)
        *process = pi.hProcess;
    else
        CloseHandle(pi.hProcess);
    for (int i = 0; i < 750 && !RegisteredServer(); ++i)
        Sleep(20);
    return RegisteredServer() != nullptr;
}
#endif
