/*
 * Drives the flash upgrade as a blocking conversation: it probes the port, shows a text with
 * matching buttons and acts on the one pressed. Retry goes through a cold start first, Continue
 * goes straight on, and both then meet the warning before the flash is written. The helpers throw
 * on failure, and RunFlashUpgrade shows the error and waits for Cancel. After a write the loop
 * waits again, so the buttons set for that outcome decide what can follow.
 */
#include "cinema/flashup.h"

#include "cinema/cinerr.h"
#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "cinema/serialsv.h"
#include "cinema/waitcur.h"
#include "qv/qverror.h"

using namespace flashbtn;

namespace {

// The status that ProcessorStatusText words as "Cold-started and ready to upgrade".
constexpr uint32_t kColdStarted = 7;

// Returns the answered status word and throws when the call itself fails, so callers only have to
// judge the module's answer.
uint32_t Status(CinemaLink *link, uint32_t op, const std::string *port) {
    uint32_t status = 0;
    if (int32_t code = SerialLinkStatusCall(link, op, port, &status))
        QV_THROW(Qverror(code));
    return status;
}

// The separate type matters to the catch in RunFlashUpgrade: this text is shown as it is, without
// the "unexpected error" lead-in.
[[noreturn]] void FailText(const char *text) { QV_THROW(CinemaFailureText(text)); }

// Shows the probe's message; the buttons it leaves.
void ShowProbe(FlashUpgradeUi &ui, uint32_t status, const std::string &port) {
    // Statuses 1 and 3 allow Continue, 5 and 14 offer Retry, and 2, 4 and 6 leave only Cancel.
    // Other words are thrown as an internal error.
    switch (status) {
    case 1:
        ui.SetText("The processor on " + port + " is currently running from Flash. Please press Continue.");
        ui.SetButtons(kCancel | kContinue);
        return;
    case 2:
        ui.SetText("The serial port " + port +
                   " is not available, does not exist or is in use by another application.");
        ui.SetButtons(kCancel);
        return;
    case 3:
        ui.SetText("The processor on " + port + " is currently running from ROM. Please press Continue.");
        ui.SetButtons(kCancel | kContinue);
        return;
    case 4:
        ui.SetText("The processor on " + port + " cannot be configured due to a ROM version mismatch.");
        ui.SetButtons(kCancel);
        return;
    case 5:
        ui.SetText("Timed-out while trying to communicate with the processor on " + port +
                   ". Please press Retry to attempt a cold start of the processor.");
        ui.SetButtons(kCancel | kRetry);
        return;
    case 6:
        ui.SetText("An unexpected error occured while attempting to communicate with the processor on " +
                   port + ".");
        ui.SetButtons(kCancel);
        return;
    case 14:
        ui.SetText("A problem has been detected with the processor on " + port +
                   ". Please press Retry to attempt a cold start of the processor.");
        ui.SetButtons(kCancel | kRetry);
        return;
    default:
        QV_THROW(Qverror(QVE_INTERNAL));
    }
}

// True when the module came up cold-started; false when the user cancelled.
bool ColdStart(CinemaLink *link, FlashUpgradeUi &ui, const std::string &port) {
    // A failed call names its error; a module that answers anything but a 4-byte 1 refused.
    if (!link)
        QV_THROW(Qverror(QVE_INTERFACE_DISABLED));
    uint8_t begun[4] = {};
    uint32_t returned = 0;
    // The length includes the terminating NUL: "COM1" is sent as 5 bytes.
    if (int32_t code = link->Devctl(procdev::kSerialLink, procdev::kBeginColdStart,
                                    static_cast<uint32_t>(port.size() + 1), port.c_str(), sizeof begun, begun,
                                    &returned))
        QV_THROW(Qverror(code));
    // The 1 must arrive low byte first, as 01 00 00 00.
    if (returned != sizeof begun || begun[0] != 1 || begun[1] || begun[2] || begun[3])
        FailText("The cold start operation failed unexpectedly.");
    ui.SetText("Please turn the unit off for five seconds and then turn it back on. If nothing "
               "happens within about 30 seconds, please press Cancel.");
    ui.SetButtons(kCancel);
    bool started = false;
    try {
        // This loop has no time limit: it ends on the cold-started status, on Cancel or on an
        // exception.
        for (;;) {
            // The module is asked before Cancel is looked at, so one that has just come up counts
            // as started even if Cancel was pressed during the pause.
            if (Status(link, procdev::kPollColdStart, nullptr) == kColdStarted) {
                started = true;
                break;
            }
            if (ui.CancelPressed())
                break;
            ui.PausePoll();
        }
    } catch (...) {
        uint32_t ignored;
        // The cold start is ended on the failure path too. Its result is ignored so that the first
        // exception is the one reported.
        SerialLinkStatusCall(link, procdev::kEndColdStart, nullptr, &ignored);
        throw;
    }
    uint32_t ignored;
    // Reached both when started and when cancelled; a failure to end the cold start does not
    // change the outcome.
    SerialLinkStatusCall(link, procdev::kEndColdStart, nullptr, &ignored);
    return started;
}

// Writes the Flash and shows the outcome; true on success.
bool Program(CinemaLink *link, FlashUpgradeUi &ui, const std::string &port) {
    CinemaWaitCursor wait;
    ui.SetText("Programming the flash, please be patient. This should take about 30 seconds.");
    ui.SetButtons(0);
    // Brings the new text and the disabled buttons onto the screen before the synchronous write
    // call below.
    ui.Repaint();
    // Only status 1 is a success. A timeout (5) offers Retry, which leads through a cold start and
    // the warning again; the other known failures leave only Cancel.
    switch (Status(link, procdev::kProgramFlash, &port)) {
    case 1:
        ui.SetText("The Flash has been programmed successfully! Please press Cancel to close this dialog.");
        ui.SetButtons(kCancel);
        return true;
    case 2:
        ui.SetText("The communications port is quite unexpectedly not available.");
        ui.SetButtons(kCancel);
        return false;
    case 4:
        ui.SetText("The version of ROM in the processor cannot be programmed by this software.");
        ui.SetButtons(kCancel);
        return false;
    case 5:
        ui.SetText("The communication port timed out. Please press Retry to attempt a cold start of the processor.");
        ui.SetButtons(kCancel | kRetry);
        return false;
    case 9:
        ui.SetText("The upgrade procedure has failed.");
        ui.SetButtons(kCancel);
        return false;
    default:
        QV_THROW(Qverror(QVE_INTERNAL));
    }
}

}  // namespace

