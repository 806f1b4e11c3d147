// The cinema commands' progress dialog and the windows of their frame.
#pragma once
#include <windows.h>

#include <string>

#include "cinema/steprun.h"
#include "foundation/pmdialog_win.h"

// "CINEMAPROGRESSDIALOG": the wait line IDC_CINEMA_WAIT_LINE and the step line
// IDC_CINEMA_STEP_LINE, no buttons.
// Over its client area the cursor stays the hourglass.
class CinemaPMDialog : public QvPMDialog, public CinemaProgress {
public:
    // Creates and shows the dialog at once, painted, with "Please wait while <wait text>.".
    CinemaPMDialog(HWND parent, const std::string &waitText, const std::string &title);
    ~CinemaPMDialog() override;

    void SetStep(const std::string &stepName) override;
    // A close request the frame is sent meanwhile is held back until the dialog is gone: the
    // command's configuration must outlive the command.
    void PumpMessages() override;
    bool CancelRequested() override { return CancelPressed(); }
    void *OwnerWindow() override { return hwnd_; }

protected:
    void SetupWindow() override;
    bool EvSetCursor(ui::Message &m);

private:
    std::string waitLine_;
    std::string title_;
    HWND heldClose_ = nullptr;
};

// The frame's windows for commands of a view window (the owner of dialog and box).
class WinCinemaCommandUi : public CinemaCommandUi {
public:
    explicit WinCinemaCommandUi(HWND owner) : owner_(owner) {}
    std::unique_ptr<CinemaProgress> OpenProgress(const std::string &title, const std::string &waitText) override;
    void ShowFailure(const std::string &text, const std::string &title) override;

private:
    HWND owner_;
};

// "<command> failed: <reason>." titled "<command> Failed", OK and the exclamation icon.
void ReportCommandFailure(HWND owner, const std::string &reason, const std::string &command);
// The same with the error text of the code.
void ReportCommandError(HWND owner, int32_t code, const std::string &command);
