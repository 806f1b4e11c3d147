// The stand-in server's implementation of the 27 calls: one SimEngine per port, the scripted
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

    int32_t devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                   uint32_t outCapacity, void *out, uint32_t *returnedLength) override;
    int16_t prm_setvalue(uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,
                         uint32_t ignoreAB, uint32_t *extra) override;
    int16_t prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                          uint32_t *extra) override;
    int16_t prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) override;
    uint32_t pcg_create(uint32_t first, uint32_t *second, QV_ERROR *err) override;
    QV_ERROR pcg_destroy(uint32_t handle, QV_ERROR *err) override;
    uint32_t pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                      QV_ERROR *err) override;
    uint32_t pcg_invalidate(uint32_t handle, QV_ERROR *err) override;
    QV_ERROR pcg_addparms(uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR *err) override;
    QV_ERROR pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count, QV_ERROR *err) override;
    QV_ERROR pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                             QV_ERROR *err) override;
    QV_ERROR cc_createAlg(uint32_t first, uint32_t id, const char *text, const void *records,
                          uint32_t count, QV_ERROR *err) override;
    QV_ERROR cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) override;
    QV_ERROR cc_compile(uint32_t mode, const char *name, QV_ERROR *err) override;
    QV_ERROR cc_decompile(uint32_t arg, QV_ERROR *err) override;
    QV_ERROR cc_start(uint32_t arg, QV_ERROR *err) override;
    QV_ERROR info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) override;
    QvdpuStatus info_getStatus(QV_ERROR *err) override;
    QV_ERROR dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) override;
    QV_ERROR pst_save(uint32_t arg, QV_ERROR *err) override;
    QV_ERROR pst_load(uint32_t arg, QV_ERROR *err) override;
    uint32_t tio_logon(QV_ERROR *err) override;
    QV_ERROR tio_logoff(uint32_t handle, QV_ERROR *err) override;
    uint32_t tio_write(uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err) override;
    uint32_t tio_read(uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err) override;
    uint32_t tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) override;
    uint32_t tio_putoutstr(const char *text, QV_ERROR *err) override;

private:
    class Call;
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
