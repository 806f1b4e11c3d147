/*
 * Ties one view to its file, window, poll timer, engine state and undo list while the
 * configuration is open. The constructor fetches the links and starts the timer; NewView or Open
 * then supplies the view once, and PresentView titles, registers and shows it. Changes raise the
 * modified count, undoing lowers it, and a successful save resets it together with the undo list
 * and the file stamps. The engine layer must be set before a configuration is constructed, and the
 * shell before its view is presented. Closing runs the other way: timer, engines, window,
 * registration, view.
 */
#include "document/config.h"

#include <cctype>

#include "document/cfgmgr.h"
#include "document/docsettings.h"
#include "document/qvwfile.h"
#include "foundation/cmdkeys.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/statusbar.h"
#include "qv/busy.h"
#include "qv/edition.h"
#include "qv/precond.h"
#include "qv/profile.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "qv/strtools.h"
#include "resources/command_ids.h"

namespace {


// Not owned: the setters just store these pointers. The shell and the engine must outlive the
// configurations, whose destructor still uses both.
QvConfigShell *g_shell = nullptr;
QvConfigCinema *g_cinema = nullptr;

QvConfigEngine *g_engine = nullptr;

QvConfigShell &Shell() {
    QV_REQUIRE(g_shell != nullptr, "the configuration shell (SetConfigShell)");
    return *g_shell;
}

QvConfigCinema &Cinema() {
    QV_REQUIRE(g_cinema != nullptr, "the cinema edition (SetConfigCinema)");
    return *g_cinema;
}

const char *StateText(int32_t state) {
    static const char *const texts[] = {"(Idle)", "(Compiled)", "(Activated)", "(Waiting)"};
    // The texts stand in the order of the state numbers, so 1 gives "(Compiled)"; a number outside
    // 0..3 adds nothing to the status line.
    return state >= 0 && state <= 3 ? texts[state] : "";
}

// Preset files: ".", two digits and p or s at the start of the extension; schedules: ".scd".
bool IsPresetExtension(const std::string &ext) {
    // ".01p" and ".12Sx" pass, since what follows the letter is not looked at; ".1p" is too short.
    // The casts are needed because isdigit is undefined for negative char values.
    if (ext.size() >= 4 && ext[0] == '.' && std::isdigit(static_cast<unsigned char>(ext[1])) &&
        std::isdigit(static_cast<unsigned char>(ext[2])) && std::string("pPsS").find(ext[3]) != std::string::npos)
        return true;
    return EqualNoCase(ext, ".scd");
}

bool CopyWholeFile(const std::string &from, const std::string &to) {
    std::vector<uint8_t> bytes;
    // A copy cut short would pass for the presets under the new name: it is written whole first.
    return ReadFileWhole(from, &bytes).ok() && SaveFileWhole(to, bytes, false).ok();
}

}  // namespace

QvConfigShell::~QvConfigShell() = default;
QvConfigEngine::~QvConfigEngine() = default;
QvConfigCinema::~QvConfigCinema() = default;

void SetConfigShell(QvConfigShell *shell) { g_shell = shell; }
QvConfigShell *GetConfigShell() { return g_shell; }
// Needs a shell, and so does whatever holds a wait cursor, the QvConfig destructor included.
QvConfigWaitCursor::QvConfigWaitCursor() : shell_(&Shell()) { shell_->WaitCursor(); }
void SetConfigEngine(QvConfigEngine *engine) { g_engine = engine; }
QvConfigEngine &GetConfigEngine() {
    QV_REQUIRE(g_engine != nullptr, "the configuration's engine layer (SetConfigEngine)");
    return *g_engine;
}
void SetConfigCinema(QvConfigCinema *cinema) { g_cinema = cinema; }

QvConfig::QvConfig(const std::string &fileName) : fileName_(fileName) {
    // A counter holds the last number given. Starting at 1, it makes NextId return 2 first.
    for (uint32_t &c : counters_)
        c = 1;
    GetConfigEngine().GetLinks(&engine_.linkA, &engine_.linkB);
    int period = Read(kConfigPollTime);
    // A negative period counts as 0; cast directly, -1 would become 4294967295.
    pollTask_ = AddTimerAction(PollTimerAction, this, 0, static_cast<uint32_t>(period < 0 ? 0 : period));
}

