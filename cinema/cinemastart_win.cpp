#include "cinema/cinemastart_win.h"

#include "cinema/cfgcine_win.h"
#include "cinema/flashup_win.h"
#include "cinema/serialsv_win.h"

void InstallCinemaStart() {
    InstallCinemaEdition();
    CinemaPlugins &plugins = GetCinemaPlugins();
    if (!plugins.checkPort)
        plugins.checkPort = CheckProcessorPort;
    if (!plugins.choosePort)
        plugins.choosePort = [](HWND parent, CinemaLink *link, std::string *port) {
            return RunSerialPortDialog(parent, link, port, false);
        };
    if (!plugins.upgradeFlash)
        plugins.upgradeFlash = RunFlashUpgradeDialog;
}
