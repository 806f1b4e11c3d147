// The "Serial Port Setup" dialog and the port check of a connect, on the primary server link.
#pragma once
#include <windows.h>

#include <string>

#include "cinema/serialsv.h"
#include "ui/dialog_win.h"

class SerialPortDialog : public ui::Dialog, private SerialPortDialogUi {
public:
    // `portName` is written only on OK.
    SerialPortDialog(HWND parent, CinemaLink *link, std::string *portName, bool noTest);

    bool TestPort(int n) { return logic_.TestPort(n); }

protected:
    void SetupWindow() override;

private:
    void CheckPort(int n, bool checked) override;
    bool IsPortChecked(int n) override;
    void SetPortText(int n, const std::string &text) override;
    void EnablePort(int n, bool enable) override;
    bool AskYesNo(const std::string &text, const std::string &title) override;
    void RunFlashUpgrade(const std::string &portName) override;
    void RefusePort() override;
    void EndOk() override { EndModal(IDOK); }

    CinemaLink *link_;
    SerialPortDialogLogic logic_;
};

// Runs the dialog modally; true when it ended with OK (the port name then holds the choice).
bool RunSerialPortDialog(HWND parent, CinemaLink *link, std::string *portName, bool noTest);
// The same with the port tested, as the cinema edition's port chooser.
bool ChooseProcessorPort(HWND parent, CinemaLink *link, std::string *portName);

// The port check before a connect: true with a usable port in `portName`, false when the user
// cancelled the dialog (the name then keeps its value). A usable port shows nothing.
bool CheckProcessorPort(HWND parent, CinemaLink *link, std::string *portName);

// The same on the stored port: reads it, checks it and stores the port it settled on.
bool CheckStoredProcessorPort(HWND parent, CinemaLink *link, std::string *portName);
