#include <chrono>
#include <thread>

#include "engine/dpuport.h"
#include "qv/qverror.h"

namespace {

// No window system natively: no server can be started or reached; tests install their own.
class NativeDpuPlatform : public DpuPlatform {
public:
    bool RunServer(const std::string &) override { return false; }
    void AwaitServer(uint8_t) override {}
    void AwaitMessage(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    QvdpuClient *NewLocalClient(uint8_t, uint32_t) override { QV_THROW(Qverror(QVE_NO_SERVER)); }
    QvdpuClient *NewSerialClient(const std::string &, QvsPort::IdleHook, uint32_t) override {
        QV_THROW(Qverror(QVE_NO_SERVER));
    }
    std::vector<std::string> TopLevelClasses(void *) override { return {}; }
    ServerWindow FindServerWindow(uint8_t) override { return {}; }
    void CloseServerWindow(uint8_t) override {}
    void ShowWarning(const std::string &) override {}
    uint32_t TickCount() override {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Beep() override {}
    void *ShowWaitCursor() override { return nullptr; }
    void RestoreCursor(void *) override {}
    std::string CommandLine() override { return std::string(); }
};

}  // namespace

DpuPlatform &BuiltInDpuPlatform() {
    static NativeDpuPlatform platform;
    return platform;
}
