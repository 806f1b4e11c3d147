// The processor-module test console's dialog, "PREFERENCESDIALOG".
#pragma once
#include <windows.h>

#include <functional>

#include "shell/options/prefsdlg.h"
#include "ui/dialog_win.h"

// The first open configuration, or null when none is open.
using FirstConfigurationFinder = std::function<ConnectCycleTarget *()>;

class PreferencesDialog : public ui::Dialog {
public:
    PreferencesDialog(HWND parent, CinemaLink *link, FirstConfigurationFinder firstConfiguration);

    bool IsCycling() const { return cycling_; }

protected:
    void SetupWindow() override;

private:
    void Operation(int id);
    void ConnectORama();
    // OK and Cancel; while the connect loop runs, it stops first and the dialog ends after it.
    void Close(int code);
    // Lets messages through for the time; false when the dialog is closing or the program quits.
    bool Wait(uint32_t ms);

    CinemaLink *link_;
    FirstConfigurationFinder firstConfiguration_;
    bool cycling_ = false;
    int closing_ = 0;
};

// Frame command CM_PREFERENCES: the test console, modal over the frame, on the primary link. Only when
// DevelopSolvantic is set; like Program Flash it asks no privilege bit of the user.
void RunPreferencesDialog(HWND frame, CinemaLink *link, FirstConfigurationFinder firstConfiguration);
