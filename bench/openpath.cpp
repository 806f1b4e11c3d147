// The console's open path of a view in stages: read and parse the file, register the view, show
// its objects (preferred sizes, node placement, the extent), the first paint of a window-sized
// area into an off-screen context, and closing the view. Each stage's time per object and its
// growth from one size to the next, against the raw read of the same bytes and against the floor
// of making and freeing the same objects without a file (a clone of the loaded view), and each
// stage's growth over the floor's; each stage's median over the rounds, which a shared machine
// disturbs less than the mean, and its best round. Not a test: it prints, it does not judge.
//   bench_openpath [rounds] [objects...]     (default: 7 rounds of 1000 10000 80000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchview.h"
#include "document/contable.h"
#include "document/liveconfig.h"
#include "document/objinfo.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "foundation/fonts.h"
#include "samples/sampleviews.h"
#ifdef _WIN32
#include <windows.h>

#include "ui/gfx/gdidc_win.h"
#else
#include "ui/gfx/recdc.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindowW = 1280, kWindowH = 1024;
enum Stage { Read, Register, Show, Paint, Close, Raw, Clone, Free, StageCount };
const char *const kStageNames[StageCount] = {"read+parse", "register", "show",       "first paint",
                                             "close",      "raw read", "clone", "free clone"};

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// The registration tables of a configuration whose engine takes every write and answers none.
class BenchTable : public QvRegTable, public QvLiveConfig {
public:
    void SetValue(uint32_t, int16_t) override {}
    void SetString(uint32_t, const std::string &) override {}
    void AddToChangeGroup(uint32_t) override {}
    void RemoveFromChangeGroup(uint32_t) override {}
};

// An off-screen context the size of a console window.
class OffScreen {
public:
#ifdef _WIN32
    OffScreen() {
        HDC screen = GetDC(nullptr);
        mem_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, kWindowW, kWindowH);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(mem_, bitmap_);
        dc_ = std::make_unique<QvGdiDC>(mem_);
    }
    ~OffScreen() {
        dc_.reset();
        SelectObject(mem_, old_);
        DeleteObject(bitmap_);
        DeleteDC(mem_);
    }
    QvDC &dc() { return *dc_; }

private:
    HDC mem_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    std::unique_ptr<QvGdiDC> dc_;
#else
    QvDC &dc() { return dc_; }

private:
    QvRecordingDC dc_;
#endif
};

// One open of the file, each stage timed; false when the file does not load.
bool OpenOnce(const std::string &path, double *ms) {
    Clock::time_point t = Clock::now();
    std::unique_ptr<QvView> view = LoadViewFile(path, false);
    ms[Read] += Ms(t);
    if (!view)
        return false;
    t = Clock::now();
    std::unique_ptr<QvView> clone = view->Clone();
    ms[Clone] += Ms(t);
    t = Clock::now();
    clone.reset();
    ms[Free] += Ms(t);
    BenchTable table;
    t = Clock::now();
    RegisterInfo info;
    info.table = &table;
    view->Register(&info);
    ms[Register] += Ms(t);
    t = Clock::now();
    view->ShowAll();
    view->GetExtent();
    ms[Show] += Ms(t);
    {
        OffScreen screen;
        t = Clock::now();
        view->Paint(screen.dc(), nullptr, 0, 0, kWindowW, kWindowH);
        ms[Paint] += Ms(t);
    }
    t = Clock::now();
    // As a configuration closes: its tables emptied at once, then the view unregistered.
    view->HideAll();
    table.Clear();
    view->Unregister();
    view.reset();
    ms[Close] += Ms(t);
    t = Clock::now();
    bool read = !ReadFileBytes(path).empty();
    ms[Raw] += Ms(t);
    return read;
}

// The growth of a stage's total from one size to the next.
double Growth(const std::vector<int> &sizes, const std::vector<std::vector<double>> &perObject, size_t i, int s) {
    return perObject[i][s] * sizes[i] / std::max(perObject[i - 1][s] * sizes[i - 1], 1e-9);
}

