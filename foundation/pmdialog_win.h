// Progress dialogs for long operations that run on the user-interface thread.
//
// A QvPMDialog is modeless: while it exists the main frame is disabled (counted, so nested
// dialogs work), and the operation calls CancelPressed between its steps, which pumps the
// waiting messages: windows keep painting, the poll timer keeps ticking and a click on OK
// or Cancel is noticed. Neither button closes the dialog; its owner does.
#pragma once
#include <string>

#include "foundation/pmdialog.h"
#include "ui/cursor_win.h"
#include "ui/dialog_win.h"

// Whether a window is one of the progress dialogs (they mark themselves when created).
bool IsProgressDialog(HWND window);

class QvPMDialog : public ui::Dialog {
public:
    QvPMDialog(HWND parent, const char *templateName);
    ~QvPMDialog() override;

    void Destroy() override;
    // Dispatches every waiting message (this dialog's through IsDialogMessage); never waits.
    virtual void PumpMessages();
    virtual void CmOk() { okPressed = 1; }
    virtual void CmCancel() { cancelPressed = 1; }
    // Close from the system menu counts as Cancel; the window stays.
    virtual bool EvSysCommand(WPARAM command);
    // Pump, then read and clear the flag.
    bool OkPressed();
    virtual bool CancelPressed();

protected:
    void SetupWindow() override;
    void CleanupWindow() override;
    void EnableFrameAgain();

    int okPressed = 0;
    int cancelPressed = 0;
    int frameDisabled = 0;

private:
    HWND disabledFrame_ = nullptr;  // the main window this dialog disabled
    bool busy_ = false;             // it counts in the console's busy count (qv/busy.h)
};

// Only a user with privilege bit 4 may cancel it.
class QvPMPSDialog : public QvPMDialog {
public:
    using QvPMDialog::QvPMDialog;
    bool CancelPressed() override;
    bool IsCancelDisabled() const { return cancelDisabled != 0; }

protected:
    void SetupWindow() override;
    int cancelDisabled = 0;
};

// A "Please Wait" box with a message, created and shown by its constructor. Mode 0 has a
// Cancel button; mode 1 has one for users with privilege bit 1; other modes have none.
class QvcancelWindow : public QvPMDialog {
public:
    // A null parent means the main frame window.
    QvcancelWindow(HWND parent, int mode, const std::string &caption, const std::string &message);
    bool WasCancelled() { return QvPMDialog::CancelPressed(); }

protected:
    void SetupWindow() override;
    std::string caption;
    std::string message;
};

// The hourglass for the length of a scope.
class QvcursorWait {
public:
    QvcursorWait() : cursor_(ui::SystemCursor(IDC_WAIT)) {}

private:
    ui::ScopedCursor cursor_;
};
