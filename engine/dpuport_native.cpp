#include <chrono>
#include <thread>

#include "engine/dpuport.h"
#include "qv/precond.h"
#include "qv/qverror.h"

namespace {

// No window system natively: no server can be started or reached, and no window is found, so
// what would follow a start or a find is a caller's fault; tests install their own platform.
// The beep and the wait cursor are silent: feedback only.
class NativeDpuPlatform : public DpuPlatform {
public:
    bool RunServer(const std::string &) override { return false; }
    void AwaitServer(uint8_t) override { None("a started server to wait for (none natively)"); }
    void AwaitMessage(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    QvdpuClient *NewLocalClient(uint8_t, uint32_t) override { QV_THROW(Qverror(QVE_NO_SERVER)); }
    QvdpuClient *NewSerialClient(const std::string &, QvsPort::IdleHook, uint32_t) override {
        QV_THROW(Qverror(QVE_NO_SERVER));
    }
    std::vector<std::string> TopLevelClasses(void *) override { return {}; }
    ServerWindow FindServerWindow(uint8_t) override { return {}; }
    void CloseServerWindow(uint8_t) override { None("a server window to close (none natively)"); }
    void ShowWarning(const std::string &) override { None("a warning box (none natively)"); }
    uint32_t TickCount() override {
        using namespace std::chrono;
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Beep() override {}
    void *ShowWaitCursor() override { return nullptr; }
    void RestoreCursor(void *) override {}
    std::string CommandLine() override { return std::string(); }

private:
    [[noreturn]] static void None(const char *what) { QvPreconditionFailed(what, __FILE__, __LINE__); }
};

}  // namespace

DpuPlatform &BuiltInDpuPlatform() {
    static NativeDpuPlatform platform;
    return platform;
}
