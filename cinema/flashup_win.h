// The "Program Flash" dialog: modeless, the main window disabled while it exists, waiting for
// its buttons while the messages (and the poll timer's actions) go on.
#pragma once
#include <windows.h>

#include <string>

#include "cinema/flashup.h"
#include "foundation/pmdialog_win.h"

class FlashUpgradeDialog : public QvPMDialog, public FlashUpgradeUi {
public:
    // Creates and shows the dialog.
    FlashUpgradeDialog(HWND parent, CinemaLink *link);
    ~FlashUpgradeDialog() override;

    void SetText(const std::string &text) override;
    void SetButtons(unsigned mask) override;
    unsigned WaitForButton() override;
    bool CancelPressed() override { return QvPMDialog::CancelPressed(); }
    void PausePoll() override;
    void Beep() override;
    void Repaint() override;
    bool ChoosePort(std::string *portName) override;

    void CmRetry() { retryPressed = 1; }

protected:
    void SetupWindow() override;

    int retryPressed = 0;

private:
    // Sleeps until a message arrives or the time is up.
    void Nap(DWORD ms);

    CinemaLink *link_;
};

// The whole upgrade in its dialog; true when the Flash was written during this run.
bool RunFlashUpgradeDialog(HWND parent, CinemaLink *link, const std::string &portName);
