#include "shell/options/prefsdlg.h"

#include <cstdio>
#include <cstring>

#include "cinema/cinlink.h"
#include "cinema/procdev.h"
#include "cinema/waitcur.h"
#include "qv/qverror.h"

using namespace prefsid;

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
        uint8_t word[4] = {kStatusPreset, 0, 0, 0};
        Make(procdev::kSerialLink, op, inLength, in, sizeof word, word);
        return static_cast<int32_t>(word[0] | word[1] << 8 | word[2] << 16 |
                                    static_cast<uint32_t>(word[3]) << 24);
    }
    int32_t Transfer(uint32_t op, const TestConsoleFields &f) {
        uint8_t block[procdev::kTransferBlockSize] = {};
        std::string disk = Cut(f.diskFile, kTransferChars), zelk = Cut(f.zelkFile, kTransferChars);
        std::memcpy(block, disk.data(), disk.size());
        std::memcpy(block + procdev::kTransferFieldSize, zelk.data(), zelk.size());
        if (ui.showStatusNow)
            ui.showStatusNow("-------");
        return Status(op, sizeof block, block);
    }
    int32_t Processor(uint32_t op) { return Make(procdev::kProcessor, op, 0, nullptr, 0, nullptr); }
    int32_t Selector(uint32_t op, uint32_t selector, uint32_t outLength = 0, void *out = nullptr) {
        uint8_t in[4] = {static_cast<uint8_t>(selector), 0, 0, 0};
        return Make(procdev::kProcessor, op, sizeof in, in, outLength, out);
    }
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

bool IsTestConsoleOperation(int id) {
    switch (id) {
    case kFileToZelk: case kFileFromZelk: case kCheckFile: case kConnect: case kDisconnect:
    case kEngage: case kDisengage: case kOnline: case kOffline: case kInstallCode:
    case kInstallPresets: case kInstallPermanent: case kGetViewInfo: case kGetConfigured:
    case kGetConfigMatch: case kGetPresetMatch:
        return true;
    default:
        return false;
    }
}

std::string RunTestConsoleOperation(CinemaLink *link, int id, const TestConsoleFields &f,
                                    const TestConsoleUi &ui) {
    Call c{link, ui};
    switch (id) {
    case kFileToZelk:
        return Line("ToZelk stat=%ld    ", c.Transfer(procdev::kDownloadFile, f));
    case kFileFromZelk:
        return Line("FromZelk stat=%ld    ", c.Transfer(procdev::kUploadSettings, f));
    case kCheckFile: {
        std::string name = Cut(f.zelkFile, kNameChars);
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
    case kConnect: {
        std::string port = Cut(f.port, kNameChars);
        return Line("Connect stat=%ld    ",
                    c.Status(procdev::kConnect, static_cast<uint32_t>(port.size() + 1), port.c_str()));
    }
    case kDisconnect:
        return Line("Disconnect stat=%ld    ", c.Status(procdev::kDisconnect, 0, nullptr));
    case kEngage:
        return Line("Engage stat=%ld    ", c.Processor(procdev::kEngage));
    case kDisengage:
        return Line("Disengage stat=%ld    ", c.Processor(procdev::kDisengage));
    case kOnline:
        return Line("Online stat=%ld    ", c.Processor(procdev::kOnline));
    case kOffline:
        return Line("Offline stat=%ld    ", c.Processor(procdev::kOffline));
    case kInstallCode:
        return Line("InstallCode stat=%ld    ", c.Selector(procdev::kInstall, 0));
    case kInstallPresets:
        return Line("InstallPresets stat=%ld    ", c.Selector(procdev::kInstall, 1));
    case kInstallPermanent:
        return Line("InstallPerm stat=%ld    ", c.Processor(procdev::kInstallBootable));
    case kGetViewInfo: {
        char name[kViewNameBlock] = {};
        c.Selector(procdev::kQuery, 0, sizeof name, name);
        // The processor's name field is longer than this block: the text ends inside it.
        name[sizeof name - 1] = 0;
        return std::string("view name=") + name + "    ";
    }
    case kGetConfigured:
        return c.Answer("Configured=%ld    ", 1);
    case kGetConfigMatch:
        return c.Answer("Config Match=%ld    ", 2);
    case kGetPresetMatch:
        return c.Answer("Preset Match=%ld    ", 3);
    default:
        return "";
    }
}

ConnectCycleTarget::~ConnectCycleTarget() = default;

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
