// Calls per second over the shared-memory link, against a bare loop of the same window message
// with the same copies through the port block. The two loops take turns in short runs, over
// several rounds, and the median of the rounds' ratios is the result, so one noisy round does
// not decide it. The server is the test server (rpctestserver.exe beside this program), which
// answers both.
//   bench_rpcshmem [seconds per loop and round, default 1] [rounds, default 7]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "qv/profile.h"
#include "qv/profile_platform.h"
#include "qv/rif.h"
#include "qv/rpcdpu.h"

namespace {

constexpr uint32_t kLoc1 = 11;
constexpr UINT kBareMessage = kRpcMessage + 1;
using Clock = std::chrono::steady_clock;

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

struct Rates {
    double first, second;  // per second
};

// Runs the two loops in turns of 100 for about `seconds` each, so both meet the same load of
// the machine, and gives each loop's rate.
template <typename F, typename G>
Rates InTurns(double seconds, F &&first, G &&second) {
    std::chrono::duration<double> a{}, b{};
    long n = 0;
    while ((a + b).count() < 2 * seconds) {
        auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i)
            first();
        auto t1 = Clock::now();
        for (int i = 0; i < 100; ++i)
            second();
        b += Clock::now() - t1;
        a += t1 - t0;
        n += 100;
    }
    return {n / a.count(), n / b.count()};
}

}  // namespace

int main(int argc, char **argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (seconds <= 0)
        seconds = 1.0;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    if (rounds < 1)
        rounds = 7;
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
            // The same message, sent the way the link sends it, and the same copies, without the
            // marshalling around them.
            QvRpcShMem shm;
            uint8_t *block = shm.GetPortBlock(kLoc1);
            HWND hwnd = RegisteredServer();
            uint8_t request[10] = {0, RPC_pcg_destroy, 0, 0, 0, 0, 1, 0, 0, 0}, reply[4];
            std::vector<double> ratios;
            for (int round = 0; round < rounds && !err; ++round) {
                Rates r = InTurns(
                    seconds, [&] { client.pcg_destroy(1, &err); },
                    [&] {
                        std::memcpy(block, request, sizeof request);
                        DWORD_PTR result = 0;
                        SendMessageTimeoutA(hwnd, kBareMessage, kLoc1, 0, SMTO_NORMAL, INFINITE,
                                            &result);
                        std::memcpy(reply, block, sizeof reply);
                    });
                double calls = r.first, bare = r.second;
                double ratio = bare > 0 ? calls / bare : 0.0;
                ratios.push_back(ratio);
                std::printf("round %d: calls/s %.0f, bare/s %.0f, ratio %.3f\n", round + 1, calls,
                            bare, ratio);
            }
            if (err) {
                std::fprintf(stderr, "calls failed with error %u\n", err);
            } else {
                std::sort(ratios.begin(), ratios.end());
                size_t n = ratios.size();
                double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
                std::printf("median ratio (calls/bare) over %zu rounds: %.3f\n", n, median);
                rc = 0;
            }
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
