#include <windows.h>

#include <memory>

#include "engine/dpuport.h"
#include "qv/msgbox_win.h"
#include "qv/rif.h"
#include "qv/rpc.h"
#include "qv/rpcdpu.h"
#include "qv/profile.h"
#include "qv/winfuncs.h"

namespace {

const char kServerClass[] = "DPUmainWindow";
constexpr DWORD kServerStartWaitMs = 5000;
// How often the registration is looked for while the server starts: the start-up waits for
// nothing else, so a coarse step would be time added to every start.
constexpr DWORD kServerPollMs = 2;

// The window of a register value, when it still exists and is a server window.
HWND ServerWindowOf(uint32_t value) {
    HWND w = static_cast<HWND>(LongToHandle(static_cast<LONG>(value)));
    if (!value || !IsWindow(w))
        return nullptr;
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpA(cls, kServerClass) == 0 ? w : nullptr;
}

// The window a side's server has registered, when it still exists and is a server window.
HWND RegisteredServer(uint8_t side) {
    uint32_t value = 0;
    try {
        QvRpcShMem shm;
        value = shm.GetServer(side, nullptr);
    } catch (const Qverror &) {
        return nullptr;
    }
    return ServerWindowOf(value);
}

BOOL CALLBACK CollectClass(HWND w, LPARAM lp) {
    auto *args = reinterpret_cast<std::pair<HWND, std::vector<std::string> *> *>(lp);
    if (w == args->first)
        return TRUE;
    char cls[51] = "";
    GetClassNameA(w, cls, sizeof cls);
    args->second->push_back(cls);
    return TRUE;
}

class Win32DpuPlatform : public DpuPlatform {
public:
    bool RunServer(const std::string &command) override { return RunProgram(command); }

    void AwaitMessage(uint32_t ms) override { MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

    void AwaitServer(uint8_t side) override {
        // The register stays mapped for the whole wait: mapping it for each look would be four
        // more requests to the wineserver every poll, queued beside those of the starting server.
        std::unique_ptr<QvRpcShMem> shm;
        try {
            shm = std::make_unique<QvRpcShMem>();
        } catch (const Qverror &) {
        }
        auto registered = [&] { return shm ? ServerWindowOf(shm->GetServer(side, nullptr)) : RegisteredServer(side); };
        DWORD start = GetTickCount();
        while (!registered() && GetTickCount() - start < kServerStartWaitMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kServerPollMs, QS_ALLINPUT);
            try {
                while (PeekAndDispatchMessage()) {
                }
            } catch (const exc_WinQuit &) {
                PostQuitMessage(0);  // for the main loop, which ends the program
                return;
            }
        }
    }

    QvdpuClient *NewLocalClient(uint8_t side, uint32_t portIndex) override {
        return new QvdpuRIFCS(side, portIndex);
    }

    QvdpuClient *NewSerialClient(const std::string &name, QvsPort::IdleHook hook,
                                 uint32_t timeoutMs) override {
        QvSport *port = new QvSport(name, hook, "communications", LocateIniFile());
        QvdpuRIFCC *client = nullptr;
        try {
            client = new QvdpuRIFCC(port);
        } catch (...) {
            delete port;
            throw;
        }
        try {
            if (client->Link())
                client->Link()->SetTimeouts(timeoutMs, timeoutMs);
        } catch (...) {
            delete client;  // owns the port now
            throw;
        }
        return client;
    }

    std::vector<std::string> TopLevelClasses(void *excluded) override {
        std::vector<std::string> classes;
        std::pair<HWND, std::vector<std::string> *> args(static_cast<HWND>(excluded), &classes);
        EnumWindows(CollectClass, reinterpret_cast<LPARAM>(&args));
        return classes;
    }

    ServerWindow FindServerWindow(uint8_t side) override {
        ServerWindow s;
        HWND w = RegisteredServer(side);
        if (!w)
            return s;
        s.found = true;
        s.enabled = IsWindowEnabled(w) != FALSE;
        char title[50] = "";
        GetWindowTextA(w, title, sizeof title);
        s.title = title;
        return s;
    }

    void CloseServerWindow(uint8_t side) override {
        if (HWND w = RegisteredServer(side))
            PostMessageA(w, WM_CLOSE, 0, 0);
    }

    void ShowWarning(const std::string &text) override {
        ShowTextBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    }

    uint32_t TickCount() override { return GetTickCount(); }
    void Beep() override { MessageBeep(static_cast<UINT>(-1)); }
    void *ShowWaitCursor() override { return SetCursor(LoadCursorA(nullptr, IDC_WAIT)); }
    void RestoreCursor(void *previous) override { SetCursor(static_cast<HCURSOR>(previous)); }
    std::string CommandLine() override { return GetCommandLineA(); }
};

}  // namespace

DpuPlatform &BuiltInDpuPlatform() {
    static Win32DpuPlatform platform;
    return platform;
}