QvConfig::~QvConfig() {
    QvConfigWaitCursor wait;
    // The timer goes first, so that no tick can poll a configuration that is half taken down.
    RemoveTimerAction(pollTask_);
    pollTask_ = nullptr;
    // Asked once, before the teardown changes anything, so that the opening and closing status
    // texts agree.
    bool pristine = IsPristine();
    if (!pristine)
        SetStatusText(kProgressPane, "Closing Configuration...");
    GetConfigEngine().ResetEngines(*this);
    // UnregisterView also destroys the window, but returns early for a view that was never
    // registered; this call covers that case.
    DestroyWindow();
    UnregisterView();
    view_.reset();
    undo_.Clear();
    engine_.compileResults.clear();
    engine_.controlIds.Clear();
    if (!pristine)
        SetStatusText(kProgressPane, "Closed Configuration");
    // Nothing may take a later configuration at this address for the owner of the panes.
    for (int32_t pane : {kLinksPane, kModifiedPane, kUpdatingPane})
        if (GetStatusPaneOwner(pane) == this)
            SetStatusPaneOwner(pane, nullptr);
}

void QvConfig::SetValue(uint32_t parameterId, int16_t value) {
    GetConfigEngine().SetValue(*this, parameterId, value);
    // Does nothing during a compile, so values set while one runs do not count as changed
    // settings.
    MarkSettingsChanged();
}

void QvConfig::SetString(uint32_t parameterId, const std::string &text) {
    GetConfigEngine().SetString(*this, parameterId, text);
    MarkSettingsChanged();
}

void QvConfig::AddToChangeGroup(uint32_t parameterId) { GetConfigEngine().AddToChangeGroup(*this, parameterId); }

void QvConfig::RemoveFromChangeGroup(uint32_t parameterId) {
    GetConfigEngine().RemoveFromChangeGroup(*this, parameterId);
}

int32_t QvConfig::PollTimerAction(void *config) {
    QvConfig &c = *static_cast<QvConfig *>(config);
    // The engine's poll ends with the processor's link check, inside its re-entry guard: a
    // second check here would read the status twice a tick, and its "Connection Broken" box
    // would let nested ticks run whole polls behind it.
    GetConfigEngine().Poll(c);
    return 1;
}

// ---- View and window ----

bool QvConfig::NewView() {
    QV_REQUIRE(view_ == nullptr, "view == NULL");
    view_ = std::make_unique<QvView>();
    untitled_ = true;
    PresentView();
    return true;
}

bool QvConfig::Open() {
    QV_REQUIRE(view_ == nullptr, "view == NULL");
    // The stamp taken here is what the first save compares with the file on disk. When loading
    // fails, nothing has been registered or shown yet.
    view_ = LoadViewFile(fileName_, GetEdition() == EditionFull, &fileStamp_);
    if (!view_)
        return false;
    auto info = std::make_unique<ViewFileInfo>();
    // The three texts are optional: if they cannot be read, the view still opens and fileInfo_ is
    // left as it was.
    if (ReadViewFileInfo(fileName_, info->textA, info->textB, info->textC))
        fileInfo_ = std::move(info);
    untitled_ = false;
    PresentView();
    return true;
}

// The title is set before the window is created, and registration has set the id counters by the
// time the window exists.
void QvConfig::PresentView() {
    QvConfigWaitCursor wait;
    SetStatusText(kProgressPane, "Initializing...");
    UpdateTitle();
    RegisterView();
    ShowWindow();
    SetStatusText(kProgressPane, "Ready");
}

void QvConfig::RegisterView() {
    // A second call does nothing, so the view is not entered twice and the counters are not reset.
    if (registered_ || !view_)
        return;
    RegisterInfo info;
    info.table = this;
    view_->Register(&info);
    registered_ = true;
    // Has to follow the registration, since the highest ids are looked up among what the view has
    // just registered.
    InitIdCounters();
}

