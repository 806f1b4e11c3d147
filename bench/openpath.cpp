// The console's open path of a view in stages: read and parse the file, register the view, show
// its objects (preferred sizes, node placement, the extent), the first paint of a window-sized
// area into an off-screen context, and closing the view. Each stage's time per object and its
// growth from one size to the next, against the raw read of the same bytes and against the floors
// of the same objects without a file: made afresh (allocation and construction alone, nothing
// read or copied) and freed, and cloned from the loaded view; each stage's growth over its
// floor's; each stage's median over the rounds, which a shared machine disturbs less than the
// mean, and its best round. Not a test: it prints, it does not judge.
//   bench_openpath [rounds] [objects...]     (default: 7 rounds of 1000 10000 80000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "bench/benchview.h"
#include "document/contable.h"
#include "document/liveconfig.h"
#include "document/objinfo.h"
#include "document/objparnt.h"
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
enum Stage { Read, Register, Show, Paint, Close, Raw, Make, FreeMade, Clone, Free, StageCount };
const char *const kStageNames[StageCount] = {"read+parse", "register", "show",      "first paint", "close",
                                             "raw read",   "make",     "free made", "clone",       "free clone"};
// The floor each stage is held against: the making of the objects, and for the close their freeing.
Stage FloorOf(int stage) { return stage == Close ? FreeMade : Make; }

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

// How to make a view's objects again without its file: per object, an instance of its class to
// make a new one from, and the pins a block is made with. The instances are one per class, so
// the making reads nothing of the objects it stands for.
class Recipe {
public:
    explicit Recipe(const QvView &view) {
        for (const auto &each : view.Objects()) {
            const QvObject &object = *each;
            std::unique_ptr<QvObject> &proto = protos_[std::type_index(typeid(object))];
            if (!proto)
                proto = object.NewInstance();
            Step step{proto.get(), {}};
            if (auto *block = dynamic_cast<const QvParentWithNodesObject *>(&object))
                for (int side = 0; side < 4; ++side)
                    step.pins[side] = block->GetNodeCount(side);
            steps_.push_back(step);
        }
    }
    std::unique_ptr<QvView> Make() const {
        auto view = std::make_unique<QvView>();
        for (const Step &step : steps_) {
            std::unique_ptr<QvObject> object = step.proto->NewInstance();
            if (step.pins[0] | step.pins[1] | step.pins[2] | step.pins[3]) {
                auto *block = static_cast<QvParentWithNodesObject *>(object.get());
                for (int side = 0; side < 4; ++side)
                    block->SetNodeCount(side, step.pins[side]);
                block->RectifyNodes();
            }
            view->AppendObject(std::move(object));
        }
        return view;
    }

private:
    struct Step {
        const QvObject *proto;
        int32_t pins[4];
    };
    std::unordered_map<std::type_index, std::unique_ptr<QvObject>> protos_;
    std::vector<Step> steps_;
};

// Each stage is a function of its own, never inlined, so that a profiler's inclusive cost of a
// stage can be read by its name (callgrind: valgrind --tool=callgrind --cache-sim=yes).
#define BENCH_STAGE __attribute__((noinline))
BENCH_STAGE std::unique_ptr<QvView> StageRead(const std::string &path) { return LoadViewFile(path, false); }
BENCH_STAGE std::unique_ptr<QvView> StageClone(const QvView &view) { return view.Clone(); }
BENCH_STAGE void StageFreeClone(std::unique_ptr<QvView> view) { view.reset(); }
BENCH_STAGE std::unique_ptr<QvView> StageMake(const Recipe &recipe) { return recipe.Make(); }
BENCH_STAGE void StageFreeMade(std::unique_ptr<QvView> view) { view.reset(); }
BENCH_STAGE void StageRegister(QvView &view, BenchTable &table) {
    RegisterInfo info;
    info.table = &table;
    view.Register(&info);
}
BENCH_STAGE void StageShow(QvView &view) {
    view.ShowAll();
    view.GetExtent();
}
BENCH_STAGE void StagePaint(QvView &view, QvDC &dc) { view.Paint(dc, nullptr, 0, 0, kWindowW, kWindowH); }
// As a configuration closes: its tables emptied at once, then the view unregistered.
BENCH_STAGE void StageClose(std::unique_ptr<QvView> view, BenchTable &table) {
    view->HideAll();
    table.Clear();
    view->Unregister();
    view.reset();
}
BENCH_STAGE bool StageRawRead(const std::string &path) { return !ReadFileBytes(path).empty(); }

