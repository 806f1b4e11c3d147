#include "cinema/cinemastart_win.h"

#include <windows.h>

#include "cinema/cfgcine_win.h"
#include "cinema/flashup_win.h"
#include "cinema/serialsv_win.h"
#include "document/config.h"
#include "engine/dpustub.h"

namespace {

constexpr int kCompileLimitMs = 120000;
constexpr int kCompilePollMs = 50;

// The compile Connect runs until the engine layer installs its compile steps: the server
// compiles the configuration by its path and is waited out, the dialog's messages let
// through. True when the server then holds a configuration.
bool CompileOnServer(QvConfig &config, CinemaProgress &progress) {
    DpuLink *link = CinemaPrimaryLink(config);
    if (DpuStub_cc_compile(link, 0, config.GetFileName().c_str()) != 0)
        return false;
    for (int waited = 0; waited < kCompileLimitMs; waited += kCompilePollMs) {
        QvdpuInfo info(0);
        if (DpuStub_info_get(link, 0, &info) != 0)
            return false;
        if (!(info.more & 1)) {
            if (!info.status.IsConfigured() || info.error)
                return false;
            config.stateA = EngineCompiled;
            return true;
        }
        progress.CancelRequested();  // the answer is not used: a compile here is not cancelled
        Sleep(kCompilePollMs);
    }
    return false;
}

}  // namespace

void InstallCinemaStart() {
    InstallCinemaEdition();
    CinemaPlugins &plugins = GetCinemaPlugins();
    if (!plugins.compile)
        plugins.compile = CompileOnServer;
    if (!plugins.checkPort)
        plugins.checkPort = CheckProcessorPort;
    if (!plugins.choosePort)
        plugins.choosePort = [](HWND parent, CinemaLink *link, std::string *port) {
            return RunSerialPortDialog(parent, link, port, false);
        };
    if (!plugins.upgradeFlash)
        plugins.upgradeFlash = RunFlashUpgradeDialog;
}