void QvConfig::UnregisterView() {
    if (!registered_ || !view_)
        return;
    // The view closes its window as it unregisters: forgotten first, it cannot close us.
    DestroyWindow();
    Clear();
    view_->Unregister();
    registered_ = false;
}

void QvConfig::ShowWindow() {
    QV_REQUIRE(g_shell != nullptr && g_shell->HasFrameWindow(), "FrameWindow != NULL");
    if (window_) {
        window_->BringForward();
        return;
    }
    if (!view_)
        return;
    std::unique_ptr<QvConfigWindow> window = Shell().CreateViewWindow(*this, *view_);
    // window_ only points at the window; the view owns it once attached. The pointer is taken
    // before the move, which empties the local one. If the shell makes no window, the view is left
    // alone.
    window_ = window.get();
    if (window)
        view_->AttachWindow(std::move(window));
}

void QvConfig::CloseWindow() {
    if (window_)
        window_->RequestClose();
}

void QvConfig::DestroyWindow() {
    if (!window_)
        return;
    // Cleared before the view closes the window: should that closing call WindowClosed, the
    // pointer no longer matches and the configuration is not closed a second time.
    window_ = nullptr;
    if (view_)
        view_->CloseWindow();
}

void QvConfig::WindowClosed(QvConfigWindow *window) {
    if (!window || window != window_)
        return;
    window_ = nullptr;
    // The window is going by itself: the view lets go of it instead of deleting it again.
    if (view_)
        view_->ReleaseWindow();
    // Must stay the last statement, because CloseConfiguration deletes this object.
    CloseConfiguration(this);
}

// ---- Saving ----

QvConfig::SaveResult QvConfig::SaveChecked(bool overwrite) {
    QV_REQUIRE(view_ != nullptr, "view != NULL");
    FileStamp stamp;
    // Agreeing to overwrite covers just the state the user was told about. Opened at stamp A and
    // found at B, the first call returns ChangedOnDisk and keeps B; the second, with overwrite,
    // compares with B, so a further change to C is reported again. A failed save leaves stamps,
    // count and undo list as they were.
    switch (SaveViewFileChecked(fileName_, view_.get(), fileInfo_.get(), overwrite ? seenStamp_ : fileStamp_, &stamp)) {
    case ViewSave::Failed: return SaveResult::Failed;
    case ViewSave::Changed: seenStamp_ = stamp; return SaveResult::ChangedOnDisk;
    case ViewSave::Saved: break;
    }
    fileStamp_ = stamp;
    seenStamp_ = FileStamp{};
    untitled_ = false;
    modified_ = 0;
    // Emptied together with the count: undoing an older record after the save would take modified_
    // from 0 to -1.
    undo_.Clear();
    ShowStatus();
    return SaveResult::Saved;
}

// A plain failure returns false without a message from here; just the changed file is explained.
bool QvConfig::Save() {
    SaveResult r = SaveChecked();
    if (r == SaveResult::ChangedOnDisk)
        Shell().ShowMessage(window_, "File Save Failed",
                            fileName_ + " was not saved: it has been changed on disk since it was opened or last "
                                        "saved here. Save it from its window to choose what to do.");
    return r == SaveResult::Saved;
}

