// A DSP server program (the stand-in, or a test server) started in a process of its own, and
// the server windows registered in the shared server register.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/wait_win.h"

// The directory of the running test program, with its trailing backslash.
std::string BinDir();

// The server window a side has registered, or null.
HWND RegisteredServer(uint8_t side);
// The process behind a side's registered server window, opened to wait on, end or ask about it;
// null when none is registered.
HANDLE RegisteredServerProcess(uint8_t side = 0);
// Asks a side's registered server, whoever started it, to close, and ends it after 10 s.
void EndRegisteredServer(uint8_t side = 0);
// Starts the stand-in with `args` as the console starts it, owned by no one, and waits (30 s at
// most) for it to register.
bool StartUnownedServer(const std::string &args = "");
// What a started server that has not registered is doing, for the failure's message: ended
// (with its code), without its window yet, in its message loop or not, and what the register
// holds for its side instead.
std::string ServerStartSeen(HANDLE process, DWORD pid, uint8_t side);
// How long a test waits for a started server to register: a start under a loaded machine
// takes seconds.
constexpr int kServerStartMs = 30000;

class ServerProcess {
public:
    ServerProcess(const char *exe, const std::string &args, uint8_t side = 0) : side_(side) {
        std::string cmd = "\"" + BinDir() + exe + "\" " + args;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            pi_ = {};
    }
    ~ServerProcess() {
        if (!pi_.hProcess)
            return;
        if (Wait(0) == STILL_ACTIVE)
            Close();
        // Ended before the next server starts: until then it holds the server's mutex.
        if (Wait(10000) == STILL_ACTIVE && TerminateProcess(pi_.hProcess, 9))
            Wait(10000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    // Waits until this process's window is in the register; null when it ended first or did
    // not within `ms`, and then what it was doing is written to stderr.
    HWND WaitRegistered(int ms = kServerStartMs) {
        HWND w = nullptr;
        WaitUntil(
            [&] {
                w = RegisteredServer(side_);
                DWORD pid = 0;
                if (w && GetWindowThreadProcessId(w, &pid) && pid == pi_.dwProcessId)
                    return true;
                w = nullptr;
                return Wait(0) != STILL_ACTIVE;
            },
            ms);
        if (!w)
            std::fprintf(stderr, "the server did not register within %d ms: %s\n", ms,
                         ServerStartSeen(pi_.hProcess, pi_.dwProcessId, side_).c_str());
        return w;
    }
    void Close() {
        if (HWND w = RegisteredServer(side_))
            PostMessageA(w, WM_CLOSE, 0, 0);
    }
    DWORD Wait(int ms) {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi_.hProcess, &code);
        return code;
    }
    bool ok() const { return pi_.hProcess != nullptr; }

private:
    PROCESS_INFORMATION pi_{};
    uint8_t side_;
};

