// Loads and saves a generated view of 10,000 objects of the real classes and sets both times against reading and
// writing the same file's bytes in one piece. Not a test: it prints, it does not judge.
//   bench_viewfile [objects] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchview.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "samples/sampleviews.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median of `rounds` runs, in milliseconds.
double Median(int rounds, const std::function<void()> &run) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

bool WriteAll(const std::string &path, const std::vector<char> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
    int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    StartSampleClasses();

    std::string path = "bench_viewfile.qvw", copy = "bench_viewfile_copy.qvw";
    std::unique_ptr<QvView> view = GenerateBenchView(count);
    bool ok = true;
    double save = Median(rounds, [&] { ok = SaveViewFile(path, view.get()) && ok; });
    double load = Median(rounds, [&] { ok = LoadViewFile(path, false) != nullptr && ok; });
    std::vector<char> bytes;
    double read = Median(rounds, [&] { bytes = ReadFileBytes(path); });
    double write = Median(rounds, [&] { ok = WriteAll(copy, bytes) && ok; });
    for (const std::string &p : {path, copy, std::string("bench_viewfile.BAK")})
        std::remove(p.c_str());
    if (!ok || bytes.empty()) {
        std::fprintf(stderr, "bench_viewfile: a load or save failed\n");
        StopSampleClasses();
        return 1;
    }
    std::printf("view of %d objects, %zu bytes, median of %d rounds\n", count, bytes.size(), rounds);
    std::printf("save %8.2f ms   raw write %8.3f ms   ratio %7.1f\n", save, write, save / std::max(write, 1e-6));
    std::printf("load %8.2f ms   raw read  %8.3f ms   ratio %7.1f\n", load, read, load / std::max(read, 1e-6));
    StopSampleClasses();
    return 0;
}
