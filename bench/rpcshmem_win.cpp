// Calls per second over the shared-memory link, against a bare loop of the same window message
// with the same copies through the port block, in one run. The server is the test server
// (rpctestserver.exe beside this program), which answers both.
//   bench_rpcshmem [seconds per loop, default 2]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qv/profile.h"
#include "qv/profile_platform.h"
#include "qv/rif.h"
#include "qv/rpcdpu.h"

namespace {

constexpr uint32_t kLoc1 = 11;
constexpr UINT kBareMessage = kRpcMessage + 1;
using Clock = std::chrono::steady_clock;

HWND RegisteredServer() {
    QvRpcShMem shm;
    return static_cast<HWND>(LongToHandle(static_cast<LONG>(shm.GetServer(0, nullptr))));
}

HANDLE StartServer() {
    std::string cmd = "\"" + GetModuleDirectory() + "rpctestserver.exe\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    for (int i = 0; i < 200 && !IsWindow(RegisteredServer()); ++i)
        Sleep(50);
    return pi.hProcess;
}

template <typename F>
double PerSecond(double seconds, F &&once) {
    long n = 0;
    auto start = Clock::now();
    auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        for (int i = 0; i < 100; ++i)
            once();
        n += 100;
    }
    return n / std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    if (seconds <= 0)
        seconds = 2.0;
    std::string prefix = "QvRpcBench" + std::to_string(GetCurrentProcessId()) + "_";
    WriteSharedIniString("communications", "ShMemName", prefix.c_str());
    HANDLE server = StartServer();
    int rc = 1;
    if (!server || !IsWindow(RegisteredServer())) {
        std::fprintf(stderr, "the test server did not start\n");
    } else {
        try {
            QvdpuRIFCS client(0, kLoc1);
            QV_ERROR err = 0;
            double calls = PerSecond(seconds, [&] { client.pcg_destroy(1, &err); });
            // The same message and copies without the marshalling around them.
            QvRpcShMem shm;
            uint8_t *block = shm.GetPortBlock(kLoc1);
            HWND hwnd = RegisteredServer();
            uint8_t request[10] = {0, RPC_pcg_destroy, 0, 0, 0, 0, 1, 0, 0, 0}, reply[4];
            double bare = PerSecond(seconds, [&] {
                std::memcpy(block, request, sizeof request);
                SendMessageA(hwnd, kBareMessage, kLoc1, 0);
                std::memcpy(reply, block, sizeof reply);
            });
            if (err)
                std::fprintf(stderr, "calls failed with error %u\n", err);
            std::printf("shared-memory calls/s: %.0f\nbare message loop/s:   %.0f\nratio (calls/bare):    %.3f\n",
                        calls, bare, bare > 0 ? calls / bare : 0.0);
            rc = err ? 1 : 0;
        } catch (const Qverror &e) {
            std::fprintf(stderr, "%s\n", e.text.c_str());
        }
    }
    if (server) {
        PostMessageA(RegisteredServer(), WM_CLOSE, 0, 0);
        if (WaitForSingleObject(server, 5000) != WAIT_OBJECT_0)
            TerminateProcess(server, 1);
        CloseHandle(server);
    }
    profile_platform::WriteString(LocateIniFile(), "communications", "ShMemName", nullptr);
    return rc;
}