// Each stage's growth over the floor's, the clone's and the free's: what the machine's memory
// makes of a larger view is in the floor, so 1.0 is a stage that grows no faster than the
// objects' making and freeing do.
void PrintAgainstFloor(const std::vector<int> &sizes, const std::vector<std::vector<double>> &perObject) {
    if (sizes.size() < 2)
        return;
    std::printf("growth against the floor (the stage's growth / the clone's, / the free's)\n");
    std::printf("%-12s", "stage");
    for (size_t i = 1; i < sizes.size(); ++i)
        std::printf("   %7d to %-7d", sizes[i - 1], sizes[i]);
    std::printf("\n");
    for (int s = Read; s <= Close; ++s) {
        std::printf("%-12s", kStageNames[s]);
        for (size_t i = 1; i < sizes.size(); ++i) {
            double g = Growth(sizes, perObject, i, s);
            std::printf("   %5.2f / %5.2f     ", g / std::max(Growth(sizes, perObject, i, Clone), 1e-9),
                        g / std::max(Growth(sizes, perObject, i, Free), 1e-9));
        }
        std::printf("\n");
    }
}

// One table of per-object figures: each stage's statistic over the rounds (`pick` of the sorted
// times, the median or the best) divided by the objects.
using Figures = std::vector<std::vector<double>>;
Figures PerObject(const std::vector<int> &sizes, std::vector<std::vector<std::vector<double>>> times,
                  size_t (*pick)(size_t n)) {
    Figures out;
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::vector<double> us(StageCount);
        for (int s = 0; s < StageCount; ++s) {
            std::sort(times[i][s].begin(), times[i][s].end());
            us[s] = times[i][s][pick(times[i][s].size())] * 1000.0 / sizes[i];
        }
        out.push_back(us);
    }
    return out;
}

void PrintTable(const char *title, int rounds, const std::vector<int> &sizes, const Figures &perObject) {
    std::printf("open path, %s of %d rounds; us per object (growth of the stage's total from the size before)\n", title,
                rounds);
    std::printf("%-12s", "stage");
    for (int count : sizes)
        std::printf(" %18d", count);
    std::printf("\n");
    for (int s = 0; s < StageCount; ++s) {
        std::printf("%-12s", kStageNames[s]);
        for (size_t i = 0; i < sizes.size(); ++i) {
            if (i == 0)
                std::printf(" %8.3f          ", perObject[i][s]);
            else
                std::printf(" %8.3f (%5.1fx)", perObject[i][s], Growth(sizes, perObject, i, s));
        }
        std::printf("\n");
    }
    PrintAgainstFloor(sizes, perObject);
}

}  // namespace

int main(int argc, char **argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {1000, 10000, 80000};
    StartSampleClasses();
    InitFonts();  // the console's fonts, as its start-up makes them
    std::vector<std::string> paths;
    bool ok = true;
    for (int count : sizes) {
        paths.push_back("bench_openpath" + std::to_string(count) + ".qvw");
        std::unique_ptr<QvView> view = GenerateBenchView(count);
        ok = SaveViewFile(paths.back(), view.get()) && ok;
    }
    // The sizes take turns within each round, so a neighbour's load on the shared machine falls
    // on all of them alike instead of on whichever size was running then.
    std::vector<std::vector<std::vector<double>>> times(sizes.size(), std::vector<std::vector<double>>(StageCount));
    for (int r = 0; r < rounds && ok; ++r)
        for (size_t i = 0; i < sizes.size() && ok; ++i) {
            double ms[StageCount] = {};
            ok = OpenOnce(paths[i], ms);
            for (int s = 0; s < StageCount; ++s)
                times[i][s].push_back(ms[s]);
        }
    for (const std::string &p : paths) {
        std::remove(p.c_str());
        std::remove((p.substr(0, p.size() - 4) + ".BAK").c_str());
    }
    ReleaseFonts();
    StopSampleClasses();
    if (!ok) {
        std::fprintf(stderr, "bench_openpath: a view did not save or load\n");
        return 1;
    }
    Figures median = PerObject(sizes, times, [](size_t n) { return n / 2; });
    PrintTable("median", rounds, sizes, median);
    // The best round is the one the neighbours disturbed least: the nearest to the code's own cost.
    PrintTable("best", rounds, sizes, PerObject(sizes, times, [](size_t) { return size_t{0}; }));
    for (size_t i = 0; i < sizes.size(); ++i) {
        double open = 0;
        for (int s = Read; s <= Paint; ++s)
            open += median[i][s];
        std::printf("%d objects (medians): read to first paint %.1fx the read stage, %.1fx the raw read; read+parse "
                    "%.2fx the clone, close %.2fx the free\n",
                    sizes[i], open / std::max(median[i][Read], 1e-9), open / std::max(median[i][Raw], 1e-9),
                    median[i][Read] / std::max(median[i][Clone], 1e-9),
                    median[i][Close] / std::max(median[i][Free], 1e-9));
    }
    return 0;
}
