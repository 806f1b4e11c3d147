/*
 * Runs a command's steps inside a progress dialog and turns whatever they throw into one failure
 * box. Run opens the dialog, publishes it through progress_ for Step, and routes the processor
 * calls' cancel question to it. Scope order then takes these down again before undo and the report
 * run. The remaining functions look up commands and build the texts shown.
 */
#include "cinema/steprun.h"

#include "cinema/procdev.h"
#include "cinema/waitcur.h"
#include "engine/dpulink.h"
#include "foundation/statusbar.h"
#include "resources/command_ids.h"

namespace {

// A null wait text marks a command without a progress dialog.
const CinemaCommandInfo kCommands[] = {
    {CM_CONNECT_TO_PROCESSOR, "Connect To Processor", "ConnectToProcessor",
     "connection with the cinema processor is established"},
    {CM_DISCONNECT_FROM_PROCESSOR, "Disconnect From Processor", "DisconnectFromProcessor", nullptr},
    {CM_CINEMA_NEW, "New Settings", "NewSettings", "the default settings are opened"},
    {CM_CINEMA_OPEN, "Open Settings", "OpenSettings", "the settings are opened"},
    {CM_SAVE_TO_FILE, "Save Settings To File", "SaveSettingsToFile", "the settings are saved to a file"},
    {CM_SAVE_TO_FILE_AS, "Save Settings To File", "SaveSettingsToFileAs", "settings are saved to a file"},
    {CM_SAVE_TO_PROCESSOR, "Save To Processor", "SaveToProcessor", "settings are saved to the processor"},
    {CM_SERIAL_PORT_SETUP, "Serial Port Setup", "SerialPortSetup", nullptr},
    {CM_UPGRADE_FLASH, "Program Flash", "UpgradeFlash", nullptr},
};

// The busy wait of the processor calls asks the progress dialog while a command runs.
class WaitHookScope {
public:
    // Saves the previous hook and puts it back at the end, so scopes can nest. The new hook holds
    // a plain pointer, so the dialog must outlive this scope.
    explicit WaitHookScope(CinemaProgress *p) : saved_(GetProcessorWaitHooks().cancelled) {
        GetProcessorWaitHooks().cancelled = [p] { return p->CancelRequested(); };
    }
    ~WaitHookScope() { GetProcessorWaitHooks().cancelled = saved_; }

private:
    std::function<bool()> saved_;
};

}  // namespace

// The result points into the static table, so it stays valid and must not be freed.
const CinemaCommandInfo *FindCinemaCommand(int id) {
    for (const CinemaCommandInfo &c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::string CinemaWaitLine(const std::string &waitText) { return "Please wait while " + waitText + "."; }

std::string CinemaStepLine(const std::string &step) { return "Status: " + step; }

std::string CommandFailureText(const std::string &command, const std::string &reason) {
    return command + " failed: " + reason + ".";
}

std::string CommandFailureTitle(const std::string &command) { return command + " Failed"; }

QvstatusItem::QvstatusItem(const std::string &text, int32_t pane) : pane_(pane) {
    SetStatusText(pane_, text.c_str(), 0);
}

QvstatusItem::~QvstatusItem() { SetStatusText(pane_, "", 0); }

CinemaProgress::~CinemaProgress() = default;
CinemaCommandUi::~CinemaCommandUi() = default;

CinemaStepRunner::CinemaStepRunner(CinemaCommandUi &ui, std::string command, std::string waitText)
    : ui_(ui), command_(std::move(command)), waitText_(std::move(waitText)) {}

void CinemaStepRunner::Step(const std::string &name) {
    // Does nothing when no dialog is open, so steps need not check for one.
    if (progress_)
        progress_->SetStep(name);
}

void CinemaStepRunner::ReportCode(int32_t code) {
    // A stop by the user is not an error and shows no box.
    if (code != kCinemaStopped)
        ui_.ShowFailure(CommandFailureText(command_, LinkErrorText(code)), CommandFailureTitle(command_));
}

void CinemaStepRunner::ReportText(const std::string &reason) {
    ui_.ShowFailure(CommandFailureText(command_, reason), CommandFailureTitle(command_));
}

bool CinemaStepRunner::Run(const std::function<void(CinemaStepRunner &)> &steps,
                           const std::function<void()> &undo) {
    // The failure, kept until the dialog is gone and the cursor is back.
    bool failed = true, isCode = true;
    // Stands until a handler below replaces it.
    int32_t code = QVE_UNKNOWN_EXCEPTION;
    std::string reason;
    try {
        CinemaWaitCursor wait;
        std::unique_ptr<CinemaProgress> dialog = ui_.OpenProgress(command_, waitText_);
        // Locals are destroyed in reverse order: the wait hook is restored first, then progress_
        // becomes null, then the dialog closes and last the cursor returns. Moving these
        // declarations would let the hook or progress_ point to a destroyed dialog.
        struct Clear {
            CinemaProgress *&p;
            ~Clear() { p = nullptr; }
        } clear{progress_};
        progress_ = dialog.get();
        std::unique_ptr<WaitHookScope> hooks;
        if (progress_)
            hooks = std::make_unique<WaitHookScope>(progress_);
        steps(*this);
        // Reached only when the steps returned without throwing.
        failed = false;
    } catch (const Qverror &e) {
        code = e.code;
    } catch (const Qvxmsg &e) {
        isCode = false;
        reason = e.text;
    } catch (const std::exception &e) {
        isCode = false;
        reason = e.what();
    } catch (...) {
        code = QVE_UNKNOWN_EXCEPTION;
    }
    if (!failed)
        return true;
    // Undo also runs after a stop by the user: code 0 still undoes and returns false, just without
    // a box.
    if (undo) {
        try {
            // An exception from undo is swallowed so that the original failure is the one
            // reported.
            undo();
        } catch (...) {
        }
    }
    if (isCode)
        ReportCode(code);
    else
        ReportText(reason);
    return false;
}
