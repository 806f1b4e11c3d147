// qvdpu.exe: the stand-in DSP server. It registers its main window ("DPUmainWindow") for its
// side in the server register, answers each WM_USER+57 exchange with one simulated engine per
// port, and closes on WM_CLOSE. A second server finds the register taken and ends quietly.
//
// Switches (with "-" or "/"; values after "="):
//   -DPUB                     side 1, the alternate server (started as qvdpub.exe -DPUB)
//   -show                     show the main window (it is hidden otherwise)
//   -log=FILE                 write the call log, one line per call: port, call, key arguments,
//                             " => code" when the call left an error
//   -fail=CALL:CODE[:COUNT]   CALL answers CODE (COUNT times, else always); 16, 19 or 34
//                             make the console treat the link as lost
//   -slow=MS  -slow=CALL:MS   sleep before answering every call, or only CALL
//   -die=CALL[:N]             end the process inside the N-th CALL (default the first)
//   -preload=PORT:PROGRAM     the engine of PORT (loc1, alt2, ...) runs PROGRAM from the start
//   -lock=PORT                the engine of PORT is locked by someone else
//   -hwfail[=MS]              report a hardware failure MS ms after each start
//   -online                   the cinema processor is connected and on line from the start
//   -rt450=KEY[:VALUE]        the cinema processor: port:N, rom, rommismatch, failure,
//                             romversion:A:B, flashversion:A:B, post:CODE, config:NAME,
//                             configmismatch, presetsmismatch, settings:FILE, silent[:N],
//                             drop:N, coldstart:N, program:STATUS (see README.md)
//   -allmute=V  -select=V     start values of the all-mute and engine-select parameters
//   -busy=KIND:MS             busy time of compile, decompile, start, preset, test or abort
//   -compileerror=CODE[:ID]   every compile ends with engine error CODE naming ID
//   -badalg=NAME              refuse algorithms named NAME with 257 (besides not_an_algorithm)
//   -test=N:OUTCOME           test N: pass, fail, na, cancel, hang, none (no such test) or a code
//   -kernel=TEXT              kernel text for each terminal session (\n \r \a \xHH escapes)
//   -script=FILE              more switches, one per line
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "qv/rpcdpu.h"
#include "qvdpu/qvdpusim.h"

namespace {

const char kClassName[] = "DPUmainWindow";
QvdpuSim *g_sim = nullptr;
QvdpuRIFSS *g_server = nullptr;

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int n = 0;
    LPWSTR *argv = CommandLineToArgvW(GetCommandLineW(), &n);
    for (int i = 1; argv && i < n; ++i) {
        int size = WideCharToMultiByte(CP_ACP, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(size > 0 ? size - 1 : 0, '\0');
        if (size > 1)
            WideCharToMultiByte(CP_ACP, 0, argv[i], -1, &a[0], size, nullptr, nullptr);
        args.push_back(a);
    }
    LocalFree(argv);
    return args;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int y = 4;
    std::string title = "QVDPU simulated sound engine, side " +
                        std::to_string(g_sim ? g_sim->options().side : 0);
    TextOutA(dc, 4, y, title.c_str(), static_cast<int>(title.size()));
    if (g_sim) {
        const auto &lines = g_sim->log().lines();
        size_t first = lines.size() > 20 ? lines.size() - 20 : 0;
        for (size_t i = first; i < lines.size(); ++i) {
            y += 16;
            TextOutA(dc, 4, y, lines[i].c_str(), static_cast<int>(lines[i].size()));
        }
    }
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case kRpcMessage: {
        // No exception may leave a window procedure; a fault becomes the exchange's error.
        QV_ERROR result = QVE_INTERNAL;
        try {
            if (g_server && g_sim) {
                g_sim->SetPort(static_cast<uint32_t>(wp));
                result = g_server->HandleExchange(static_cast<uint32_t>(wp));
                // A block that holds no call the server knows reaches no call of the engine,
                // so nothing else would log it.
                if (result == QVE_UNKNOWN_COMMAND)
                    g_sim->log().Add(SimPortName(static_cast<uint32_t>(wp)) + " unknown call => " +
                                     std::to_string(result));
            }
        } catch (...) {
            result = QVE_INTERNAL;
        }
        if (IsWindowVisible(hwnd))
            InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(result);
    }
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        delete g_server;  // removes the registration
        g_server = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    SimOptions options;
    ParseSimArguments(Arguments(), &options);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc))
        return 1;
    HWND hwnd = CreateWindowA(kClassName, options.side ? "QVDPUB" : "QVDPU", WS_OVERLAPPEDWINDOW,
                              CW_USEDEFAULT, CW_USEDEFAULT, 640, 400, nullptr, nullptr, instance,
                              nullptr);
    if (!hwnd)
        return 1;

    QvdpuSim sim(options);
    sim.die = [] { ExitProcess(3); };
    g_sim = &sim;
    QV_ERROR err = 0;
    try {
        g_server = new QvdpuRIFSS(&sim, hwnd, &err, options.side);
    } catch (const Qverror &e) {
        g_sim = nullptr;
        DestroyWindow(hwnd);
        // Another server already runs: end without a word, the console talks to that one.
        return e.code == QVE_ALREADY_RUNNING ? 0 : 1;
    }
    if (err) {
        g_sim = nullptr;
        DestroyWindow(hwnd);
        return 1;
    }
    if (options.show)
        ShowWindow(hwnd, show);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    delete g_server;
    g_server = nullptr;
    g_sim = nullptr;
    return 0;
}
