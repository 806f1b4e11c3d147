// A simulated server on a clock of its own, reached through the console's client over the
// in-process loopback.
#pragma once
#include <memory>

#include "qv/rpcloop.h"
#include "qvdpu/qvdpusim.h"

struct SimHarness {
    explicit SimHarness(SimOptions options = SimOptions()) : sim(std::move(options)) {
        sim.clock = [this] { return now; };
        sim.sleep = [this](uint32_t ms) { slept += ms; };
        sim.die = [this] { ++deaths; };
        server = std::make_unique<QvdpuRIFSB>(&sim, new RPClinkLoop(blocks, 0, nullptr));
    }
    // A client on a port (loc1 by default), as the console builds one.
    std::unique_ptr<QvdpuRIFCB> Client(uint32_t port = 11) {
        auto handler = [this](uint32_t p, uint32_t) {
            sim.SetPort(p);
            return server->HandleExchange(p);
        };
        return std::make_unique<QvdpuRIFCB>(new RPClinkLoop(blocks, port, handler));
    }
    SimEngine &Engine(uint32_t port = 11) { return sim.Engine(port); }

    uint32_t now = 1000;
    uint32_t slept = 0;
    int deaths = 0;
    QvdpuSim sim;
    std::shared_ptr<LoopBlocks> blocks = std::make_shared<LoopBlocks>();
    std::unique_ptr<QvdpuRIFSB> server;
};