bool QvConfig::SaveAs(const std::string &newName) {
    QvConfigWaitCursor wait;
    // Kept from before the save, which clears untitled_ and replaces the stamp when it succeeds.
    bool wasUntitled = untitled_;
    std::string oldName = fileName_;
    FileStamp oldStamp = fileStamp_;
    fileName_ = newName;
    // The user chose the name and agreed to overwrite what is there.
    fileStamp_ = FileStamp{};
    UpdateTitle();
    // Name, stamp and title go back to the old file. untitled_ needs no restoring, as a failed
    // save does not touch it.
    if (!Save()) {
        fileName_ = oldName;
        fileStamp_ = oldStamp;
        UpdateTitle();
        return false;
    }
    AddRecentFile(newName);
    if (!Read(kEnablePresetCopyOnSaveAs))
        return true;
    // An untitled view's preset files live in the program's directory.
    if (wasUntitled)
        oldName = GetModuleDirectory() + oldName;
    // Without this test an untitled view saved under its own path would copy its presets onto
    // themselves and then delete them.
    if (EqualNoCase(oldName, newName))
        return true;

    SetStatusText(kProgressPane, "Copying presets...");
    std::string oldDrive, oldDir, oldBase, oldExt, newDrive, newDir, newBase, newExt;
    SplitPath(oldName, &oldDrive, &oldDir, &oldBase, &oldExt);
    SplitPath(newName, &newDrive, &newDir, &newBase, &newExt);
    int copied = 0;
    bool failed = false;
    // With hall.qvw saved as main.qvw this finds hall.01p, which is copied to main.01p under the
    // new directory. It finds hall.qvw as well, which the extension test leaves out.
    QvfsIterator files(oldDrive + oldDir, oldBase + ".*");
    while (files.Next()) {
        std::string drive, dir, base, ext;
        SplitPath(files.GetName(), &drive, &dir, &base, &ext);
        if (!IsPresetExtension(ext))
            continue;
        if (CopyWholeFile(files.GetPath(), MergePath(newDrive, newDir, newBase, ext))) {
            ++copied;
            // An untitled view's presets are moved rather than copied. The source goes only after
            // its copy has been written, so a failed copy loses nothing.
            if (wasUntitled)
                QvFile::RemoveFile(files.GetPath());
        } else {
            failed = true;
        }
    }
    // One failed file does not stop the others, but it rules out the offer to compile. The result
    // is still true, because the view itself has been saved.
    if (failed) {
        Shell().ShowMessage(window_, "Preset Copy Failed",
                            "An unexpected error occured while copying one or more of the preset or schedule "
                            "files associated with the current view. Please check the condition of these files "
                            "and re-create or manually copy them as required.");
        SetStatusText(kProgressPane, "Ready");
    } else if (copied > 0 && engine_.stateA == EngineCompiled) {
        std::string text = copied == 1 ? std::string("One preset file associated with the current view was")
                                       : std::to_string(copied) + " preset files associated with the current view were";
        text += " copied to the new file name. Until you compile the view, the sound engine will continue to perform "
                "any preset load or save operations using the old preset files.  Would you like me to compile the "
                "view at this time?";
        if (Shell().AskYesNo(window_, "Compile View?", text))
            GetConfigEngine().Compile(*this);
    } else {
        SetStatusText(kProgressPane, "Ready");
    }
    return true;
}

// ---- Title and status ----

void QvConfig::UpdateTitle() {
    if (!view_)
        return;
    std::string title = fileName_;
    // Only the full edition outside develop mode shows the bare file name.
    if (GetEdition() != EditionFull || IsDevelopMode())
        GetCinemaTitle(title);
    view_->SetTitle(title);
    ShowStatus();
}

void QvConfig::ClaimStatusPanes() {
    // The panes are claimed before ShowStatus, which returns at once unless this configuration
    // owns the links pane. That one test stands for all three, as they are claimed together.
    for (int32_t pane : {kLinksPane, kModifiedPane, kUpdatingPane})
        SetStatusPaneOwner(pane, this);
    ShowStatus();
}

void QvConfig::ShowStatus() {
    if (GetStatusPaneOwner(kLinksPane) != this)
        return;
    QvConfigEngine &engine = GetConfigEngine();
    std::string text;
    DpuLink *link = nullptr;
    uint32_t handle = 0;
    int32_t state = 0;
    engine.ChooseEngine(*this, &link, &handle, &state);
    if (link)
        text += engine.GetLinkName(link) + StateText(state);
    // Cleared so that the first engine is not shown twice if the second call chooses none. Links
    // named A and B in states 1 and 0 give "A(Compiled) B(Idle)".
    link = nullptr;
    engine.ChooseOtherEngine(*this, &link, &handle, &state);
    if (link)
        text += " " + engine.GetLinkName(link) + StateText(state);
    SetStatusText(kLinksPane, text.c_str());
    SetStatusText(kModifiedPane, modified_ ? "Modified" : "");
    SetStatusText(kUpdatingPane, "");
}