FlashUpgradeUi::~FlashUpgradeUi() = default;

bool RunFlashUpgrade(CinemaLink *link, FlashUpgradeUi &ui, std::string port) {
    bool result = false;
    std::string failure;
    try {
        if (port.empty())
            port = ReadProcessorPort();
        if (port.empty() && !ui.ChoosePort(&port))
            FailText("No serial port has been specified.");
        // Catches a dialog that was accepted without naming a port.
        if (port.empty())
            FailText("No serial port has been specified.");
        ShowProbe(ui, Status(link, procdev::kProbe, &port), port);
        for (;;) {
            unsigned button = ui.WaitForButton();
            // After a successful write only Cancel is enabled, so this return is the way true
            // reaches the caller. Right after the probe or a failed write it returns false.
            if (button == kCancel)
                return result;
            // Cancelling the cold start ends the whole run instead of going back to the probe's
            // choices.
            if (button == kRetry && !ColdStart(link, ui, port))
                return false;
            ui.SetText("Warning: you are about to program the flash memory inside the processor. This "
                       "will result in the loss of any data stored there. If you have not saved your "
                       "data to disk, please press Cancel now, otherwise press Continue.");
            ui.SetButtons(kCancel | kContinue);
            ui.Beep();
            // No success is lost by returning false: a successful write does not enable the
            // buttons that lead here.
            if (ui.WaitForButton() == kCancel)
                return false;
            if (Program(link, ui, port))
                result = true;
        }
    } catch (const Qverror &e) {
        failure = "The following unexpected error occured: " + GetErrorText(e.code);
    } catch (const CinemaFailureText &e) {
        failure = e.text;
    }
    // Only the two catch blocks lead here. The message stays up until Cancel, and exceptions of
    // other types go on to the caller.
    ui.SetText(failure);
    ui.SetButtons(kCancel);
    while (ui.WaitForButton() != kCancel) {
    }
    return false;
}
