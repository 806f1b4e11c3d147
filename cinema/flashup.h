// The Flash upgrade of the processor module: the module's state by a probe, a cold start
// when it does not answer, the warning, the write, and its outcome, all on the serial link
// (device 1). The sequence runs over FlashUpgradeUi, so it runs without a window; the dialog
// is flashup_win.
#pragma once
#include <cstdint>
#include <string>

class CinemaLink;

// Buttons, as a mask.
namespace flashbtn {
constexpr unsigned kContinue = 1, kRetry = 2, kCancel = 4;
}

class FlashUpgradeUi {
public:
    virtual ~FlashUpgradeUi();
    virtual void SetText(const std::string &text) = 0;
    // Enables the buttons of the mask, disables the others, makes the last enabled of Cancel,
    // Retry, Continue the default, clears the pressed flags and takes the focus.
    virtual void SetButtons(unsigned mask) = 0;
    // Waits, letting messages through, until a button is pressed; its mask bit.
    virtual unsigned WaitForButton() = 0;
    // Lets the waiting messages through; true (once) when Cancel was pressed.
    virtual bool CancelPressed() = 0;
    // Between two polls of the cold start: a short pause that wakes on messages.
    virtual void PausePoll() = 0;
    virtual void Beep() = 0;
    virtual void Repaint() = 0;
    // The serial port dialog with no test; false when cancelled.
    virtual bool ChoosePort(std::string *portName) = 0;
};

// The whole run; true when the Flash was written during it. An empty port name means the
// stored one, then the port dialog.
bool RunFlashUpgrade(CinemaLink *link, FlashUpgradeUi &ui, std::string portName);
