// What the self-timing benches share: the median of their rounds and, on Windows, the server
// window the stand-in registered.
#pragma once
#include <algorithm>
#include <vector>

#ifdef _WIN32
#include <windows.h>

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
#endif
