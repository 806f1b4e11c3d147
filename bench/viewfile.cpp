// Loads and saves a generated view of 10,000 objects of the real classes and sets both times against reading and
// writing the same file's bytes in one piece, and the load against the floor of making the same
// objects without a file: a clone of the loaded view. The save is set against two writes of its
// bytes: the raw one, and the one as durable as the save (written, flushed to the disk and moved
// over the file it replaces, as the save does), whose flush is what a loaded disk makes slow.
// A small view (200 objects) is then saved as the console saves it, checked against the file it
// last saved, against the durable write of its bytes: a save that small is mostly the cost of its
// file calls, which under Wine each go to the wineserver. The goal is 3 times the durable write.
// Not a test: it prints, it does not judge.
//   bench_viewfile [objects] [rounds] [load|save|small]   (the last times only that part, for a profiler)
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
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "samples/sampleviews.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median and the fastest of a number of runs, in milliseconds. On a shared machine the
// fastest is the one least disturbed by others.
struct Times {
    double median = 0, best = 0;
};

// `after` runs untimed after each run.
Times Measure(int rounds, const std::function<void()> &run, const std::function<void()> &after = [] {}) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        after();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

void PrintRatio(const char *what, Times t, const char *rawName, Times raw) {
    std::printf("%s %8.2f ms (best %8.2f)   %s %8.3f ms (best %8.3f)   ratio %6.1f (best %6.1f)\n", what, t.median,
                t.best, rawName, raw.median, raw.best, t.median / std::max(raw.median, 1e-6),
                t.best / std::max(raw.best, 1e-6));
}

bool WriteAll(const std::string &path, const std::vector<char> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// What the save must do to be as durable: the bytes written to a new file and flushed to the
// disk, then moved over the old file.
bool WriteDurably(const std::string &path, const std::vector<char> &bytes) {
    const std::string fresh = path + ".~new";
    FsPiece piece{bytes.data(), bytes.size()};
    return WriteFileToDisk(fresh, &piece, 1).ok() && ReplaceFileByMove(fresh, path).ok();
}

// The small view saved over and over as the console saves it, against the durable write of
// its bytes; false when a save failed.
bool SmallSaves(int count, int rounds) {
    const std::string path = "bench_small.qvw", copy = "bench_small_copy.qvw";
    std::unique_ptr<QvView> view = GenerateBenchView(count);
    FileStamp stamp;
    bool ok = SaveViewFileChecked(path, view.get(), nullptr, FileStamp{}, &stamp) == ViewSave::Saved;
    Times save = Measure(rounds, [&] {
        ok = SaveViewFileChecked(path, view.get(), nullptr, stamp, &stamp) == ViewSave::Saved && ok;
    });
    std::vector<char> bytes = ReadFileBytes(path);
    Times durable = Measure(rounds, [&] { ok = WriteDurably(copy, bytes) && ok; });
    for (const std::string &p : {path, copy, std::string("bench_small.BAK")})
        std::remove(p.c_str());
    std::printf("small view of %d objects, %zu bytes, median of %d rounds\n", count, bytes.size(), rounds);
    PrintRatio("save", save, "durable  ", durable);
    std::printf("goal: the save within 3x the durable write (median ratio %.1f)\n",
                save.median / std::max(durable.median, 1e-6));
    return ok && !bytes.empty();
}

}  // namespace

int main(int argc, char **argv) {
    int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::string only = argc > 3 ? argv[3] : "";
    StartSampleClasses();
    if (only == "small") {
        bool ok = SmallSaves(200, rounds);
        StopSampleClasses();
        return ok ? 0 : 1;
    }

    std::string path = "bench_viewfile.qvw", copy = "bench_viewfile_copy.qvw";
    std::unique_ptr<QvView> view = GenerateBenchView(count);
    bool ok = true;
    Times save = Measure(only == "load" ? 1 : rounds, [&] { ok = SaveViewFile(path, view.get()) && ok; });
    // Each loaded view is freed untimed: closing a view is not part of its load.
    std::unique_ptr<QvView> loaded;
    Times load = Measure(
        only == "save" ? 1 : rounds,
        [&] {
            loaded = LoadViewFile(path, false);
            ok = loaded != nullptr && ok;
        },
        [&] { loaded.reset(); });
    // The floor: the same objects made from the objects, each clone freed untimed.
    std::unique_ptr<QvView> original = LoadViewFile(path, false), clone;
    if (!original)
        original = std::make_unique<QvView>(), ok = false;
    Times floor = Measure(
        rounds, [&] { clone = original->Clone(); }, [&] { clone.reset(); });
    original.reset();
    std::vector<char> bytes;
    Times read = Measure(rounds, [&] { bytes = ReadFileBytes(path); });
    Times write = Measure(rounds, [&] { ok = WriteAll(copy, bytes) && ok; });
    Times durable = Measure(rounds, [&] { ok = WriteDurably(copy, bytes) && ok; });
    for (const std::string &p : {path, copy, std::string("bench_viewfile.BAK")})
        std::remove(p.c_str());
    if (!ok || bytes.empty()) {
        std::fprintf(stderr, "bench_viewfile: a load or save failed\n");
        StopSampleClasses();
        return 1;
    }
    std::printf("view of %d objects, %zu bytes, median of %d rounds\n", count, bytes.size(), rounds);
    PrintRatio("save", save, "raw write", write);
    PrintRatio("save", save, "durable  ", durable);
    PrintRatio("load", load, "raw read ", read);
    PrintRatio("load", load, "clone    ", floor);
    ok = SmallSaves(200, std::max(rounds, 21));
    StopSampleClasses();
    return ok ? 0 : 1;
}
