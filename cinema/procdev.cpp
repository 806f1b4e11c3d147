/*
 * Packs the arguments of the processor's device-control calls into byte blocks, sends them over a
 * CinemaLink and turns the answers into return values or exceptions. Serial link calls go through
 * StatusCall, which judges both the call's code and the status word in the reply; the processor
 * and preset calls fail on the code alone. Saving or loading a preset also waits until the server
 * is no longer busy, pausing and cancelling through hooks shared by the whole process. Multi-byte
 * words travel low byte first.
 */
#include "cinema/procdev.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "cinema/cinlink.h"
#include "cinema/waitcur.h"

using namespace procdev;

namespace {

constexpr uint32_t kStatusOk = 1;

[[noreturn]] void FailCode(int32_t code) { QV_THROW(Qverror(code)); }

// The returned byte count is not asked for, so callers that read an answer first set their buffer
// to what an empty reply shall mean.
int32_t Call(CinemaLink *link, uint32_t device, uint32_t op, uint32_t inLength, const void *in,
             uint32_t outLength, void *out) {
    if (!link)
        return QVE_INTERFACE_DISABLED;
    return link->Devctl(device, op, inLength, in, outLength, out, nullptr);
}

void Check(int32_t code) {
    if (code)
        FailCode(code);
}

// A device 1 call that answers a status word, preset before the call: a reply without data
// leaves the preset.
bool StatusCall(CinemaLink *link, uint32_t op, const void *in, uint32_t inLength, uint32_t preset,
                bool quiet) {
    CinemaWaitCursor wait;
    // Connect and disconnect preset 1, so an empty reply counts as success. The transfers preset
    // 6, so an empty reply fails with "Something unusual".
    uint8_t word[4] = {static_cast<uint8_t>(preset), 0, 0, 0};
    int32_t code = Call(link, kSerialLink, op, inLength, in, sizeof word, word);
    if (code) {
        // A quiet caller gets the same false for a failed call as for a refusing status word
        // below.
        if (quiet)
            return false;
        FailCode(code);
    }
    // For example, 0C 00 00 00 gives 12, "Host file not found". The top byte is made unsigned
    // before the shift because a promoted int could be shifted into its sign bit.
    uint32_t status = word[0] | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24;
    if (status != kStatusOk) {
        if (quiet)
            return false;
        QV_THROW(CinemaFailureText(ProcessorStatusText(status)));
    }
    return true;
}

// The transfer block: host path and identity, each NUL-terminated in its 260 bytes. A text
// that does not fit is refused rather than cut, which would name another file.
void Transfer(CinemaLink *link, uint32_t op, const std::string &hostFile, const std::string &identity) {
    uint8_t block[kTransferBlockSize] = {};
    // The test is >= to keep room for the NUL: 259 characters fit, 260 do not. The zeroed block
    // supplies the NUL itself.
    if (hostFile.size() >= kTransferFieldSize || identity.size() >= kTransferFieldSize)
        FailCode(QVE_DEVICE_ARGUMENT);
    std::memcpy(block, hostFile.data(), hostFile.size());
    std::memcpy(block + kTransferFieldSize, identity.data(), identity.size());
    StatusCall(link, op, block, sizeof block, 6, false);
}

// Sends an operation that carries no data either way. When not quiet, a failure throws, so those
// callers can ignore the result.
bool Quietly(CinemaLink *link, uint32_t op, bool quiet) {
    int32_t code = Call(link, kProcessor, op, 0, nullptr, 0, nullptr);
    if (code && !quiet)
        FailCode(code);
    return code == 0;
}

void Install(CinemaLink *link, uint32_t selector) {
    CinemaWaitCursor wait;
    // The selector names what to install: 0 for the code, 1 for the presets. Only its low byte is
    // sent.
    uint8_t in[4] = {static_cast<uint8_t>(selector), 0, 0, 0};
    Check(Call(link, kProcessor, kInstall, sizeof in, in, 0, nullptr));
}

// Asks a yes-or-no question: any non-zero byte is yes, and an empty reply is no. Question 0
// answers a name instead, so ProcessorGetConfigurationName makes that call itself.
bool Query(CinemaLink *link, uint32_t which) {
    CinemaWaitCursor wait;
    uint8_t in[4] = {static_cast<uint8_t>(which), 0, 0, 0};
    uint8_t answer = 0;
    Check(Call(link, kProcessor, kQuery, sizeof in, in, sizeof answer, &answer));
    return answer != 0;
}

void PresetCall(CinemaLink *link, uint32_t op, uint32_t preset, bool flag) {
    CinemaWaitCursor wait;
    // The preset number takes four bytes and the flag the next: preset 300 with the flag set is 2C
    // 01 00 00 01 00 00 00.
    uint8_t in[8] = {static_cast<uint8_t>(preset), static_cast<uint8_t>(preset >> 8),
                     static_cast<uint8_t>(preset >> 16), static_cast<uint8_t>(preset >> 24),
                     static_cast<uint8_t>(flag ? 1 : 0), 0, 0, 0};
    Check(Call(link, kPresets, op, sizeof in, in, 0, nullptr));
    // An accepted call is not yet the outcome: an error in the work that follows shows in the
    // server's error word, which this wait throws.
    ProcessorWaitWhileBusy(link);
}

}  // namespace

