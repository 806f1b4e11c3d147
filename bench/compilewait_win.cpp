// The console during a compile's busy time: the sample mixer compiled against the stand-in
// with the compile's busy time at 500 ms and the other busy times at 0, in the compile status
// box as the console shows it, so that nearly all of a compile is the wait for the engine. It
// prints the console's CPU share of a core over the compile beside its floor, the same box
// open for as long with nobody asking the engine, and the same compile against a stand-in
// that is never busy, which has all the steps but no wait. Between the lines "qvmark begin PHASE" and
// "qvmark end PHASE" it does only that phase, so a trace of its writes (bench/compile.sh)
// counts each phase's requests to the wineserver. Not a test: it prints, it does not judge.
//   bench_compilewait [rounds, default 5]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "cinema/cfgcine.h"
#include "document/config.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/compinfo_win.h"
#include "engine/dpulink.h"
#include "foundation/shellhooks.h"
#include "qv/profile.h"
#include "qv/rif.h"
#include "samples/sampleviews.h"
#include "tests/support/nullconfigshell.h"

namespace {

using Clock = std::chrono::steady_clock;

HANDLE g_server = nullptr;

double CpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME &t) {
        return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// Written straight to the standard output, so that a trace of the writes sees where each
// phase begins and ends.
void Mark(const char *what, const char *phase) {
    std::fflush(stdout);
    char line[64];
    int n = std::snprintf(line, sizeof line, "qvmark %s %s\n", what, phase);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
}

struct Figure {
    double wallMs, cpuMs;
};

void StopServer() {
    TerminateProcess(g_server, 0);
    WaitForSingleObject(g_server, 5000);
    CloseHandle(g_server);
    g_server = nullptr;
}

Figure Compile(QvConfig &config, bool *ok, const char *phase) {
    Mark("begin", phase);
    const double cpu0 = CpuMs();
    const Clock::time_point start = Clock::now();
    {
        CompileInfoBox info(&config, config.Engine().linkA, "Compiling Configuration", nullptr);
        *ok = RunCompileSteps(config, info);
    }
    Figure f{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMs() - cpu0};
    Mark("end", phase);
    return f;
}

// The same box open for `ms` while the thread only answers its messages.
Figure BoxAlone(QvConfig &config, double ms) {
    Mark("begin", "box");
    const double cpu0 = CpuMs();
    const Clock::time_point start = Clock::now();
    {
        CompileInfoBox info(&config, config.Engine().linkA, "Compiling Configuration", nullptr);
        const Clock::time_point end = start + std::chrono::milliseconds(static_cast<long long>(ms));
        for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left + 1), QS_ALLINPUT);
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
    Figure f{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMs() - cpu0};
    Mark("end", "box");
    return f;
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    NullConfigShell shell;
    StartSampleClasses();
    SetConfigShell(&shell);
    SetConfigEngine(&GetDpuConfigEngine());
    SetConfigCinema(&GetCinemaConfigHooks());  // this program's name is no edition's: the cinema title
    SetPrivilegeTest([](uint32_t) { return true; });  // an administrator compiles
    // A box the compile would raise is answered at once rather than waited on.
    SetMessageBoxHandler([](void *, const char *text, const char *, unsigned) {
        std::fprintf(stderr, "box: %s\n", text);
        return 2;
    });
    if (RegisteredServer()) {
        std::fprintf(stderr, "a server is already running: its busy times are not this bench's\n");
        return 1;
    }
    if (!StartStandIn(500, &g_server)) {
        std::fprintf(stderr, "qvdpu.exe did not start\n");
        return 1;
    }
    OpenDpuLinksFrom("/loc1");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "qvbench_compilewait.qvw";
    int status = 0;
    if (!SaveViewFile(path, BuildMixerView().get())) {
        std::fprintf(stderr, "the view could not be saved\n");
        return 1;
    }
    {
        auto config = std::make_unique<QvConfig>(path);
        if (!config->Open()) {
            std::fprintf(stderr, "the view could not be opened\n");
            return 1;
        }
        std::vector<double> wall, cpu, boxCpu;
        for (int r = 0; r < rounds && status == 0; ++r) {
            bool ok = false;
            Figure c = Compile(*config, &ok, "compile");
            if (!ok) {
                std::fprintf(stderr, "the compile failed\n");
                status = 1;
                break;
            }
            Figure b = BoxAlone(*config, c.wallMs);
            wall.push_back(c.wallMs);
            cpu.push_back(100.0 * c.cpuMs / c.wallMs);
            boxCpu.push_back(100.0 * b.cpuMs / b.wallMs);
        }
        // The same steps without the wait: a stand-in that is never busy is asked once.
        config.reset();
        CloseDpuLinks();
        StopServer();
        std::vector<double> quickWall;
        if (status == 0 && StartStandIn(0, &g_server)) {
            OpenDpuLinksFrom("/loc1");
            config = std::make_unique<QvConfig>(path);
            status = config->Open() ? 0 : 1;
            for (int r = 0; r < rounds && status == 0; ++r) {
                bool ok = false;
                quickWall.push_back(Compile(*config, &ok, "nowait").wallMs);
                status = ok ? 0 : 1;
            }
        } else {
            status = 1;
        }
        if (status == 0)
            std::printf("compile of the mixer (500 ms busy), median of %d: %.0f ms, CPU %.1f %% of a core | box "
                        "alone %.1f %%   (goal: at most 10 %%); without the busy time %.0f ms\n",
                        rounds, Median(wall), Median(cpu), Median(boxCpu), Median(quickWall));
    }
    DeleteFileA(path.c_str());
    CloseDpuLinks();
    // The stand-in goes with the bench, so that the next run starts its own with these times.
    if (g_server)
        StopServer();
    SetConfigEngine(nullptr);
    SetConfigShell(nullptr);
    StopSampleClasses();
    return status;
}
