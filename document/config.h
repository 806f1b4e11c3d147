// QvConfig: one open view file. It owns the top-level view read from the file (or made empty),
// is the registration table of the view's objects (its base QvRegTable), keeps the undo
// records of the edits made since the last save with a modification counter, hands out fresh
// ids from one counter per id kind, and holds the view's state in the two sound engines.
//
// What the configuration needs of the layers around it comes through interfaces they install:
// the shell's view window and boxes (QvConfigShell), the sound-engine layer's links, engine
// choice, compile and poll (QvConfigEngine), and the cinema edition's processor check and
// title (QvConfigCinema). Without an engine layer a configuration has no links. The cinema
// edition's commands are not the configuration's: they live in cinema/ and take it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/contable.h"
#include "document/ctrlids.h"
#include "document/liveconfig.h"
#include "document/undo.h"
#include "document/view.h"
#include "qv/safesave.h"

class DpuLink;
class QvConfig;
struct TimerAction;
struct ViewFileInfo;

// The shell's view window of a configuration (the MDI child). The view owns it.
class QvConfigWindow : public QvViewWindow {
public:
    // Restores it when iconic and brings it to the top.
    virtual void BringForward() = 0;
    // The window's own close request; it may prompt to save and refuse.
    virtual void RequestClose() = 0;
};

class QvConfigShell {
public:
    virtual ~QvConfigShell();
    virtual bool HasFrameWindow() = 0;
    // A new view window of the configuration, created on screen in the frame.
    virtual std::unique_ptr<QvConfigWindow> CreateViewWindow(QvConfig &config, QvView &view) = 0;
    // The hourglass until the matching RestoreCursor; they nest.
    virtual void WaitCursor() = 0;
    virtual void RestoreCursor() = 0;
    // An exclamation box with OK.
    virtual void ShowMessage(QvConfigWindow *owner, const std::string &title, const std::string &text) = 0;
    // A question box with Yes and No; true for Yes.
    virtual bool AskYesNo(QvConfigWindow *owner, const std::string &title, const std::string &text) = 0;
};

// The shell's (it lives above); a configuration's boxes and cursor before one is set are a
// defect of the caller.
void SetConfigShell(QvConfigShell *shell);
QvConfigShell *GetConfigShell();

// The hourglass for a scope; a configuration shell must be installed.
class QvConfigWaitCursor {
public:
    QvConfigWaitCursor();
    ~QvConfigWaitCursor() { shell_->RestoreCursor(); }
    QvConfigWaitCursor(const QvConfigWaitCursor &) = delete;
    QvConfigWaitCursor &operator=(const QvConfigWaitCursor &) = delete;

private:
    QvConfigShell *shell_;
};

// Engine states of a link.
enum EngineState : int32_t { EngineIdle = 0, EngineCompiled = 1, EngineActivated = 2, EngineWaiting = 3 };

// A configuration's state in the two sound engines (A and B). The configuration holds it and
// answers its own questions from it (IsCompiled, HasChangeGroup); the sound-engine layer
// (engine/) keeps it, through QvConfig::Engine().
struct ConfigEngineState {
    // Not owned: the links outlive every configuration (TermConfigManager runs before
    // CloseDpuLinks).
    DpuLink *linkA = nullptr;
    DpuLink *linkB = nullptr;
    int32_t stateA = EngineIdle;
    int32_t stateB = EngineIdle;
    uint32_t changeGroupA = 0;
    uint32_t changeGroupB = 0;
    int32_t hardwareFailure = 0;
    int32_t engineSelector = 0;  // 0 automatic, 1 link A, 2 link B
    bool inCompile = false;
    bool pollBusy = false;
    struct CompileResultItem {
        int32_t number;
        std::string text;
    };
    std::vector<CompileResultItem> compileResults;
    // The ids of the controls on show and the differences the change groups have not heard of
    // yet.
    ControlIdTable controlIds;
};

