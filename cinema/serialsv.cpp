/*
 * Finds out what sits on a serial port and turns the answer into state bits and a line of text. A
 * probe runs up to three device calls in order: the port's state, the processor's reply, then its
 * version and self test bytes; a later call is made only when the earlier answer allows it. The
 * dialog logic keeps the resulting bits per port, to disable ports, offer a Flash upgrade and
 * accept a choice. The check before a connect uses the same deep probe and falls back to the
 * dialog until a port passes.
 */
#include "cinema/serialsv.h"

#include <cstdio>

#include "cinema/cinesettings.h"
#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "cinema/waitcur.h"
#include "qv/profile.h"
#include "qv/qverror.h"

using namespace portstate;

namespace {

constexpr int kStoredPortSize = 32;

// Raw reply of the module information call. Probe reads bytes 0 and 1 as the ROM version, 2 and 3
// as the Flash version and 12 as the self test code, where zero means passed.
struct ModuleInfo {
    uint8_t bytes[13] = {};
};

int32_t ModuleInformation(CinemaLink *link, ModuleInfo *info) {
    if (!link)
        return QVE_INTERFACE_DISABLED;
    uint32_t returned = 0;
    int32_t code = link->Devctl(procdev::kSerialLink, procdev::kModuleInfo, 0, nullptr,
                                sizeof info->bytes, info->bytes, &returned);
    if (code)
        return code;
    // A short reply counts as a failure, so Probe never reads bytes the device did not fill.
    return returned == sizeof info->bytes ? 0 : QVE_INTERNAL;
}

// A format with one placeholder may be passed too: printf ignores surplus arguments, and b then
// stays 0.
std::string Printf(const char *format, unsigned a, unsigned b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Steps 2 to 4 of the probe; an error code leaves as the return value.
int32_t Probe(CinemaLink *link, int n, std::string *text, bool deep, uint32_t *state) {
    std::string port = FormatPortName(n);
    uint32_t status = 0;
    *state = 0;
    // This call comes first because its answer decides whether the processor is asked at all.
    if (int32_t code = SerialLinkStatusCall(link, procdev::kPortState, &port, &status))
        return code;
    switch (status) {
    case 1:
        *text = "Available.";
        *state = kExists;
        // A free port is enough for a shallow probe. Status 10 has no such exit, so a port with a
        // known processor goes on to the second call even when deep is false.
        if (!deep)
            return 0;
        break;
    case 2:
        *text = "Not available.";
        return 0;
    case 10:
        *text = "Processor found.";
        *state = kExists | kProcessor;
        break;
    default:
        *text = "Unexpected state.";
        return 0;
    }
    // The answer replaces the first status. Below, |= keeps the kExists bit set above, while =
    // discards what the first call found.
    if (int32_t code = SerialLinkStatusCall(link, procdev::kProbe, &port, &status))
        return code;
    switch (status) {
    case 1:
        *text = "Processor found.";
        *state |= kProcessor | kFlashOk;
        break;
    // Clearing kExists as well makes Setup disable the port.
    case 2:
        *text = "The com port is not available.";
        *state = 0;
        return 0;
    // Without kFlashOk the port cannot be usable yet, but the module information is still read,
    // and its text then leaves out the Flash version.
    case 3:
        *text = "Processor unconfigured.";
        *state |= kProcessor | kRunsFromRom;
        break;
    // Returns with kProcessor set and kSelfTestOk clear, the combination for which TestPort offers
    // to reprogram the Flash.
    case 4:
        *text = "ROM version mismatch.";
        *state |= kProcessor | kRomMismatch;
        return 0;
    // Drops kProcessor even if the first call reported one, so the port stays selectable but
    // TestPort asks no Flash question.
    case 5:
        *text = "No response.";
        *state = kExists;
        return 0;
    case 6:
        *text = "Unexpected error.";
        *state = 0;
        return 0;
    case 14:
        *text = "General processor failure";
        *state = kExists;
        return 0;
    default:
        *text = "Unexpected state.";
        *state = 0;
        return 0;
    }
    ModuleInfo info;
    // An error here also voids the bits gathered so far, since ProbeSerialPort returns 0 for any
    // error code.
    if (int32_t code = ModuleInformation(link, &info))
        return code;
    const uint8_t *b = info.bytes;
    if (*state & kFlashOk)
        *text += Printf(" Flash version %u.%u.", b[2], b[3]);
    *text += Printf(" ROM version %u.%u.", b[0], b[1]);
    // The failing port keeps its other bits. A processor running from Flash ends at 0x13 here, and
    // at 0x1B once the self test bit is added below.
    if (b[12] != 0) {
        *text += Printf(" Self test failure code %u.", b[12]);
        return 0;
    }
    *text += " Self test passed.";
    *state |= kSelfTestOk;
    return 0;
}

}  // namespace

const char *const kUnacceptablePortText =
    "A cinema processor was not found on the selected port.  Please check that the cinema "
    "processor is properly connected and powered on.  Select Cancel to work off-line.";
const char *const kUnacceptablePortTitle = "Unacceptable Port Selected";

std::string ReadProcessorPort() {
    // Zero-filled, so a buffer that is left untouched converts to an empty name.
    char buf[kStoredPortSize] = {};
    Read(kProcessorPort, buf, sizeof buf);
    return buf;
}

void WriteProcessorPort(const std::string &portName) {
    Write(kProcessorPort, portName);
}

// The prefix must be all upper or all lower case: "COM3" and "com3" give 3, "Com3" gives 0.
// "COM04" gives 4, and "COM12" parses to 12 but is out of range and gives 0.
int ParsePortNumber(const std::string &portName) {
    if (portName.compare(0, 3, "COM") != 0 && portName.compare(0, 3, "com") != 0)
        return 0;
    // At most two digits get through, so the sum below stays under 100 and cannot overflow.
    if (portName.size() == 3 || portName.size() > 5)
        return 0;
    int n = 0;
    for (size_t i = 3; i < portName.size(); ++i) {
        char c = portName[i];
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n >= kFirstPort && n <= kLastPort ? n : 0;
}

std::string FormatPortName(int n) { return "COM" + std::to_string(n); }

int32_t SerialLinkStatusCall(CinemaLink *link, uint32_t operation, const std::string *portName,
                             uint32_t *status) {
    if (!link)
        return QVE_INTERFACE_DISABLED;
    uint8_t word[4] = {};
    uint32_t returned = 0;
    // The length includes the terminating NUL, which c_str() supplies.
    uint32_t inLength = portName ? static_cast<uint32_t>(portName->size() + 1) : 0;
    int32_t code = link->Devctl(procdev::kSerialLink, operation, inLength,
                                portName ? portName->c_str() : nullptr, sizeof word, word, &returned);
    if (code)
        return code;
    // The status word arrives lowest byte first: 0A 00 00 00 gives 10. The top byte is widened to
    // unsigned before its shift, because a value of 0x80 or more would not fit a signed int. On
    // any error the caller's status is left as it was.
    if (returned != sizeof word)
        return QVE_INTERNAL;
    *status = word[0] | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24;
    return 0;
}

uint32_t ProbeSerialPort(CinemaLink *link, int n, std::string *text, bool deep) {
    CinemaWaitCursor wait;
    uint32_t state = 0;
    // Collected apart from the caller's text, so a probe that fails halfway shows just the error
    // text and not a mix of both.
    std::string found;
    int32_t code = Probe(link, n, &found, deep, &state);
    if (code) {
        *text = GetErrorText(code);
        return 0;
    }
    *text = found;
    return state;
}

SerialPortDialogUi::~SerialPortDialogUi() = default;

void SerialPortDialogLogic::Setup() {
    CinemaWaitCursor wait;
    // A name that does not parse checks no radio button here.
    if (int n = ParsePortNumber(*portName_))
        ui_.CheckPort(n, true);
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        std::string text;
        state_[n - 1] = ProbeSerialPort(link_, n, &text, false);
        ui_.SetPortText(n, text);
        // A failed call gives state 0, so such a port is disabled just like a missing one.
        if (!(state_[n - 1] & kExists))
            ui_.EnablePort(n, false);
    }
}

bool SerialPortDialogLogic::TestPort(int n) {
    if (n < kFirstPort || n > kLastPort)
        return false;
    std::string text;
    // A reference into the array, so the second probe after an upgrade also updates what state()
    // returns.
    uint32_t &state = state_[n - 1];
    state = ProbeSerialPort(link_, n, &text, true);
    ui_.SetPortText(n, text);
    std::string port = FormatPortName(n);
    bool upgrade = false;
    // With no-test on, the port is still probed and its text shown, but no upgrade is offered.
    if (!noTest_) {
        if (state & kRunsFromRom) {
            if (!ui_.AskYesNo("The cinema processor on " + port +
                                  " needs to have its Flash memory programmed before it can be used. "
                                  "Would you like to program the Flash now?",
                              "Program Flash?"))
                return false;
            upgrade = true;
        }
        // Both questions can come up for one port, when it runs from ROM and its self test failed
        // too. Two Yes answers still start one upgrade, and a No to either ends the test without
        // one.
        if ((state & kProcessor) && !(state & kSelfTestOk)) {
            if (!ui_.AskYesNo("The cinema processor on " + port +
                                  " is reporting a power-on-self-test (POST) failure. This indicates "
                                  "that either a hardware malfunction has occured or the data in the "
                                  "cinema processor's Flash memory is not useable. You are advised to "
                                  "erase and reprogram the Flash memory. Would you like to attempt to "
                                  "reprogram the Flash now?",
                              "Reprogram Flash?"))
                return false;
            upgrade = true;
        }
    }
    if (upgrade) {
        ui_.RunFlashUpgrade(port);
        // The upgrade call gives no result here, so a fresh probe decides whether the port now
        // works.
        state = ProbeSerialPort(link_, n, &text, true);
        ui_.SetPortText(n, text);
    }
    // kProcessor need not be tested, as Probe sets kFlashOk only together with it. State 0x1B
    // passes the mask 0x18; 0x13 lacks the self test bit and fails.
    if ((state & (kFlashOk | kSelfTestOk)) == (kFlashOk | kSelfTestOk)) {
        ui_.CheckPort(n, true);
        return true;
    }
    return false;
}

// Acts on the first checked port and then stops. With none checked nothing happens and the dialog
// stays open, as it does after a refusal.
void SerialPortDialogLogic::Ok() {
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        if (!ui_.IsPortChecked(n))
            continue;
        // No-test short-circuits the call, so the port is accepted without being probed again.
        if (noTest_ || TestPort(n)) {
            *portName_ = FormatPortName(n);
            ui_.EndOk();
        } else {
            ui_.RefusePort();
        }
        return;
    }
}

bool CheckProcessorPortWith(CinemaLink *link, std::string *portName,
                            const std::function<bool(std::string *port)> &runDialog) {
    // The dialog edits this copy, so a cancel leaves the caller's name unchanged.
    std::string copy = *portName;
    // The first pass tries the given name without a dialog. Each continue sets first to false, so
    // an empty, unknown or unusable port leads to the dialog on the next pass.
    for (bool first = true;; first = false) {
        if (!first && !runDialog(&copy))
            return false;
        int n = ParsePortNumber(copy);
        if (copy.empty() || n == 0)
            continue;
        std::string text;
        // A port picked in the dialog is probed again here; the dialog's OK alone does not settle
        // it.
        if (!IsPortUsable(ProbeSerialPort(link, n, &text, true)))
            continue;
        *portName = copy;
        return true;
    }
}
