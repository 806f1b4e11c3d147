// The stand-in server's implementation of the calls: one SimEngine per port, the scripted
// faults of its switches, and the call log.
//
// The transport hands every request of a port to this object after SetPort; each call is
// logged as one line "<port> <call> <key arguments>", followed by " => <code>" when it leaves
// an error. Clock, sleep and the end of the process are hooks, so tests run it on their own
// clock and survive a scripted death.
#pragma once
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "qv/rpcdpu.h"
#include "qvdpu/simengine.h"
#include "qvdpu/simoptions.h"
#include "qvdpu/simproc.h"

class SimCallLog {
public:
    // Starts the file afresh; lines are flushed one by one, so a death loses none.
    bool Open(const std::string &path);
    void Add(const std::string &line);
    const std::deque<std::string> &lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    static constexpr size_t kKeep = 10000;
    std::deque<std::string> lines_;
    std::ofstream file_;
};

class QvdpuSim : public QvdpuVirtual {
public:
    explicit QvdpuSim(SimOptions options);
    ~QvdpuSim() override;

    void SetPort(uint32_t port) { port_ = port; }
    uint32_t port() const { return port_; }
    SimEngine &Engine(uint32_t port);
    SimCallLog &log() { return log_; }
    SimProcessor &processor() { return processor_; }
    const SimOptions &options() const { return options_; }

    std::function<uint32_t()> clock;
    std::function<void(uint32_t ms)> sleep;
    std::function<void()> die;

    QVDPU_DECLARE_OVERRIDES

private:
    class Call;
    static bool KnownSession(Call &c, uint32_t handle);
    // The call's scripted fault, or 0.
    QV_ERROR TakeFailure(const std::string &call);
    bool DiesNow(const std::string &call);
    uint32_t SlowMs(const std::string &call) const;

    SimOptions options_;
    uint32_t port_ = 0;
    std::map<uint32_t, std::unique_ptr<SimEngine>> engines_;
    std::map<std::string, int> callCounts_;
    SimCallLog log_;
    SimProcessor processor_;
};