// The cinema edition's words, five 32-bit words in this order.
struct CinemaWords {
    int32_t connected = 0;  // to the processor
    int32_t settingsChanged = 0;
    int32_t changedWhileConnected = 0;
    int32_t noSave = 0;  // set once from the command line
    int32_t spare = 1;   // starts at 1; nothing reads it
};
static_assert(sizeof(CinemaWords) == 20 && offsetof(CinemaWords, noSave) == 12 && offsetof(CinemaWords, spare) == 16,
              "the cinema words keep their order and width");

// The sound-engine layer's part of a configuration.
class QvConfigEngine {
public:
    virtual ~QvConfigEngine();
    virtual void GetLinks(DpuLink **primary, DpuLink **secondary) = 0;
    virtual std::string GetLinkName(const DpuLink *link) = 0;
    // The engine to follow and the other one: its link (null when none), handle and state;
    // true when it is usable.
    virtual bool ChooseEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) = 0;
    virtual bool ChooseOtherEngine(QvConfig &config, DpuLink **link, uint32_t *handle, int32_t *state) = 0;
    virtual void ResetEngines(QvConfig &config) = 0;
    virtual void InvalidateChangeGroups(QvConfig &config) = 0;
    virtual void Poll(QvConfig &config) = 0;
    virtual void Compile(QvConfig &config) = 0;
    // Live writes of controls and their change-group membership.
    virtual void SetValue(QvConfig &config, uint32_t parameterId, int16_t value) = 0;
    virtual void SetString(QvConfig &config, uint32_t parameterId, const std::string &text) = 0;
    virtual void AddToChangeGroup(QvConfig &config, uint32_t parameterId) = 0;
    virtual void RemoveFromChangeGroup(QvConfig &config, uint32_t parameterId) = 0;
};

// The engine layer lives above (engine/); until one is set a configuration cannot be made.
void SetConfigEngine(QvConfigEngine *engine);
QvConfigEngine &GetConfigEngine();

// The one way from a configuration down to the cinema edition (cinema/ implements it, the shell
// installs it). Only a connected configuration is checked, and the title is asked for only in the
// cinema edition and the developer's mode; reaching it unset is a defect of the caller.
class QvConfigCinema {
public:
    virtual ~QvConfigCinema();
    // Asks a connected processor whether it is still online and handles a lost connection.
    virtual void CheckConnection(QvConfig &config) = 0;
    // The window title of the cinema edition.
    virtual std::string Title(const QvConfig &config) = 0;
};
void SetConfigCinema(QvConfigCinema *cinema);

class QvConfig : public QvRegTable, public QvLiveConfig {
public:
    explicit QvConfig(const std::string &fileName);
    ~QvConfig() override;
    QvConfig(const QvConfig &) = delete;
    QvConfig &operator=(const QvConfig &) = delete;

    // View and window.
    bool NewView();
    bool Open();
    void RegisterView();
    // A view just made or read: titled, registered and shown.
    void PresentView();
    void UnregisterView();
    void ShowWindow();
    void CloseWindow();
    void DestroyWindow();
    // The window reports it is being destroyed: the configuration forgets it and closes.
    void WindowClosed(QvConfigWindow *window);

    // Saving. A file that another program, or a person, changed on disk since this one opened or
    // last saved it is not written by SaveChecked: ChangedOnDisk, and the caller asks the user;
    // with `overwrite` it is written over the version seen then (asked again when it changed
    // once more meanwhile). Save says such a file was not saved, in a box.
    enum class SaveResult { Saved, Failed, ChangedOnDisk };
    SaveResult SaveChecked(bool overwrite = false);
    bool Save();
    // Saved under a new name, which the user chose, overwriting or not, in the save dialog.
    bool SaveAs(const std::string &newName);

    // Title and status.
    void UpdateTitle();
    void ClaimStatusPanes();
    void ShowStatus();

