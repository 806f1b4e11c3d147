#include "tests/support/serverprocess_win.h"

#include "qv/rif.h"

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

