/*
 * Finds, starts and ends server processes by way of the window handle each side keeps in the
 * shared register. A handle there can outlive its window, so RegisteredServer checks it before the
 * other functions use it, and the process is reached from the window's owner. Starting means
 * launching the program and polling the register; when that takes too long, ServerStartSeen
 * describes the process and the register for the message.
 */
#include "tests/support/serverprocess_win.h"

#include <cstdio>

#include "qv/rif.h"
#include "tests/support/wait_win.h"

std::string BinDir() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    // "C:\b\bin\t.exe" gives "C:\b\bin\", so a file name can be appended as it is.
    return p.substr(0, p.find_last_of('\\') + 1);
}

// The server window a side has registered, or null.
HWND RegisteredServer(uint8_t side) {
    QvRpcShMem shm;
    // The register holds 32 bits; LongToHandle widens them with their sign to the size of a
    // handle.
    HWND w = static_cast<HWND>(LongToHandle(static_cast<LONG>(shm.GetServer(side, nullptr))));
    return IsWindow(w) ? w : nullptr;
}

// The caller closes the handle. Null also comes back when the window goes away in between or the
// process cannot be opened.
HANDLE RegisteredServerProcess(uint8_t side) {
    HWND w = RegisteredServer(side);
    DWORD pid = 0;
    if (!w || !GetWindowThreadProcessId(w, &pid))
        return nullptr;
    return OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
}

void EndRegisteredServer(uint8_t side) {
    // The process is opened before the close is posted: once the window is gone, the register no
    // longer leads to it, but the handle can still be waited on.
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
    // The quotes keep a directory with spaces in one piece. CreateProcess wants a command line it
    // may write to, hence the local string.
    std::string cmd = "\"" + BinDir() + "qvdpu.exe\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    // The process handle stays open past this wait, because the failure message asks it whether
    // the process has ended.
    bool registered = WaitUntil([] { return RegisteredServer(0) != nullptr; }, kServerStartMs);
    if (!registered)
        std::fprintf(stderr, "the server did not register within %d ms: %s\n", kServerStartMs,
                     ServerStartSeen(pi.hProcess, pi.dwProcessId, 0).c_str());
    CloseHandle(pi.hProcess);
    return registered;
}

namespace {

struct WindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindServerWindow(HWND w, LPARAM lp) {
    auto *search = reinterpret_cast<WindowSearch *>(lp);
    DWORD pid = 0;
    char cls[64] = "";
    GetWindowThreadProcessId(w, &pid);
    GetClassNameA(w, cls, sizeof cls);
    // Both have to match: the process may own other top-level windows, and another process may
    // have a window of this class. FALSE then stops the enumeration.
    if (pid == search->pid && lstrcmpiA(cls, "DPUmainWindow") == 0) {
        search->found = w;
        return FALSE;
    }
    return TRUE;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(v));
    return text;
}

}  // namespace

std::string ServerStartSeen(HANDLE process, DWORD pid, uint8_t side) {
    std::string seen = "process " + std::to_string(pid);
    DWORD code = STILL_ACTIVE;
    // Whether it has ended is told by the wait, not by the code, since a process may itself exit
    // with the value of STILL_ACTIVE.
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code))
        seen += " ended with exit code " + std::to_string(code);
    else {
        WindowSearch search{pid, nullptr};
        EnumWindows(FindServerWindow, reinterpret_cast<LPARAM>(&search));
        // The window is searched for by process, not through the register, so a server that made
        // its window but has not registered it is told apart from one that has none.
        if (!search.found)
            seen += " runs and has made no server window";
        else
            seen += " runs with its window " + Hex(static_cast<uint32_t>(HandleToLong(search.found))) +
                    (WaitAnswered(search.found, 2000) ? ", in its message loop" : ", which does not answer");
    }
    QvRpcShMem shm;
    // Read raw, not through RegisteredServer, which would turn a dead window into null; here the
    // stale value is worth reporting. Zero is printed as 0x0 with nothing after it.
    uint32_t value = shm.GetServer(side, nullptr);
    HWND w = static_cast<HWND>(LongToHandle(static_cast<LONG>(value)));
    DWORD owner = 0;
    seen += "; the register's side " + std::to_string(side) + " holds " + Hex(value);
    if (value && !IsWindow(w))
        seen += ", a window that is gone";
    else if (value && GetWindowThreadProcessId(w, &owner))
        seen += ", the window of process " + std::to_string(owner);
    return seen;
}