ProcessorWaitHooks &GetProcessorWaitHooks() {
    // One set serves every wait, so a hook must be taken out before anything it captures goes
    // away.
    static ProcessorWaitHooks hooks;
    return hooks;
}

const char *ProcessorStatusText(uint32_t status) {
    static const char *const texts[] = {
        "Ok",
        "Port not available",
        "Running from ROM",
        "ROM version mismatch",
        "Port timeout",
        "Something unusual",
        "Cold-started and ready to upgrade",
        "Processor not cold-started",
        "Upgrade command failed",
        "Port already connected to a processor",
        "No processor connected",
        "Host file not found",
        "The processor does not have a settings file to upload",
        "Processor failure",
    };
    // Status words count from 1 and the table from 0, so the order of the texts is fixed. 0 and
    // anything above 14 get the fallback.
    if (status < 1 || status > sizeof texts / sizeof texts[0])
        return "Unrecognized status";
    return texts[status - 1];
}

void ProcessorConnect(CinemaLink *link, const std::string &portName) {
    // The length counts the terminating NUL as well.
    StatusCall(link, kConnect, portName.c_str(), static_cast<uint32_t>(portName.size() + 1), 1, false);
}

bool ProcessorDisconnect(CinemaLink *link, bool quiet) {
    return StatusCall(link, kDisconnect, nullptr, 0, 1, quiet);
}

void ProcessorUploadSettings(CinemaLink *link, const std::string &hostFile, const std::string &identity) {
    Transfer(link, kUploadSettings, hostFile, identity);
}

void ProcessorDownloadFile(CinemaLink *link, const std::string &hostFile, const std::string &identity) {
    Transfer(link, kDownloadFile, hostFile, identity);
}

void ProcessorEngage(CinemaLink *link) {
    CinemaWaitCursor wait;
    Quietly(link, kEngage, false);
}

bool ProcessorDisengage(CinemaLink *link, bool quiet) { return Quietly(link, kDisengage, quiet); }

void ProcessorOnline(CinemaLink *link) {
    CinemaWaitCursor wait;
    Quietly(link, kOnline, false);
}

bool ProcessorOffline(CinemaLink *link, bool quiet) {
    CinemaWaitCursor wait;
    return Quietly(link, kOffline, quiet);
}

void ProcessorInstallCode(CinemaLink *link) { Install(link, 0); }

void ProcessorInstallPresets(CinemaLink *link) { Install(link, 1); }

void ProcessorInstallBootable(CinemaLink *link) {
    CinemaWaitCursor wait;
    Quietly(link, kInstallBootable, false);
}

bool ProcessorIsConfigured(CinemaLink *link) { return Query(link, 1); }

bool ProcessorConfigurationsMatch(CinemaLink *link) { return Query(link, 2); }

bool ProcessorPresetsMatch(CinemaLink *link) { return Query(link, 3); }

std::string ProcessorGetConfigurationName(CinemaLink *link) {
    CinemaWaitCursor wait;
    // Question 0 asks for the configuration's name.
    uint8_t in[4] = {0, 0, 0, 0};
    char name[kNameBlockSize] = {};
    Check(Call(link, kProcessor, kQuery, sizeof in, in, sizeof name, name));
    // A name that fills the block without its NUL ends at the block's end.
    return std::string(name, strnlen(name, sizeof name));
}

bool ProcessorSync(CinemaLink *) { return true; }

void ProcessorRecreatePresets(CinemaLink *link) {
    CinemaWaitCursor wait;
    Check(Call(link, kPresets, kRecreatePresets, 0, nullptr, 0, nullptr));
}

void ProcessorSavePreset(CinemaLink *link, uint32_t preset, bool flag) {
    PresetCall(link, kSavePreset, preset, flag);
}

void ProcessorLoadPreset(CinemaLink *link, uint32_t preset, bool flag) {
    PresetCall(link, kLoadPreset, preset, flag);
}

void ProcessorWaitWhileBusy(CinemaLink *link) {
    CinemaWaitCursor wait;
    if (!link)
        FailCode(QVE_INTERFACE_DISABLED);
    ProcessorWaitHooks &hooks = GetProcessorWaitHooks();
    // Counts the pauses asked for, not clock time, so slow calls lengthen the real wait and a
    // pause that wakes early shortens it. At 100 ms each, the limit is reached after 1200 pauses.
    for (uint32_t waited = 0;; waited += kBusyPollMs) {
        QvdpuInfoHead head;  // capacity 0: the head alone
        Check(link->GetState(&head));
        // Bit 0 of the third status byte means busy. The error word is judged only once that bit
        // is clear.
        if (!(head.status[2] & 0x01)) {
            if (head.error)
                FailCode(static_cast<int32_t>(head.error));
            return;
        }
        // Tested after the look, so a server that finishes just at the limit still succeeds.
        if (waited >= kBusyLimitMs)
            FailCode(QVE_COMM_TIMEOUT);
        // Cancelling ends only the waiting; nothing is sent here to stop the server's work.
        if (hooks.cancelled && hooks.cancelled())
            FailCode(QVE_CANCELED);
        if (hooks.pause)
            hooks.pause(kBusyPollMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(kBusyPollMs));
    }
}

bool ProcessorIsOnline(CinemaLink *link) {
    if (!link)
        FailCode(QVE_INTERFACE_DISABLED);
    QvdpuStatus status;
    Check(link->GetStatus(&status));
    // The top bit of the first status byte is the online flag.
    return status[0] & 0x80;
}