    bool IsUntitled() const { return untitled_; }
    bool IsModified() const { return modified_ != 0; }
    bool IsPristine() const { return untitled_ && !modified_; }
    bool IsCompiled() const { return engine_.stateA == EngineCompiled; }
    bool IsConnected() const { return cinemaWords.connected != 0; }
    bool HasChangeGroup() const { return engine_.changeGroupA != 0 || engine_.changeGroupB != 0; }
    int32_t GetModificationCount() const { return modified_; }
    const std::string &GetFileName() const { return fileName_; }
    QvView *GetView() const { return view_.get(); }
    QvConfigWindow *GetWindow() const { return window_; }
    bool IsRegistered() const { return registered_; }

    // Undo.
    bool CanUndo() const { return !undo_.IsEmpty(); }
    // "&Undo " + the newest record's name + " \t" + the Undo command's key ("&Undo move \tCtrl+Z"),
    // or "&Undo \t" + the key.
    void GetUndoMenuText(std::string &text) const;
    // Keeps at most [Orvel] UndoLevels records (default 10, negative counts as 0).
    void AddUndo(std::unique_ptr<UndoObject> record);
    void Undo();
    void HalveUndoList() { undo_.Halve(); }
    size_t GetUndoCount() const { return undo_.Size(); }

    // Id counters: the last id handed out in each kind.
    void InitIdCounters();
    // 0 for a kind outside 0..7.
    uint32_t NextId(int32_t kind);
    uint32_t GetIdCounter(int32_t kind) const;
    void NumberUnassigned(QvRegTable *scratch);
    void RenumberOwned(QvRegTable *scratch);
    void NumberAll(QvRegTable *scratch);

    // Live operation, through the engine layer; every live write marks the settings changed.
    void SetValue(uint32_t parameterId, int16_t value) override;
    void SetString(uint32_t parameterId, const std::string &text) override;
    void AddToChangeGroup(uint32_t parameterId) override;
    void RemoveFromChangeGroup(uint32_t parameterId) override;

    // The poll task's callback; the task stays until it is removed.
    static int32_t PollTimerAction(void *config);
    TimerAction *GetPollTask() const { return pollTask_; }

    // The cinema edition's words as every edition keeps them (live writes mark the settings
    // changed); the poll's processor check and the cinema title, asked through QvConfigCinema.
    void MarkSettingsChanged();
    void CheckProcessorConnection();
    void GetCinemaTitle(std::string &title) const;

    // The words by name.
    bool SettingsChanged() const { return cinemaWords.settingsChanged != 0; }
    bool ChangedWhileConnected() const { return cinemaWords.changedWhileConnected != 0; }
    bool IsNoSave() const { return cinemaWords.noSave != 0; }
    // Set once, right after the system configuration opened, from the command line.
    void SetNoSave() { cinemaWords.noSave = 1; }

    // The state in the sound engines; the engine layer's to change.
    ConfigEngineState &Engine() { return engine_; }
    const ConfigEngineState &Engine() const { return engine_; }

    CinemaWords cinemaWords;
    // The settings archive last opened or saved; empty for defaults or the processor's. Its
    // stamp, for a save to tell that another program has rewritten it since.
    std::string settingsFileName;
    FileStamp settingsStamp;

private:
    std::string fileName_;
    bool untitled_ = true;
    bool registered_ = false;
    int32_t modified_ = 0;
    std::unique_ptr<QvView> view_;
    // The info block of the device file the view was read from; saving keeps it.
    std::unique_ptr<ViewFileInfo> fileInfo_;
    // The file as it was opened or last saved here, and as a save refused for its change found it.
    FileStamp fileStamp_, seenStamp_;
    QvConfigWindow *window_ = nullptr;  // the view owns it
    uint32_t counters_[IdKindCount];
    UndoList undo_;
    TimerAction *pollTask_ = nullptr;
    ConfigEngineState engine_;
};
