// Compiles generated views of 10, 100 and 1,000 algorithms (a chain, each wired to the next)
// against the stand-in server in a process of its own, and prints how the time grows with the
// number of algorithms. The server's own busy times are set to 0, so what is measured is the
// console's work and the calls. Not a test: it prints, it does not judge.
//   bench_compile [rounds, default 5]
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
#include "document/objalg.h"
#include "document/objwire.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "engine/compinfo.h"
#include "engine/dpulink.h"
#include "qv/profile.h"
#include "qv/rif.h"
#include "samples/sampleviews.h"
#include "tests/support/nullconfigshell.h"

namespace {

using Clock = std::chrono::steady_clock;

// Algorithm i (from 1) takes one input from algorithm i - 1 and gives one output.
std::unique_ptr<QvView> ChainView(int count) {
    auto view = std::make_unique<QvView>();
    view->SetTitle("chain");
    uint32_t nodes = 0, previousOut = 0;
    for (int i = 1; i <= count; ++i) {
        auto alg = std::make_unique<QvAlgorithmObject>();
        alg->SetPosition(20 + (i % 40) * 90, 20 + (i / 40) * 60);
        alg->SetSize(72, 36);
        alg->SetAlgId(static_cast<uint32_t>(i));
        alg->SetAlgorithmString(i == 1 ? "INPUT 1" : "GAIN 1");
        alg->SetNodeCount(QvParentWithNodesObject::Left, i == 1 ? 0 : 1);
        alg->SetNodeCount(QvParentWithNodesObject::Right, 1);
        alg->RectifyNodes();
        for (int side : {QvParentWithNodesObject::Left, QvParentWithNodesObject::Right})
            for (const auto &n : alg->GetNodes(side))
                n->SetNodeId(++nodes);
        alg->PlaceNodes();
        uint32_t in = i == 1 ? 0 : alg->GetNodes(QvParentWithNodesObject::Left)[0]->GetNodeId();
        uint32_t out = alg->GetNodes(QvParentWithNodesObject::Right)[0]->GetNodeId();
        view->AppendObject(std::move(alg));
        if (previousOut)
            view->AppendObject(std::make_unique<QvWireObject>(previousOut, in));
        previousOut = out;
    }
    return view;
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    NullConfigShell shell;
    StartSampleClasses();
    SetConfigShell(&shell);
    SetConfigEngine(&GetDpuConfigEngine());
    SetConfigCinema(&GetCinemaConfigHooks());  // this program's name is no edition's: the cinema title
    if (!RegisteredServer() && !StartStandIn(0)) {
        std::fprintf(stderr, "qvdpu.exe did not start\n");
        return 1;
    }
    OpenDpuLinksFrom("/loc1");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::printf("%10s %12s %14s %10s\n", "algorithms", "compile ms", "ms/algorithm", "growth");
    double previous = 0;
    int previousCount = 0;
    int status = 0;
    for (int count : {10, 100, 1000}) {
        std::string path = std::string(temp) + "qvbench_chain" + std::to_string(count) + ".qvw";
        if (!SaveViewFile(path, ChainView(count).get())) {
            status = 1;
            break;
        }
        auto config = std::make_unique<QvConfig>(path);
        if (!config->Open()) {
            status = 1;
            break;
        }
        std::vector<double> ms;
        for (int r = 0; r < rounds; ++r) {
            CompileInfo info(config.get(), config->Engine().linkA);
            Clock::time_point start = Clock::now();
            bool ok = RunCompileSteps(*config, info);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!ok) {
                std::fprintf(stderr, "the compile of %d algorithms failed\n", count);
                status = 1;
            }
        }
        std::sort(ms.begin(), ms.end());
        double median = ms[ms.size() / 2];
        if (previous > 0)
            std::printf("%10d %12.1f %14.3f %7.1fx for %dx\n", count, median, median / count, median / previous,
                        count / previousCount);
        else
            std::printf("%10d %12.1f %14.3f %10s\n", count, median, median / count, "-");
        previous = median;
        previousCount = count;
        config.reset();
        DeleteFileA(path.c_str());
    }
    CloseDpuLinks();
    SetConfigEngine(nullptr);
    SetConfigShell(nullptr);
    StopSampleClasses();
    return status;
}