// ---- Undo ----

void QvConfig::GetUndoMenuText(std::string &text) const {
    const UndoObject *newest = undo_.Newest();
    // A newest record named Move gives "&Undo Move ", and no record gives "&Undo "; the tab sets
    // off the shortcut key.
    text = "&Undo " + (newest ? newest->GetName() + " " : std::string()) + "\t" + ShownKey(EditionFull, CM_UNDO);
}

void QvConfig::AddUndo(std::unique_ptr<UndoObject> record) {
    if (!record)
        return;
    // Counts changes, not stored records: a change whose record has left the list otherwise than
    // by Undo still keeps the view modified.
    ++modified_;
    undo_.Add(std::move(record), Read(kUndoLevels));
    ShowStatus();
}

void QvConfig::Undo() {
    if (undo_.IsEmpty())
        return;
    QvConfigWaitCursor wait;
    // Taken off the list before it runs, so the same record cannot be undone twice, even if its
    // Undo throws.
    std::unique_ptr<UndoObject> record = undo_.TakeNewest();
    SetStatusText(kProgressPane, ("Undoing " + record->GetName() + "...").c_str());
    record->Undo();
    record.reset();
    --modified_;
    SetStatusNotice(kProgressPane, "Undone");
    ShowStatus();
}

// ---- Id counters ----

void QvConfig::InitIdCounters() {
    for (int32_t k = 0; k < IdKindCount; ++k) {
        uint32_t highest = GetHighestId(k);
        // A highest id of 7 makes 8 the next one, while 0 leaves the counter at 1. The signed
        // comparison also sends values from 0x80000000 up back to 1.
        counters_[k] = static_cast<int32_t>(highest) < 1 ? 1 : highest;
    }
}

uint32_t QvConfig::NextId(int32_t kind) {
    // Zero stands for an unknown kind; the counters start at 1 and are raised before use.
    if (kind < 0 || kind >= IdKindCount)
        return 0;
    return ++counters_[kind];
}

uint32_t QvConfig::GetIdCounter(int32_t kind) const {
    return kind >= 0 && kind < IdKindCount ? counters_[kind] : 0;
}

void QvConfig::NumberUnassigned(QvRegTable *scratch) {
    QV_REQUIRE(scratch != nullptr, "table != NULL");
    for (int32_t k = 0; k < IdKindCount; ++k)
        counters_[k] = scratch->NumberUnassigned(k, counters_[k]);
}

void QvConfig::RenumberOwned(QvRegTable *scratch) {
    QV_REQUIRE(scratch != nullptr, "table != NULL");
    for (int32_t k = 0; k < IdKindCount; ++k)
        counters_[k] = scratch->RenumberOwned(k, counters_[k]);
}

// The order matters: renumbering starts from the counters that the first pass has raised.
void QvConfig::NumberAll(QvRegTable *scratch) {
    NumberUnassigned(scratch);
    RenumberOwned(scratch);
}

// ---- Cinema edition ----

void QvConfig::MarkSettingsChanged() {
    if (engine_.inCompile)
        return;
    cinemaWords.settingsChanged = 1;
    // Set in addition to the first mark, and not taken back here when the connection ends.
    if (IsConnected())
        cinemaWords.changedWhileConnected = 1;
}

void QvConfig::CheckProcessorConnection() {
    // Inside an operation or under a box its "Connection Broken" would come up over the other:
    // a later poll checks once that has ended.
    if (!IsConnected() || IsBusy())
        return;
    Cinema().CheckConnection(*this);
}

// Replaces the given text entirely, so the file name that UpdateTitle passes in is lost unless the
// cinema edition's title contains it.
void QvConfig::GetCinemaTitle(std::string &title) const { title = Cinema().Title(*this); }
