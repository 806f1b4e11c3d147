// One poll tick of a configuration with 10, 1,000 and 10,000 registered controls on show and
// a fixed number of changed values per tick, against two simulated engines over the
// in-process loopback (so the tick's own work and the marshalling are measured, not a second
// process). The stand-in's side of each exchange (its unmarshalling and its engine, which keeps
// ids in ordered containers) is timed apart, so the console's own part of the tick shows on its
// own, from warm caches and from cold ones. Not a test: it prints, it does not judge. The
// console's part should stay flat in the number of controls.
//   bench_poll [changes] [ticks]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "document/config.h"
#include "document/liveconfig.h"
#include "document/qvobject.h"
#include "engine/cfgdpu.h"
#include "engine/dpulink.h"
#include "engine/dpuport.h"
#include "foundation/polltimer.h"
#include "tests/qvdpu/simharness.h"
#include "tests/support/nullconfigshell.h"

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point from) {
    return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

// The servers are the simulated engines; nothing is started, shown or waited for. The time
// spent on the server's side of the loopback adds up in serverMicros.
class LoopPlatform : public DpuPlatform {
public:
    explicit LoopPlatform(SimHarness &sim) : sim_(sim) {}
    bool RunServer(const std::string &) override { return true; }
    void AwaitServer(uint8_t) override {}
    void AwaitMessage(uint32_t) override {}
    QvdpuClient *NewLocalClient(uint8_t, uint32_t port) override {
        auto handler = [this](uint32_t p, uint32_t) {
            Clock::time_point start = Clock::now();
            sim_.sim.SetPort(p);
            QV_ERROR e = sim_.server->HandleExchange(p);
            serverMicros += MicrosSince(start);
            return e;
        };
        return new QvdpuRIFCB(new RPClinkLoop(sim_.blocks, port, handler));
    }
    QvdpuClient *NewSerialClient(const std::string &, QvsPort::IdleHook, uint32_t) override { return nullptr; }
    std::vector<std::string> TopLevelClasses(void *) override { return {"QvRPCmainWindow"}; }
    ServerWindow FindServerWindow(uint8_t) override { return {}; }
    void CloseServerWindow(uint8_t) override {}
    void ShowWarning(const std::string &) override {}
    uint32_t TickCount() override { return 0; }
    void Beep() override {}
    void *ShowWaitCursor() override { return nullptr; }
    void RestoreCursor(void *) override {}
    std::string CommandLine() override { return ""; }

    double serverMicros = 0;

private:
    SimHarness &sim_;
};

class IdleTimer : public PollTimerBackend {
public:
    uintptr_t StartTimer(uint32_t) override { return 1; }
    void KillTimer(uintptr_t) override {}
    uint32_t TickCount() override { return 0; }
};

// A control as the poll sees one: registered under its parameter id, in the change group
// while shown, storing what it is handed.
class Control : public QvObject {
public:
    explicit Control(uint32_t id) : id_(id) {}
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<Control>(0); }
    int16_t GetShortHand() const override { return 0; }
    void Register(const RegisterInfo &info) override {
        QvObject::Register(info);
        GetTable()->AddReferrer(IdParameter, id_, this);
    }
    void Unregister() override {
        QvRegTable *table = GetTable();
        QvObject::Unregister();
        table->RemoveReferrer(IdParameter, id_, this);
    }
    void Show() override {
        QvObject::Show();
        LiveConfigOf(GetTable())->AddToChangeGroup(id_);
    }
    void Hide() override {
        QvObject::Hide();
        LiveConfigOf(GetTable())->RemoveFromChangeGroup(id_);
    }
    void Notify(const NotifyInfo &info) override {
        if (info.id == id_)
            value_ = info.value;
    }

private:
    uint32_t id_;
    int32_t value_ = 0;
};

// Medians of one tick's microseconds: the whole tick, the stand-in's side of it, and the
// console's (the whole less the stand-in's, tick by tick).
struct TickTimes {
    double whole = 0, server = 0, console = 0;
};

