// A small server for the two-process tests and the benchmark. It registers its window in
// "ServeLog" and answers every exchange with the test engine.
//   rpctestserver [-side N]        serve until WM_CLOSE (or 120 s)
//   rpctestserver -late MS         the same, its first exchange answered only after MS
//   rpctestserver -try-client P    build a client on port P; the exit code is 0 or its error
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "qv/rif.h"
#include "qv/rpcdpu.h"
#include "testserver/testimpl.h"

namespace {

// The benchmark's bare exchange: the same message and the same copies, no marshalling.
constexpr UINT kBareMessage = kRpcMessage + 1;

QvdpuRIFSS *g_server;
DWORD g_lateMs = 0;

LRESULT CALLBACK ServerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        if (msg == kRpcMessage && g_server) {
            // The message taken and the block read only later, as by a server busy elsewhere.
            Sleep(g_lateMs);
            g_lateMs = 0;
            return g_server->HandleExchange(static_cast<uint32_t>(wp));
        }
        if (msg == kBareMessage && g_server) {
            uint8_t *block = g_server->GetRpcShMem().GetPortBlock(static_cast<uint32_t>(wp));
            uint8_t request[10], reply[4] = {};  // what pcg_destroy puts on the wire
            std::memcpy(request, block, sizeof request);
            std::memcpy(block, reply, sizeof reply);
            return 0;
        }
    } catch (const Qverror &e) {
        return e.code;
    } catch (...) {
        return QVE_INTERNAL;
    }
    switch (msg) {
    case WM_TIMER:
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

int TryClient(uint32_t port) {
    try {
        QvdpuRIFCS client(0, port);
        return 0;
    } catch (const Qverror &e) {
        return e.code;
    }
}

}  // namespace

int main(int argc, char **argv) {
    uint8_t side = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-try-client"))
            return TryClient(static_cast<uint32_t>(std::atoi(argv[i + 1])));
        if (!std::strcmp(argv[i], "-late"))
            g_lateMs = static_cast<DWORD>(std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "-side"))
            side = static_cast<uint8_t>(std::atoi(argv[i + 1]));
    }
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ServerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DPUmainWindow";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowA("DPUmainWindow", "rpc test server", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
    if (!hwnd)
        return 1;
    EchoEngine engine;
    QV_ERROR err = 0;
    try {
        g_server = new QvdpuRIFSS(&engine, hwnd, &err, side);
    } catch (const Qverror &e) {
        return e.code;  // 47 when another server runs
    }
    if (err)
        return static_cast<int>(err);
    SetTimer(hwnd, 1, 120000, nullptr);  // never outlive a test run
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    delete g_server;
    g_server = nullptr;
    return 0;
}
