/*
 * Carries out the commands that link a configuration to its cinema processor: connecting,
 * disconnecting, moving settings between work files, archives and processor, and asking before
 * changes are lost. A command opens a frame, asks its questions through the installed CinemaUi,
 * and does most of its processor work as named steps in a CinemaStepRunner, where an exception
 * ends the run and makes it return false. The words in config.cinemaWords are the shared state
 * that the prompts depend on, so commands set them after their work has succeeded.
 * InstallCinemaCommands must supply the user interface and the platform before a command needs
 * them.
 */
#include "cinema/cfgcine.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "cinema/cfgsv.h"
#include "cinema/procdev.h"
#include "cinema/waitcur.h"
#include "document/config.h"
#include "foundation/statusbar.h"
#include "qv/precond.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "qv/strtools.h"
#include "resources/command_ids.h"

namespace cinematext {
const char kDiscardQuestion[] =
    "You are about to overwrite the current settings that you are viewing on-screen.  Press Yes to "
    "continue or press No to stop and save your settings.";
const char kDisconnectQuestion[] =
    "You are disconnecting from the cinema processor without storing the settings.  Would you like to "
    "Save To Processor now?";
const char kConnectionBroken[] =
    "The serial connection with the cinema processor has been broken. You will have to reconnect to "
    "continue with your work.  Please note that your most recent entries may not be recorded in the "
    "processor.";
const char kSavedToProcessor[] = "The settings have been successfully saved to the processor.";
const char kPortSetupDisconnect[] =
    "You must disconnect from the cinema processor before you can change the serial port.  Would you "
    "like to disconnect now?";
const char kFlashDisconnect[] =
    "You must disconnect from the cinema processor before you can program the Flash.  Would you like "
    "to disconnect now?";

std::string NameMismatch(const std::string &config, const std::string &processorConfig) {
    return "Warning:  You are about to reconfigure the processor using the " + config +
           " program which will cause the loss of existing data in the processor.  If you are sure you "
           "want to do this, then select Continue.  Otherwise, you can select Exit and run the " +
           processorConfig + " program to work with the processor data, or select Cancel to work off-line.";
}

std::string VersionMismatch(const std::string &config) {
    return "Warning:  You are about to reconfigure the cinema processor with a different version of the " +
           config +
           " program.  If you select Continue, you will overwrite the stored data with the default "
           "settings.  If you want to save the stored data, select Exit to leave the program and run the "
           "older version of " +
           config + ", or select Cancel to work off-line.";
}

std::string RetrievalProblem(const std::string &failure) {
    return "Warning:  This problem occurred while retrieving the settings from the cinema processor: " +
           failure +
           ".  If you select Continue, you will overwrite the stored data with the default settings.  "
           "Otherwise, you can select Exit to leave the program, or select Cancel to work off-line.";
}

std::string InvalidDirectory(const std::string &systemDirectory) {
    return "You cannot save the screen settings to the " + systemDirectory +
           " directory.  Please choose another location.";
}

// The three answers named here are the branches of SaveSettingsToFile: Yes writes over the file,
// No goes on to SaveSettingsToFileAs, Cancel returns false with nothing written. Text and branches
// must change together.
std::string SettingsFileChanged(const std::string &file) {
    return file + " has been changed on disk since it was opened or last saved here.\n\nYes overwrites it with "
                  "these settings, No saves them under another name, Cancel saves nothing.";
}

std::string PortChosen(const std::string &portName) {
    return portName + " will be used the next time you connect to the cinema processor.";
}
}  // namespace cinematext

using namespace cinematext;