// One open of the file, each stage timed, beside its floors; false when the file does not load.
bool OpenOnce(const std::string &path, const Recipe &recipe, double *ms) {
    Clock::time_point t = Clock::now();
    std::unique_ptr<QvView> view = StageRead(path);
    ms[Read] += Ms(t);
    if (!view)
        return false;
    t = Clock::now();
    std::unique_ptr<QvView> clone = StageClone(*view);
    ms[Clone] += Ms(t);
    t = Clock::now();
    StageFreeClone(std::move(clone));
    ms[Free] += Ms(t);
    t = Clock::now();
    std::unique_ptr<QvView> made = StageMake(recipe);
    ms[Make] += Ms(t);
    t = Clock::now();
    StageFreeMade(std::move(made));
    ms[FreeMade] += Ms(t);
    BenchTable table;
    t = Clock::now();
    StageRegister(*view, table);
    ms[Register] += Ms(t);
    t = Clock::now();
    StageShow(*view);
    ms[Show] += Ms(t);
    {
        OffScreen screen;
        t = Clock::now();
        StagePaint(*view, screen.dc());
        ms[Paint] += Ms(t);
    }
    t = Clock::now();
    StageClose(std::move(view), table);
    ms[Close] += Ms(t);
    t = Clock::now();
    bool read = StageRawRead(path);
    ms[Raw] += Ms(t);
    return read;
}

// The growth of a stage's total from one size to the next.
double Growth(const std::vector<int> &sizes, const std::vector<std::vector<double>> &perObject, size_t i, int s) {
    return perObject[i][s] * sizes[i] / std::max(perObject[i - 1][s] * sizes[i - 1], 1e-9);
}

// Each stage's growth over its floor's and over the clone's: what the machine's memory makes of a
// larger view is in the floor, so 1.0 is a stage that grows no faster than making the objects
// does (for the close, freeing them). Each ratio is printed beside the raw growths it divides,
// so that a floor that itself grows faster than the objects shows as such.
void PrintAgainstFloor(const std::vector<int> &sizes, const std::vector<std::vector<double>> &perObject) {
    if (sizes.size() < 2)
        return;
    std::printf("growth against the floors: the stage's growth / its floor's (the make's, for the close the free\n"
                "  made's) = the ratio; then the ratio to the clone's growth (for the close the free clone's)\n");
    std::printf("%-12s", "stage");
    for (size_t i = 1; i < sizes.size(); ++i)
        std::printf("   %7d to %-7d objects (x%4.1f)       ", sizes[i - 1], sizes[i],
                    static_cast<double>(sizes[i]) / sizes[i - 1]);
    std::printf("\n");
    for (int s = Read; s <= Close; ++s) {
        std::printf("%-12s", kStageNames[s]);
        for (size_t i = 1; i < sizes.size(); ++i) {
            double g = Growth(sizes, perObject, i, s), fg = Growth(sizes, perObject, i, FloorOf(s));
            std::printf("   %6.2fx / %6.2fx = %5.2f (clone %5.2f)", g, fg, g / std::max(fg, 1e-9),
                        g / std::max(Growth(sizes, perObject, i, s == Close ? Free : Clone), 1e-9));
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
    std::vector<Recipe> recipes;
    bool ok = true;
    for (int count : sizes) {
        paths.push_back("bench_openpath" + std::to_string(count) + ".qvw");
        std::unique_ptr<QvView> view = GenerateBenchView(count);
        ok = SaveViewFile(paths.back(), view.get()) && ok;
        recipes.emplace_back(*view);
    }
    // The sizes take turns within each round, so a neighbour's load on the shared machine falls
    // on all of them alike instead of on whichever size was running then.
    std::vector<std::vector<std::vector<double>>> times(sizes.size(), std::vector<std::vector<double>>(StageCount));
    for (int r = 0; r < rounds && ok; ++r)
        for (size_t i = 0; i < sizes.size() && ok; ++i) {
            double ms[StageCount] = {};
            ok = OpenOnce(paths[i], recipes[i], ms);
            for (int s = 0; s < StageCount; ++s)
                times[i][s].push_back(ms[s]);
        }
    for (const std::string &p : paths) {
        std::remove(p.c_str());
        std::remove((p.substr(0, p.size() - 4) + ".BAK").c_str());
    }
    recipes.clear();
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
        for (int s = Stage::Read; s <= Paint; ++s)
            open += median[i][s];
        std::printf("%d objects (medians): read to first paint %.1fx the read stage, %.1fx the raw read; read+parse "
                    "%.2fx the make, %.2fx the clone; close %.2fx the free made\n",
                    sizes[i], open / std::max(median[i][Stage::Read], 1e-9), open / std::max(median[i][Raw], 1e-9),
                    median[i][Stage::Read] / std::max(median[i][Make], 1e-9),
                    median[i][Stage::Read] / std::max(median[i][Clone], 1e-9),
                    median[i][Close] / std::max(median[i][FreeMade], 1e-9));
    }
    return 0;
}
