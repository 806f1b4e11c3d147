// The cinema edition's commands of a configuration (connect and disconnect, the settings files,
// Save To Processor, the serial port and the Flash, the close prompt) and the link check of its
// poll. They are free functions over the configuration, whose words they read and set: the
// configuration knows nothing of them. What it asks of the edition (the poll's link check, the
// title) it asks through QvConfigCinema, implemented here and installed by the shell. What the
// commands need of the windows (CinemaUi) and of the platform and the neighbouring modules
// (CinemaPlatform) is installed by InstallCinemaCommands.
#pragma once
#include <memory>
#include <string>

#include "cinema/steprun.h"
#include "qv/facts.h"

class CinemaLink;
class QvConfig;
class QvConfigCinema;

// Results of the close prompt: its buttons' ids, kIdNo and kIdCancel besides these.
enum CanCloseChoice : int { kCloseSaveToFile = 110, kCloseSaveToProcessor = 111 };
// Results of the Continue/Cancel/Exit question.
enum ContinueChoice : int { kContinue = 1, kStop = 2 };

// The windows of the commands of one configuration; every box is owned by its view window.
class CinemaUi {
public:
    virtual ~CinemaUi();
    virtual std::unique_ptr<CinemaProgress> OpenProgress(QvConfig &config, const std::string &title,
                                                         const std::string &waitText) = 0;
    // OK and the exclamation icon.
    virtual void ShowWarning(QvConfig &config, const std::string &text, const std::string &title) = 0;
    // OK and no icon.
    virtual void ShowInformation(QvConfig &config, const std::string &text, const std::string &title) = 0;
    // Question icon; Yes and No, or Yes, No and Cancel. Returns kIdYes, kIdNo or kIdCancel.
    virtual int AskYesNo(QvConfig &config, const std::string &text, const std::string &title) = 0;
    virtual int AskYesNoCancel(QvConfig &config, const std::string &text, const std::string &title) = 0;
    // Exclamation icon, OK and Cancel.
    virtual int AskOkCancel(QvConfig &config, const std::string &text, const std::string &title) = 0;
    // The Continue/Cancel/Exit question over the progress dialog; Exit has asked the main
    // window to close before it returns kStop.
    virtual int AskContinueCancelExit(CinemaProgress &over, const std::string &text,
                                      const std::string &title) = 0;
    // The close prompt; returns a CanCloseChoice.
    virtual int AskCanClose(QvConfig &config, bool offerProcessor) = 0;
    // The file dialogs of the settings files, starting in the user settings directory; true
    // with the chosen path.
    virtual bool ChooseSettingsToOpen(QvConfig &config, std::string *path) = 0;
    virtual bool ChooseSettingsToSave(QvConfig &config, const std::string &initial, std::string *path) = 0;
};

// What the commands need besides windows.
class CinemaPlatform {
public:
    virtual ~CinemaPlatform();
    // The primary link of the configuration.
    virtual CinemaLink *Link(QvConfig &config) = 0;
    // Whether engine A holds the configuration's compile, its link first made to follow a
    // server that took the place of the one it logged on to (which holds no compile of ours).
    virtual bool IsEngineCompiled(QvConfig &config);
    // Compiles the configuration into engine A, reporting into the progress dialog (whose
    // window owns the compile's questions); true when it is compiled.
    virtual bool Compile(QvConfig &config, CinemaProgress &progress) = 0;
    // The stored serial port ([ZELK] zelk1port).
    virtual std::string ReadPort() = 0;
    virtual void WritePort(const std::string &portName) = 0;
    // The port check before a connect; `parent` null means the view window. True with a usable
    // port; false when the user gave up.
    virtual bool CheckPort(QvConfig &config, CinemaLink *link, void *parent, std::string *portName) = 0;
    // The serial port dialog; true on OK with the choice.
    virtual bool ChoosePort(QvConfig &config, CinemaLink *link, std::string *portName) = 0;
    // The Flash upgrade dialog; its result.
    virtual bool UpgradeFlash(QvConfig &config, CinemaLink *link, const std::string &portName) = 0;
    // A new empty file with the prefix in the directory; "" when none can be made.
    virtual std::string MakeTempFile(const std::string &directory, const char *prefix) = 0;
};

// Installs the commands' windows and platform; null for both takes them away.
void InstallCinemaCommands(CinemaUi *ui, CinemaPlatform *platform);

// The configuration's way down to the edition (SetConfigCinema): the link check of every
// poll and the window title, through the commands' windows and platform.
QvConfigCinema &GetCinemaConfigHooks();

// The commands, each with its row in the shell's command table; each answers true when it
// was carried out.
bool ConnectToProcessor(QvConfig &config);
bool DisconnectFromProcessor(QvConfig &config);
bool NewSettings(QvConfig &config);
bool OpenSettings(QvConfig &config);
bool SaveSettingsToFile(QvConfig &config);
bool SaveSettingsToFileAs(QvConfig &config);
bool SaveToProcessor(QvConfig &config);
bool SerialPortSetup(QvConfig &config);
bool UpgradeFlash(QvConfig &config);
// Whether each may run, by the configuration's words and its compile.
bool CanConnectToProcessor(const QvConfig &config);
bool CanDisconnectFromProcessor(const QvConfig &config);
bool CanNewSettings(const QvConfig &config);
bool CanOpenSettings(const QvConfig &config);
bool CanSaveSettingsToFile(const QvConfig &config);
bool CanSaveSettingsToFileAs(const QvConfig &config);
bool CanSaveToProcessor(const QvConfig &config);
bool CanSerialPortSetup(const QvConfig &config);
bool CanUpgradeFlash(const QvConfig &config);
// The close prompt of the cinema edition's window; true when it may close.
bool CinemaCanClose(QvConfig &config);
// True when a command may overwrite the settings on screen (asks when they changed).
bool ConfirmDiscardSettings(QvConfig &config);
// "Connected" or "Not connected" in the cinema connection pane.
void ShowConnectionStatus(const QvConfig &config);
// The stored port, checked (a dialog when no processor answers there); `parent` null means the
// view window. True with the port settled on, which is stored.
bool CheckSerialPort(QvConfig &config, std::string *portName, void *parent);

// The texts the commands show.
namespace cinematext {
extern const char kDiscardQuestion[];
extern const char kDisconnectQuestion[];
extern const char kConnectionBroken[];
extern const char kSavedToProcessor[];
extern const char kPortSetupDisconnect[];
extern const char kFlashDisconnect[];
std::string NameMismatch(const std::string &config, const std::string &processorConfig);
std::string VersionMismatch(const std::string &config);
std::string RetrievalProblem(const std::string &failure);
std::string InvalidDirectory(const std::string &systemDirectory);
// The settings file was rewritten by another program since it was opened or saved here.
std::string SettingsFileChanged(const std::string &file);
std::string PortChosen(const std::string &portName);
}  // namespace cinematext