namespace {

// Raised by RetrieveSettings when the presets still differ after the upload was unpacked and
// recreated. GetErrorText turns it into the reason shown in the retrieval warning.
constexpr int32_t kPresetFileMismatch = 516;

// Both pointers are borrowed: nothing here deletes them, so the objects must live as long as
// commands and hooks can run.
CinemaUi *g_ui = nullptr;
CinemaPlatform *g_platform = nullptr;

CinemaUi &Ui() {
    QV_REQUIRE(g_ui != nullptr, "cinema ui != NULL");
    return *g_ui;
}

CinemaPlatform &Platform() {
    QV_REQUIRE(g_platform != nullptr, "cinema platform != NULL");
    return *g_platform;
}

// Ends a step run without a failure text of its own, for a user who declined or a port that was
// not found. It throws, so no later step is reached and the caller's run returns false.
[[noreturn]] void Stop() { QV_THROW(Qverror(kCinemaStopped)); }
[[noreturn]] void FailWith(const std::string &text) { QV_THROW(CinemaFailureText(text)); }

// Keeps drive and directory and drops name and extension, so that a temporary file can be made
// beside the configuration.
std::string DirectoryOf(const std::string &path) {
    std::string drive, dir;
    SplitPath(path, &drive, &dir, nullptr, nullptr);
    return MergePath(drive, dir, "", "");
}

// The step runner's windows for one configuration.
class ConfigCommandUi : public CinemaCommandUi {
public:
    // Keeps a reference only, so the configuration must outlive this object; Command meets that by
    // living inside one command call.
    explicit ConfigCommandUi(QvConfig &config) : config_(config) {}
    std::unique_ptr<CinemaProgress> OpenProgress(const std::string &title, const std::string &waitText) override {
        return Ui().OpenProgress(config_, title, waitText);
    }
    void ShowFailure(const std::string &text, const std::string &title) override {
        Ui().ShowWarning(config_, text, title);
    }

private:
    QvConfig &config_;
};

// A command's frame and step runner: status text and slow poll timer for its lifetime.
struct Command {
    // The id must be in the command table, as the result of the lookup is dereferenced at once.
    // Members are built in the order they are declared: info comes first because the others read
    // it, and ui comes before runner because runner is given it. A command without a wait text
    // passes "" instead of a null pointer.
    Command(QvConfig &config, int id)
        : info(*FindCinemaCommand(id)), frame(info.name), ui(config),
          runner(ui, info.name, info.waitText ? info.waitText : "") {}
    const CinemaCommandInfo &info;
    CinemaCommandFrame frame;
    ConfigCommandUi ui;
    CinemaStepRunner runner;
};

// The failure text of a step, for the retrieval warning.
std::string FailureText(const std::exception_ptr &e) {
    // Rethrowing is the way to get at the type of a stored exception. Qverror carries just a code
    // that must be looked up, while Qvxmsg and standard exceptions bring their own text; anything
    // else gets the text for an unknown exception.
    try {
        std::rethrow_exception(e);
    } catch (const Qverror &x) {
        return GetErrorText(x.code);
    } catch (const Qvxmsg &x) {
        return x.text;
    } catch (const std::exception &x) {
        return x.what();
    } catch (...) {
        return GetErrorText(QVE_UNKNOWN_EXCEPTION);
    }
}

// The upload's temporary file goes when the connect is done with it.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)) {}
    // An empty path means that no file was made, so there is nothing to remove.
    ~TempFile() {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// The processor's settings into the configuration's work files; the failure's text, or "".
std::string RetrieveSettings(CinemaStepRunner &r, CinemaLink *link, const std::string &configPath) {
    // Declared outside the try block so that the file outlives every step that reads it and is
    // removed on both the successful and the failed return.
    TempFile upload(Platform().MakeTempFile(DirectoryOf(configPath), "scn"));
    try {
        // Thrown inside the try block, so a temporary file that could not be made is reported as a
        // retrieval problem, which the user can answer with Continue, and does not end the connect
        // outright.
        if (upload.path().empty())
            QV_THROW(Qverror(QVE_FILE_OPEN));
        r.Step("Upload settings");
        ProcessorUploadSettings(link, upload.path(), kSettingsIdentity);
        r.Step("Unpack settings");
        UnpackSettingsArchive(configPath, upload.path());
        r.Step("Recreate presets");
        ProcessorRecreatePresets(link);
        r.Step("Presets match?");
        // Compared last, because the presets must first be recreated from the unpacked settings.
        if (!ProcessorPresetsMatch(link))
            QV_THROW(Qverror(kPresetFileMismatch));
    } catch (...) {
        return FailureText(std::current_exception());
    }
    return std::string();
}

// The settings that a New or Open brings in: unpacked, recreated, installed when on line,
// and preset 0 loaded.
bool ReplaceSettings(QvConfig &config, int id, bool chooseFile) {
    // Serves Open as well as New: both commands are allowed under the same condition, a compiled
    // configuration.
    if (!CanNewSettings(config))
        return false;
    Command c(config, id);
    if (!ConfirmDiscardSettings(config))
        return false;
    // New uses this default archive as it is. Open hands it to the file dialog, which replaces it
    // with the user's choice.
    std::string archive = GetDefaultSettingsPath(config.GetFileName());
    if (chooseFile && !Ui().ChooseSettingsToOpen(config, &archive))
        return false;
    CinemaLink *link = Platform().Link(config);
    // Stamped before it is read: a change in between is seen at the next save, not missed.
    FileStamp read = chooseFile ? StampFile(archive) : FileStamp{};
    bool ok = c.runner.Run([&](CinemaStepRunner &r) {
        r.Step("Unpack presets");
        UnpackSettingsArchive(config.GetFileName(), archive);
        r.Step("Recreate presets");
        ProcessorRecreatePresets(link);
        r.Step("Online?");
        // Off line, the presets are only recreated and preset 0 loaded. On line, they are also
        // installed in the processor before the load.
        if (ProcessorIsOnline(link)) {
            r.Step("Install presets");
            ProcessorInstallPresets(link);
        }
        r.Step("Load preset");
        ProcessorLoadPreset(link, 0, true);
    });
    if (!ok)
        return false;
    // New leaves the name empty, so the next save to file asks for a name and cannot overwrite the
    // default archive through this path.
    config.settingsFileName = chooseFile ? archive : std::string();
    config.settingsStamp = read;
    config.UpdateTitle();
    config.cinemaWords.settingsChanged = 0;
    // New settings brought in while connected have not been stored in the processor yet. With
    // connected at 1 this becomes 1, and disconnecting offers to save them; with connected at 0 it
    // becomes 0 and there is nothing to offer.
    config.cinemaWords.changedWhileConnected = config.cinemaWords.connected;
    return true;
}

// "Save preset" and "Pack presets" into the archive.
bool WriteSettings(QvConfig &config, CinemaStepRunner &runner, const std::string &archive) {
    // Preset 0 is saved before packing so that the archive takes in the current settings and not
    // the ones last saved.
    CinemaLink *link = Platform().Link(config);
    bool ok = runner.Run([&](CinemaStepRunner &r) {
        r.Step("Save preset");
        ProcessorSavePreset(link, 0, true);
        r.Step("Pack presets");
        PackSettingsArchive(config.GetFileName(), archive);
    });
    // Stamped after the write, so that this program's own change is not taken for someone else's
    // at the next save. A failed write keeps the old stamp.
    if (ok)
        config.settingsStamp = StampFile(archive);
    return ok;
}

class CinemaHooks : public QvConfigCinema {
public:
    // Asks the processor whether it is still on line and, if not, closes the link and tells the
    // user. changedWhileConnected is left alone, so the close prompt still appears for changes
    // that were not stored, though without the offer to save to the processor.
    void CheckConnection(QvConfig &config) override {
        CinemaLink *link = Platform().Link(config);
        bool online = false;
        try {
            online = ProcessorIsOnline(link);
        } catch (...) {
            // A failed question counts as off line.
        }
        // Set before the status pane is refreshed and the warning is shown, so that both already
        // find the configuration disconnected.
        config.cinemaWords.connected = online ? 1 : 0;
        if (online)
            return;
        {
            // The inner block takes the wait cursor away before the warning opens.
            CinemaWaitCursor wait;
            ProcessorOffline(link, true);
            ProcessorDisconnect(link, true);
        }
        ShowConnectionStatus(config);
        Ui().ShowWarning(config, kConnectionBroken, "Connection Broken");
    }
    std::string Title(const QvConfig &config) override {
        return CinemaTitleText(GetFileBaseName(config.GetFileName()), config.settingsFileName,
                               GetUserFilesDirectory());
    }
};

// One object serves all configurations. It has no fields; each call gets its configuration as an
// argument.
CinemaHooks g_hooks;

}  // namespace

CinemaUi::~CinemaUi() = default;
CinemaPlatform::~CinemaPlatform() = default;

bool CinemaPlatform::IsEngineCompiled(QvConfig &config) { return config.IsCompiled(); }

void InstallCinemaCommands(CinemaUi *ui, CinemaPlatform *platform) {
    // Replaces whatever was installed before. After a null pointer, the next use of Ui() or
    // Platform() fails its precondition.
    g_ui = ui;
    g_platform = platform;
}

QvConfigCinema &GetCinemaConfigHooks() { return g_hooks; }

// ---- Words, questions and the port ----

bool CanConnectToProcessor(const QvConfig &config) { return !config.IsConnected(); }
bool CanDisconnectFromProcessor(const QvConfig &config) { return config.IsConnected(); }
bool CanNewSettings(const QvConfig &config) { return config.IsCompiled(); }
bool CanOpenSettings(const QvConfig &config) { return config.IsCompiled(); }
bool CanSaveSettingsToFile(const QvConfig &config) { return config.IsCompiled() && !config.IsNoSave(); }
bool CanSaveSettingsToFileAs(const QvConfig &config) { return CanSaveSettingsToFile(config); }
bool CanSaveToProcessor(const QvConfig &config) { return CanSaveSettingsToFile(config); }
bool CanSerialPortSetup(const QvConfig &) { return true; }
bool CanUpgradeFlash(const QvConfig &) { return true; }

// True means go on. The question is skipped when there is nothing to keep: saving is barred, the
// configuration is not compiled, or the settings are unchanged. Any answer but Yes stops the
// caller.
bool ConfirmDiscardSettings(QvConfig &config) {
    if (config.IsNoSave() || !config.IsCompiled() || !config.SettingsChanged())
        return true;
    return Ui().AskYesNo(config, kDiscardQuestion, "Discard Settings?") == kIdYes;
}

void ShowConnectionStatus(const QvConfig &config) {
    SetStatusText(kCinemaConnectionPane, config.IsConnected() ? "Connected" : "Not connected", 0);
}

// Starts from the stored port and lets the platform check replace it. Only a port that passed is
// stored and handed back; on false, *portName and the stored port are left as they were.
bool CheckSerialPort(QvConfig &config, std::string *portName, void *parent) {
    std::string port = Platform().ReadPort();
    if (!Platform().CheckPort(config, Platform().Link(config), parent, &port))
        return false;
    Platform().WritePort(port);
    *portName = port;
    return true;
}

// ---- Connect and disconnect ----

namespace {

// Compiled first when it is not; a fresh compile has no changed settings.
void CompileBeforeConnect(QvConfig &config, CinemaStepRunner &r) {
    // Must run before the discard question in ConnectToProcessor: a fresh compile clears both
    // change words, so that question is then not asked about settings the compile has replaced.
    if (Platform().IsEngineCompiled(config))
        return;
    r.Step("Compiling");
    if (!Platform().Compile(config, *r.progress()))
        FailWith("Could not compile the configuration");
    config.cinemaWords.settingsChanged = config.cinemaWords.changedWhileConnected = 0;
}

// The port a processor answers on. With none the default settings are loaded to work off line
// and the connect stops.
std::string PortOrWorkOffline(QvConfig &config, CinemaStepRunner &r, CinemaLink *link,
                              const std::string &defaults) {
    r.Step("Port check");
    std::string port;
    if (!CheckSerialPort(config, &port, r.progress()->OwnerWindow())) {
        // No processor: work off line on the default settings.
        r.Step("Unpack settings");
        UnpackSettingsArchive(config.GetFileName(), defaults);
        r.Step("Load preset");
        ProcessorLoadPreset(link, 0, true);
        // The defaults are loaded by now, yet the connect itself has not happened, so it still
        // ends as a stopped run and ConnectToProcessor returns false.
        Stop();
    }
    return port;
}

// Continue goes on to reconfigure the processor; Cancel and Exit stop the connect.
bool ContinueToReconfigure(CinemaStepRunner &r, const std::string &text, const std::string &title) {
    // Cancel and Exit are treated alike here; only Continue reaches the return, which lets
    // MustReconfigure return this call's result directly.
    if (Ui().AskContinueCancelExit(*r.progress(), text, title) != kContinue)
        Stop();
    return true;
}

// Whether the processor is to be configured anew: it is not configured, or it holds another
// configuration, another version of this one, or settings that did not come back, and the
// user chose to go on. Otherwise its settings are now the configuration's.
bool MustReconfigure(CinemaStepRunner &r, CinemaLink *link, const std::string &configPath,
                     const std::string &name) {
    r.Step("Platform configured?");
    // A processor that is not configured holds nothing to lose, so it is set up without a
    // question. The later tests go from coarse to fine: name, then version, then the settings
    // themselves, and the first that fails picks the warning.
    if (!ProcessorIsConfigured(link))
        return true;
    r.Step("Retrieve configuration name");
    std::string theirs = GetFileBaseName(ProcessorGetConfigurationName(link));
    if (!EqualNoCase(theirs, name))
        return ContinueToReconfigure(r, NameMismatch(name, theirs), "Configuration Mismatch");
    r.Step("Configurations match?");
    if (!ProcessorConfigurationsMatch(link))
        return ContinueToReconfigure(r, VersionMismatch(name), "Configuration Mismatch");
    // This is more than a test: on success the processor's settings have been unpacked into the
    // configuration's work files, which is why the caller then only needs to sync.
    std::string problem = RetrieveSettings(r, link, configPath);
    if (!problem.empty())
        return ContinueToReconfigure(r, RetrievalProblem(problem), "Connect To Processor");
    return false;
}

// The processor given this configuration's code and its default settings.
void ReconfigureProcessor(CinemaStepRunner &r, CinemaLink *link, const std::string &configPath,
                          const std::string &defaults) {
    r.Step("Disengage");
    // Code and presets are replaced while the processor is disengaged, and it is engaged again
    // only when both are in.
    ProcessorDisengage(link, false);
    r.Step("Unpack settings");
    // Needed even after a retrieval was tried: one that failed late may already have unpacked the
    // processor's settings over the work files.
    UnpackSettingsArchive(configPath, defaults);
    r.Step("Install code");
    ProcessorInstallCode(link);
    r.Step("Recreate presets");
    ProcessorRecreatePresets(link);
    r.Step("Install presets");
    ProcessorInstallPresets(link);
    r.Step("Engage");
    ProcessorEngage(link);
}

}  // namespace

bool ConnectToProcessor(QvConfig &config) {
    // Being connected already counts as success, so callers can ask for a connection without
    // testing first.
    if (config.IsConnected())
        return true;
    Command c(config, CM_CONNECT_TO_PROCESSOR);
    CinemaLink *link = Platform().Link(config);
    const std::string &path = config.GetFileName();
    const std::string name = GetFileBaseName(path);
    const std::string defaults = GetDefaultSettingsPath(path);
    bool reconfigure = false;
    bool ok = c.runner.Run(
        [&](CinemaStepRunner &r) {
            CompileBeforeConnect(config, r);
            r.Step("Changed settings alert");
            if (!ConfirmDiscardSettings(config))
                Stop();
            std::string port = PortOrWorkOffline(config, r, link, defaults);
            r.Step("Connect");
            ProcessorConnect(link, port);
            // Kept outside the steps because the change words set after the run depend on it.
            reconfigure = MustReconfigure(r, link, path, name);
            if (!reconfigure) {
                r.Step("Sync");
                ProcessorSync(link);
            } else {
                ReconfigureProcessor(r, link, path, defaults);
            }
            r.Step("Online");
            ProcessorOnline(link);
        },
        [&] {
            // The clean-up for a run that failed or was stopped. It can come before
            // ProcessorConnect was reached, for instance when no port answered, so both calls must
            // bear a link that is not open.
            ProcessorOffline(link, true);
            ProcessorDisconnect(link, true);
        });
    if (!ok) {
        ShowConnectionStatus(config);  // a failed or cancelled connect says so too
        return false;
    }
    config.cinemaWords.connected = 1;
    ShowConnectionStatus(config);
    config.cinemaWords.settingsChanged = 0;
    // A reconfigured processor has been given the defaults, but only SaveToProcessor goes on to
    // install them as bootable. Marking them as changed makes DisconnectFromProcessor offer that;
    // settings that came from the processor need no such offer.
    config.cinemaWords.changedWhileConnected = reconfigure ? 1 : 0;
    // The settings now come from the processor or the defaults, not from the file opened before.
    // With the name empty, the next save asks where to write and does not overwrite that file.
    config.settingsFileName.clear();
    config.UpdateTitle();
    return true;
}

bool DisconnectFromProcessor(QvConfig &config) {
    if (!config.IsConnected())
        return true;
    CinemaCommandFrame frame(FindCinemaCommand(CM_DISCONNECT_FROM_PROCESSOR)->name);
    // The offer is made only for changes not yet stored, and only where saving is allowed.
    if (config.ChangedWhileConnected() && !config.IsNoSave()) {
        int answer = Ui().AskYesNoCancel(config, kDisconnectQuestion, "Disconnect From Processor");
        if (answer == kIdYes) {
            // Reports the state of the connection, not that of the save: the result is false, and
            // callers stop, as long as the configuration is still connected.
            if (!SaveToProcessor(config))
                return !config.IsConnected();
        } else if (answer != kIdNo) {
            return !config.IsConnected();
        }
    }
    {
        CinemaWaitCursor wait;
        CinemaLink *link = Platform().Link(config);
        // The processor is taken off line before the link is closed, the same order as in the
        // other places that end a connection.
        ProcessorOffline(link, true);
        ProcessorDisconnect(link, true);
    }
    config.cinemaWords.connected = config.cinemaWords.changedWhileConnected = 0;
    ShowConnectionStatus(config);
    return !config.IsConnected();
}

bool SerialPortSetup(QvConfig &config) {
    const char *name = FindCinemaCommand(CM_SERIAL_PORT_SETUP)->name;
    CinemaCommandFrame frame(name);
    // The port cannot change under an open link. Going through DisconnectFromProcessor also gives
    // the user the chance to store settings, and a Cancel there ends this command too.
    if (config.IsConnected()) {
        if (Ui().AskYesNo(config, kPortSetupDisconnect, name) != kIdYes)
            return false;
        if (!DisconnectFromProcessor(config))
            return false;
    }
    std::string choice = Platform().ReadPort();
    if (!Platform().ChoosePort(config, Platform().Link(config), &choice))
        return false;
    // Choosing the stored port again changes nothing: it is not written, no message appears and
    // the result is false, as for a cancelled dialog.
    if (Platform().ReadPort() == choice)
        return false;
    Platform().WritePort(choice);
    Ui().ShowInformation(config, PortChosen(choice), name);
    return true;
}

bool UpgradeFlash(QvConfig &config) {
    const char *name = FindCinemaCommand(CM_UPGRADE_FLASH)->name;
    CinemaCommandFrame frame(name);
    CinemaLink *link = Platform().Link(config);
    if (config.IsConnected()) {
        if (Ui().AskYesNo(config, kFlashDisconnect, name) != kIdYes)
            return false;
        {
            CinemaWaitCursor wait;
            ProcessorOffline(link, true);
            // Programming the Flash needs the processor disengaged as well as disconnected, so
            // this does its own shutdown and does not call DisconnectFromProcessor. That also
            // means no offer to save to the processor is made here.
            ProcessorDisengage(link, true);
            ProcessorDisconnect(link, true);
        }
        config.cinemaWords.connected = config.cinemaWords.changedWhileConnected = 0;
        ShowConnectionStatus(config);
    }
    return Platform().UpgradeFlash(config, link, Platform().ReadPort());
}

// ---- Settings files ----

bool NewSettings(QvConfig &config) { return ReplaceSettings(config, CM_CINEMA_NEW, false); }

bool OpenSettings(QvConfig &config) { return ReplaceSettings(config, CM_CINEMA_OPEN, true); }

bool SaveSettingsToFile(QvConfig &config) {
    {
        // Held in an optional and an inner block so that this command's frame and runner are gone
        // before SaveSettingsToFileAs opens its own.
        std::optional<Command> c(std::in_place, config, CM_SAVE_TO_FILE);
        if (!CanSaveSettingsToFile(config))
            return false;
        const std::string &file = config.settingsFileName;
        // Without a name, or with a file in the system directory, there is no file that may be
        // overwritten, so the save falls through to asking for a name. That is the case after New
        // and after a connect.
        if (!file.empty() && !PathContainsDirectory(file, GetSystemFilesDirectory())) {
            // Asked before anything is written, the processor's preset among it.
            int answer = FileChangedSince(file, config.settingsStamp)
                             ? Ui().AskYesNoCancel(config, SettingsFileChanged(file), "File Changed")
                             : kIdYes;
            // A closed or cancelled question saves nothing. No is let through on purpose: it skips
            // the write below and reaches SaveSettingsToFileAs.
            if (answer != kIdYes && answer != kIdNo)
                return false;
            if (answer == kIdYes) {
                if (!WriteSettings(config, c->runner, file))
                    return false;
                config.cinemaWords.settingsChanged = 0;
                return true;
            }
        }
    }
    return SaveSettingsToFileAs(config);
}

bool SaveSettingsToFileAs(QvConfig &config) {
    Command c(config, CM_SAVE_TO_FILE_AS);
    if (!CanSaveSettingsToFileAs(config))
        return false;
    std::string path;
    for (;;) {
        // The dialog is offered the current file name each time round. The loop ends with a path
        // outside the system directory, or with false when the user gives up in the dialog or at
        // the warning.
        if (!Ui().ChooseSettingsToSave(config, config.settingsFileName, &path))
            return false;
        std::string system = GetSystemFilesDirectory();
        if (!PathContainsDirectory(path, system))
            break;
        if (Ui().AskOkCancel(config, InvalidDirectory(system), "Invalid Directory") != kIdOk)
            return false;
    }
    if (!WriteSettings(config, c.runner, path))
        return false;
    // Name, title and change word follow only a successful write, so after a failed one the
    // configuration still refers to its former file.
    config.settingsFileName = path;
    config.UpdateTitle();
    config.cinemaWords.settingsChanged = 0;
    return true;
}

bool SaveToProcessor(QvConfig &config) {
    if (!CanSaveToProcessor(config))
        return false;
    // The processor is always given the file just written.
    if (!SaveSettingsToFile(config))
        return false;
    // Opened only after the save is done, so that the frames of the two commands do not overlap. A
    // successful save also guarantees that settingsFileName is set for the download step.
    Command c(config, CM_SAVE_TO_PROCESSOR);
    CinemaLink *link = Platform().Link(config);
    // Lets the clean-up tell whose connection it is: a failure closes the link only if this
    // command opened it, and one that was already there stays.
    bool connectedHere = false;
    bool ok = c.runner.Run(
        [&](CinemaStepRunner &r) {
            if (!config.IsConnected()) {
                r.Step("Check serial port");
                std::string port;
                if (!CheckSerialPort(config, &port, r.progress()->OwnerWindow()))
                    Stop();
                r.Step("Connect");
                ProcessorConnect(link, port);
                connectedHere = true;
                r.Step("Configured?");
                // The tests stop at the first that fails, so an unconfigured processor is not
                // asked to compare configurations or presets. One mismatch is enough to install
                // code and presets again, here without a warning.
                bool same = ProcessorIsConfigured(link) && ProcessorConfigurationsMatch(link) &&
                            ProcessorPresetsMatch(link);
                if (!same) {
                    r.Step("Offline");
                    // The same order as in ReconfigureProcessor, with the processor taken off line
                    // first: disengage, code, presets, engage. The default settings are not
                    // unpacked, since the user's own are the ones being stored.
                    ProcessorOffline(link, true);
                    r.Step("Disengage");
                    ProcessorDisengage(link, true);
                    r.Step("Install code");
                    ProcessorInstallCode(link);
                    r.Step("Install presets");
                    ProcessorInstallPresets(link);
                    r.Step("Engage");
                    ProcessorEngage(link);
                }
                r.Step("Online");
                ProcessorOnline(link);
                config.cinemaWords.connected = 1;
                ShowConnectionStatus(config);
            }
            r.Step("Download file");
            // Sends the archive just written, not the work files, so file and processor end up
            // with the same settings. The bootable step works on what was downloaded and must
            // follow it.
            ProcessorDownloadFile(link, config.settingsFileName, kSettingsIdentity);
            r.Step("Install bootable");
            ProcessorInstallBootable(link);
        },
        [&] {
            if (connectedHere)
                ProcessorDisconnect(link, true);
        });
    if (!ok)
        return false;
    // settingsChanged needs no reset here, as the save to file has already cleared it.
    config.cinemaWords.changedWhileConnected = 0;
    Ui().ShowInformation(config, kSavedToProcessor, std::string(c.info.name) + " Succeeded");
    return true;
}

// ---- The close prompt ----

bool CinemaCanClose(QvConfig &config) {
    // Either kind of change is enough to ask. After a connect that reconfigured the processor, for
    // instance, settingsChanged is 0 but changedWhileConnected is 1, so the prompt appears.
    if (config.IsNoSave() || (!config.SettingsChanged() && !config.ChangedWhileConnected()))
        return true;
    // Saving to the processor is offered only while connected. Changes left over from a broken
    // connection still bring up the prompt, but with the file as the one place to save.
    bool offer = config.ChangedWhileConnected() && config.IsConnected() && CanSaveToProcessor(config);
    switch (Ui().AskCanClose(config, offer)) {
    case kIdNo:
        return true;
    case kCloseSaveToFile:
        // A save that fails or is cancelled returns false and keeps the configuration open, so the
        // changes are not lost.
        return SaveSettingsToFile(config);
    case kCloseSaveToProcessor:
        // Tests the offer again, so this answer cannot start a connect when the choice was not on
        // offer.
        return offer && SaveToProcessor(config);
    default:
        return false;
    }
}
