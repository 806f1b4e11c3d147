// The frame every cinema command runs in: its status text, the slowed poll timer, the
// hourglass and the progress dialog in which its named steps run one after another, and the
// one box that reports a failure.
//
// A step fails by raising an error code (Qverror; code 0 means the user chose to stop and is
// not reported) or a message text (CinemaFailureText). The failure closes the progress dialog
// and puts the cursor back, lets the command undo what it must, and is reported as
// "<command> failed: <reason>." titled "<command> Failed".
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cinema/cinerr.h"
#include "foundation/polltimer.h"
#include "foundation/statusbar.h"

// The processor commands of the view window.
struct CinemaCommandInfo {
    int id;
    const char *name;
    const char *method;
    const char *waitText;  // null: the command shows no progress dialog
};
// The row of a cinema command id (resources/command_ids.h); null for others.
const CinemaCommandInfo *FindCinemaCommand(int id);

std::string CinemaWaitLine(const std::string &waitText);  // "Please wait while " ... "."
std::string CinemaStepLine(const std::string &step);      // "Status: " ...
std::string CommandFailureText(const std::string &command, const std::string &reason);
std::string CommandFailureTitle(const std::string &command);

// A text in a status pane for the length of a scope; the pane is emptied at the end.
class QvstatusItem {
public:
    QvstatusItem(const std::string &text, int32_t pane);
    ~QvstatusItem();
    QvstatusItem(const QvstatusItem &) = delete;
    QvstatusItem &operator=(const QvstatusItem &) = delete;

private:
    int32_t pane_;
};

// The same with "..." after the text.
class QvstatusItemE : public QvstatusItem {
public:
    QvstatusItemE(const std::string &text, int32_t pane) : QvstatusItem(text + "...", pane) {}
};

// Frame steps 2, 3 and 7: the command's name in the status pane and the slow poll timer
// until the command ends, on every way out.
class CinemaCommandFrame {
public:
    explicit CinemaCommandFrame(const std::string &commandName)
        : status_(commandName, kCinemaCommandPane) {}

private:
    QvstatusItemE status_;
    TimerRetarder slow_;
};

// The progress dialog of a running command.
class CinemaProgress {
public:
    virtual ~CinemaProgress();
    // Shows "Status: " and the step's name, lets the waiting messages through and repaints.
    virtual void SetStep(const std::string &stepName) = 0;
    // Lets the waiting messages through; true when the user asked to stop a wait.
    virtual bool CancelRequested() = 0;
    // The window that owns the boxes asked while the dialog is up (the compile's questions).
    virtual void *OwnerWindow() = 0;
};

// What the frame needs of the windows.
class CinemaCommandUi {
public:
    virtual ~CinemaCommandUi();
    // The progress dialog, shown at once, with the command name as title and the wait line
    // of the command's wait text (CinemaWaitLine).
    virtual std::unique_ptr<CinemaProgress> OpenProgress(const std::string &title,
                                                         const std::string &waitText) = 0;
    // The failure box: OK, exclamation icon, owned by the command's view window.
    virtual void ShowFailure(const std::string &text, const std::string &title) = 0;
};

// Frame steps 4 to 6 and the failure handling: runs `steps` in the progress dialog; each step
// announces itself with Step. Returns true when all steps ran; otherwise closes the dialog,
// runs `undo` (whose own failures are ignored), reports and returns false.
class CinemaStepRunner {
public:
    CinemaStepRunner(CinemaCommandUi &ui, std::string command, std::string waitText);

    bool Run(const std::function<void(CinemaStepRunner &)> &steps,
             const std::function<void()> &undo = nullptr);
    void Step(const std::string &name);
    // While Run runs; null otherwise.
    CinemaProgress *progress() const { return progress_; }
    const std::string &command() const { return command_; }

    // Reports a failure of this command (nothing for code 0).
    void ReportCode(int32_t code);
    void ReportText(const std::string &reason);

private:
    CinemaCommandUi &ui_;
    std::string command_;
    std::string waitText_;
    CinemaProgress *progress_ = nullptr;
};
