/*
 * Runs the test console's buttons as device calls on a cinema link and turns the outcome into a
 * status text. RunTestConsoleOperation picks the call by control id and mostly goes through a
 * short-lived Call, whose Make adds the wait cursor and the error display. Transfers, connect and
 * disconnect report the status word from the reply, while the engage, online and install groups
 * report the call's return code. RunConnectCycles stands apart and works on a target object and
 * hooks alone.
 */
#include "shell/options/prefsdlg.h"

#include <cstdio>
#include <cstring>

#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "cinema/waitcur.h"
#include "qv/qverror.h"


namespace {

// Field lengths as the edits are read.
constexpr size_t kTransferChars = 258;
constexpr size_t kNameChars = 198;
// The status word of a device 1 line before the call: what a reply without data shows.
constexpr uint32_t kStatusPreset = 14;
constexpr uint32_t kViewNameBlock = 100;

std::string Cut(const std::string &s, size_t n) { return s.substr(0, n); }

std::string Line(const char *format, long value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

struct Call {
    CinemaLink *link;
    const TestConsoleUi &ui;

    // A missing link is treated like a failed call and gives QVE_INTERFACE_DISABLED. A nonzero
    // code is shown here, if a display is set, so callers need not show it again.
    int32_t Make(uint32_t device, uint32_t op, uint32_t inLength, const void *in, uint32_t outLength,
                 void *out) {
        CinemaWaitCursor wait;
        int32_t code = link ? link->Devctl(device, op, inLength, in, outLength, out, nullptr)
                            : QVE_INTERFACE_DISABLED;
        if (code && ui.showError)
            ui.showError(code);
        return code;
    }
    // A device 1 call answering a status word: the word, 14 when none came.
    int32_t Status(uint32_t op, uint32_t inLength, const void *in) {
        // Make's code is dropped: a call that fails without writing a reply leaves the preset, and
        // the text reads stat=14.
        uint8_t word[4] = {kStatusPreset, 0, 0, 0};
        Make(procdev::kSerialLink, op, inLength, in, sizeof word, word);
        // The word comes low byte first: 1, 2, 0, 0 gives 1 + 2 * 256 = 513. The top byte is made
        // unsigned before the shift, because 128 or more shifted by 24 does not fit an int.
        return static_cast<int32_t>(word[0] | word[1] << 8 | word[2] << 16 |
                                    static_cast<uint32_t>(word[3]) << 24);
    }
    int32_t Transfer(uint32_t op, const TestConsoleFields &f) {
        // The block starts zeroed, so the bytes after a short name stay zero. The cut bounds each
        // copy, which relies on kTransferFieldSize being at least kTransferChars.
        uint8_t block[procdev::kTransferBlockSize] = {};
        std::string disk = Cut(f.diskFile, kTransferChars), zelk = Cut(f.zelkFile, kTransferChars);
        std::memcpy(block, disk.data(), disk.size());
        std::memcpy(block + procdev::kTransferFieldSize, zelk.data(), zelk.size());
        if (ui.showStatusNow)
            ui.showStatusNow("-------");
        return Status(op, sizeof block, block);
    }
    int32_t Processor(uint32_t op) { return Make(procdev::kProcessor, op, 0, nullptr, 0, nullptr); }
    // Only the low byte of `selector` is sent, so it must be below 256.
    int32_t Selector(uint32_t op, uint32_t selector, uint32_t outLength = 0, void *out = nullptr) {
        uint8_t in[4] = {static_cast<uint8_t>(selector), 0, 0, 0};
        return Make(procdev::kProcessor, op, sizeof in, in, outLength, out);
    }
    // The answer is one signed byte, so 255 shows as -1. A query that writes nothing leaves 0,
    // which reads the same as an answered 0.
    std::string Answer(const char *format, uint32_t query) {
        int8_t answer = 0;
        Selector(procdev::kQuery, query, 1, &answer);
        return Line(format, answer);
    }
};

}  // namespace

const char *const kTestConsoleInitialStatus = ".......";
const char *const kNoConfigurationText =
    "Connect-O-Rama needs an open configuration.  Open one and try again.";

// Must name the same ids as the switch in RunTestConsoleOperation, where an unlisted id gives an
// empty text.
bool IsTestConsoleOperation(int id) {
    switch (id) {
    case IDC_PREFS_FILE_TO_ZELK: case IDC_PREFS_FILE_FROM_ZELK: case IDC_PREFS_CHECK_FILE:
    case IDC_PREFS_CONNECT: case IDC_PREFS_DISCONNECT: case IDC_PREFS_ENGAGE: case IDC_PREFS_DISENGAGE:
    case IDC_PREFS_ONLINE: case IDC_PREFS_OFFLINE: case IDC_PREFS_INSTALL_CODE: case IDC_PREFS_INSTALL_PRESETS:
    case IDC_PREFS_INSTALL_PERMANENT: case IDC_PREFS_GET_VIEW_INFO: case IDC_PREFS_GET_CONFIGURED:
    case IDC_PREFS_GET_CONFIG_MATCH: case IDC_PREFS_GET_PRESET_MATCH:
        return true;
    default:
        return false;
    }
}

std::string RunTestConsoleOperation(CinemaLink *link, int id, const TestConsoleFields &f,
                                    const TestConsoleUi &ui) {
    Call c{link, ui};
    switch (id) {
    case IDC_PREFS_FILE_TO_ZELK:
        return Line("ToZelk stat=%ld    ", c.Transfer(procdev::kDownloadFile, f));
    case IDC_PREFS_FILE_FROM_ZELK:
        return Line("FromZelk stat=%ld    ", c.Transfer(procdev::kUploadSettings, f));
    case IDC_PREFS_CHECK_FILE: {
        std::string name = Cut(f.zelkFile, kNameChars);
        // The link is called directly instead of through Make, since a file not found is an answer
        // here and must not bring up the error display. The length sent counts the terminating
        // zero.
        CinemaWaitCursor wait;
        int32_t code = link ? link->Devctl(procdev::kSerialLink, procdev::kFileQuery,
                                           static_cast<uint32_t>(name.size() + 1), name.c_str(), 0,
                                           nullptr, nullptr)
                            : QVE_INTERFACE_DISABLED;
        if (code == QVE_FILE_NOT_FOUND)
            return "File not found    ";
        if (code == 0)
            return "File exists       ";
        if (ui.showError)
            ui.showError(code);
        return "";
    }
    case IDC_PREFS_CONNECT: {
        std::string port = Cut(f.port, kNameChars);
        return Line("Connect stat=%ld    ",
                    c.Status(procdev::kConnect, static_cast<uint32_t>(port.size() + 1), port.c_str()));
    }
    case IDC_PREFS_DISCONNECT:
        return Line("Disconnect stat=%ld    ", c.Status(procdev::kDisconnect, 0, nullptr));
    case IDC_PREFS_ENGAGE:
        return Line("Engage stat=%ld    ", c.Processor(procdev::kEngage));
    case IDC_PREFS_DISENGAGE:
        return Line("Disengage stat=%ld    ", c.Processor(procdev::kDisengage));
    case IDC_PREFS_ONLINE:
        return Line("Online stat=%ld    ", c.Processor(procdev::kOnline));
    case IDC_PREFS_OFFLINE:
        return Line("Offline stat=%ld    ", c.Processor(procdev::kOffline));
    case IDC_PREFS_INSTALL_CODE:
        return Line("InstallCode stat=%ld    ", c.Selector(procdev::kInstall, 0));
    case IDC_PREFS_INSTALL_PRESETS:
        return Line("InstallPresets stat=%ld    ", c.Selector(procdev::kInstall, 1));
    case IDC_PREFS_INSTALL_PERMANENT:
        return Line("InstallPerm stat=%ld    ", c.Processor(procdev::kInstallBootable));
    case IDC_PREFS_GET_VIEW_INFO: {
        char name[kViewNameBlock] = {};
        // A query that writes nothing leaves the block zeroed, so the name comes out empty.
        c.Selector(procdev::kQuery, 0, sizeof name, name);
        // The processor's name field is longer than this block: the text ends inside it.
        name[sizeof name - 1] = 0;
        return std::string("view name=") + name + "    ";
    }
    case IDC_PREFS_GET_CONFIGURED:
        return c.Answer("Configured=%ld    ", 1);
    case IDC_PREFS_GET_CONFIG_MATCH:
        return c.Answer("Config Match=%ld    ", 2);
    case IDC_PREFS_GET_PRESET_MATCH:
        return c.Answer("Preset Match=%ld    ", 3);
    default:
        return "";
    }
}

ConnectCycleTarget::~ConnectCycleTarget() = default;

// Counts only full cycles of connect, wait, disconnect, wait. The first step to give false ends
// the run, so a failure in the third cycle returns 2; without one the loop goes on. `wait` is
// called unchecked and must be set, while `showStatus` may be empty.
int RunConnectCycles(ConnectCycleTarget &target, const ConnectCycleHooks &hooks) {
    for (int cycle = 1;; ++cycle) {
        if (!target.ConnectToProcessor() || !hooks.wait(kConnectCycleWaitMs))
            return cycle - 1;
        if (!target.DisconnectFromProcessor() || !hooks.wait(kConnectCycleWaitMs))
            return cycle - 1;
        if (hooks.showStatus)
            hooks.showStatus(Line("cycle #%ld    ", cycle));
    }
}