// A live console polls every few hundred milliseconds among its windows' and other programs'
// work, so a tick starts with caches that hold none of it. Walking a buffer larger than the
// last-level cache between ticks gives each size that same start; without it the ten controls
// of the smallest size stay in the cache from tick to tick and the larger sizes are measured
// against a cache that a console never has.
void EvictCaches() {
    static std::vector<unsigned char> buffer(64u << 20);
    static unsigned char sink;
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    sink = static_cast<unsigned char>(sink + buffer[buffer.size() / 2]);
}

// One tick with `controls` controls and `changes` new values each tick.
TickTimes TickMicros(int controls, int changes, int ticks, bool cold) {
    SimHarness sim;
    sim.Engine(11).Preload("bench.qvw");
    sim.Engine(12).Preload("bench.qvw");
    LoopPlatform platform(sim);
    IdleTimer timer;
    SetDpuPlatform(&platform);
    SetPollTimerBackend(&timer);
    NullConfigShell shell;
    SetConfigShell(&shell);
    SetConfigEngine(&GetDpuConfigEngine());
    OpenDpuLinksFrom("/loc1 /loc2");

    TickTimes result;
    {
        QvConfig config("bench.qvw");
        std::vector<std::unique_ptr<Control>> shown;
        RegisterInfo info;
        info.table = &config;
        // Parameter 1 of algorithm n: one change-group id per control.
        for (int n = 1; n <= controls; ++n) {
            shown.push_back(std::make_unique<Control>(static_cast<uint32_t>(n) << 8 | 1));
            shown.back()->Register(info);
            shown.back()->Show();
        }
        Activate(config);
        // Every id is reported once after joining: drained before the timing starts.
        for (int i = 0; i < 2 + controls / 100; ++i)
            GetDpuConfigEngine().Poll(config);
        std::vector<double> whole, server, console;
        char text[kValueTextSize];
        for (int t = 0; t < ticks; ++t) {
            // The engine changes values spread over the controls; not timed.
            for (int c = 0; c < changes; ++c) {
                uint32_t n = static_cast<uint32_t>((t * changes + c) % controls) + 1;
                QV_ERROR e = 0;
                sim.Engine(11).SetValue(n << 8 | 1, static_cast<uint16_t>(t + c), text, e);
                sim.Engine(12).SetValue(n << 8 | 1, static_cast<uint16_t>(t + c), text, e);
            }
            if (cold)
                EvictCaches();
            platform.serverMicros = 0;
            Clock::time_point start = Clock::now();
            GetDpuConfigEngine().Poll(config);
            double us = MicrosSince(start);
            whole.push_back(us);
            server.push_back(platform.serverMicros);
            console.push_back(us - platform.serverMicros);
        }
        result = {Median(whole), Median(server), Median(console)};
        for (auto &c : shown)
            c->Unregister();
    }
    CloseDpuLinks();
    SetConfigEngine(nullptr);
    SetConfigShell(nullptr);
    SetPollTimerBackend(nullptr);
    SetDpuPlatform(nullptr);
    return result;
}

}  // namespace

int main(int argc, char **argv) {
    int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    for (bool cold : {false, true}) {
        std::printf("one poll tick%s, %d changed values per tick, median of %d ticks; us (x of 10 controls)\n",
                    cold ? " from cold caches" : "", changes, ticks);
        std::printf("%8s %18s %18s %18s\n", "controls", "whole tick", "stand-in's side", "console's side");
        TickTimes base;
        for (int controls : {10, 1000, 10000}) {
            TickTimes t = TickMicros(controls, changes, ticks, cold);
            if (controls == 10)
                base = t;
            std::printf("%8d %9.1f (x%5.2f) %9.1f (x%5.2f) %9.1f (x%5.2f)\n", controls, t.whole, t.whole / base.whole,
                        t.server, t.server / base.server, t.console, t.console / base.console);
        }
    }
    return 0;
}
