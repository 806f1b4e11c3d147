// The windows of the cinema commands: the two confirmation dialogs, the boxes and file dialogs
// of the commands, and the platform behind them (the primary link through the call stubs, the
// stored serial port, the upload's temporary file), installed with InstallCinemaCommands.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "cinema/cfgcine.h"
#include "ui/dialog_win.h"

class DpuLink;

// "CONTINUECANCELEXITDIALOG": Continue answers 1; Cancel, Escape and Close 2; Exit 2 after
// asking the main window to close.
class ContinueCancelExitDialog : public ui::Dialog {
public:
    ContinueCancelExitDialog(HWND parent, const std::string &message, const std::string &title);

protected:
    void SetupWindow() override;

private:
    std::string message_;
    std::string title_;
};

// "CANCLOSEDIALOG": answers the id of its button (110, 111, 7, or 2 for Cancel, Escape and
// Close); "Yes, Save To Processor" is enabled only when it is offered.
class CanCloseDialog : public ui::Dialog {
public:
    CanCloseDialog(HWND parent, bool offerProcessor);

protected:
    void SetupWindow() override;

private:
    bool offer_;
};

// The serial port's check and dialog and the Flash upgrade, as the cinema commands call them:
// the real ones unless a test scripts them (taking the stored port as it stands, say).
struct CinemaPlugins {
    std::function<bool(HWND parent, CinemaLink *link, std::string *portName)> checkPort;
    std::function<bool(HWND parent, CinemaLink *link, std::string *portName)> choosePort;
    std::function<bool(HWND parent, CinemaLink *link, const std::string &portName)> upgradeFlash;
};
CinemaPlugins &GetCinemaPlugins();
// The real ones, to put back after a test.
CinemaPlugins PlatformCinemaPlugins();

// The configuration's engine A link, else the primary server link: every processor call goes
// there.
DpuLink *CinemaPrimaryLink(QvConfig &config);

// The owner of a configuration's boxes: its view window, else the main window.
HWND CinemaOwnerWindow(QvConfig &config);

// The commands' windows and platform.
CinemaUi &GetWinCinemaUi();
CinemaPlatform &GetWinCinemaPlatform();
