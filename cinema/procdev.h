// The processor's device-control calls: the serial link (device 1), the server's presets of
// the running configuration (device 2) and the cinema processor (device 3), each one call on
// the primary server link through `devctl`.
//
// A failure leaves a call as a Qverror with its error code, or as CinemaFailureText with the
// text of a status word other than 1; the quiet forms answer false instead. Every call but
// ProcessorDisengage, ProcessorIsOnline, ProcessorSync and ProcessorStatusText shows the
// hourglass while it runs. A null link fails with 19, as the call stubs do.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "cinema/cinerr.h"

class CinemaLink;

// The identity text that travels beside every settings archive.
constexpr char kSettingsIdentity[] = "SolvanticSettingsVer1.0";

// Device numbers and operations.
namespace procdev {
constexpr uint32_t kSerialLink = 1, kPresets = 2, kProcessor = 3;
constexpr uint32_t kPortState = 1, kProbe = 3, kModuleInfo = 4, kProgramFlash = 5,
                   kBeginColdStart = 6, kPollColdStart = 7, kEndColdStart = 8, kDownloadFile = 9,
                   kUploadSettings = 10, kConnect = 11, kDisconnect = 12, kFileQuery = 14;
constexpr uint32_t kSavePreset = 1, kLoadPreset = 2, kRecreatePresets = 4;
constexpr uint32_t kEngage = 1, kDisengage = 2, kOnline = 3, kOffline = 4, kInstall = 5,
                   kInstallBootable = 6, kQuery = 7;
constexpr uint32_t kTransferBlockSize = 520;
constexpr uint32_t kTransferFieldSize = 260;
constexpr uint32_t kNameBlockSize = 260;
// The busy wait after a preset save or load: one look every 100 ms, at most this long.
constexpr uint32_t kBusyPollMs = 100;
constexpr uint32_t kBusyLimitMs = 120000;
}  // namespace procdev

// The text of a status word of device 1 operations 9 to 12.
const char *ProcessorStatusText(uint32_t status);

void ProcessorConnect(CinemaLink *link, const std::string &portName);
bool ProcessorDisconnect(CinemaLink *link, bool quiet);
void ProcessorUploadSettings(CinemaLink *link, const std::string &hostFile, const std::string &identity);
void ProcessorDownloadFile(CinemaLink *link, const std::string &hostFile, const std::string &identity);

void ProcessorEngage(CinemaLink *link);
bool ProcessorDisengage(CinemaLink *link, bool quiet);
void ProcessorOnline(CinemaLink *link);
bool ProcessorOffline(CinemaLink *link, bool quiet);
void ProcessorInstallCode(CinemaLink *link);
void ProcessorInstallPresets(CinemaLink *link);
void ProcessorInstallBootable(CinemaLink *link);
bool ProcessorIsConfigured(CinemaLink *link);
bool ProcessorConfigurationsMatch(CinemaLink *link);
bool ProcessorPresetsMatch(CinemaLink *link);
std::string ProcessorGetConfigurationName(CinemaLink *link);
bool ProcessorSync(CinemaLink *link);

void ProcessorRecreatePresets(CinemaLink *link);
// The server writes or reads the preset work files, then is waited out.
void ProcessorSavePreset(CinemaLink *link, uint32_t preset, bool flag);
void ProcessorLoadPreset(CinemaLink *link, uint32_t preset, bool flag);
// Waits while the server reports itself busy with the preset files; its error word is then
// the outcome. The wait is bounded (error 66 after kBusyLimitMs), lets the waiting messages
// through between its looks, and ends with error 38 when the user cancels.
void ProcessorWaitWhileBusy(CinemaLink *link);
bool ProcessorIsOnline(CinemaLink *link);

// How the busy wait passes its time: `pause` sleeps (default: the thread sleeps), `cancelled`
// dispatches the waiting messages and answers whether the user cancelled (default: none, no
// cancel). The step runner installs its progress dialog's pump while a command runs.
struct ProcessorWaitHooks {
    std::function<void(uint32_t ms)> pause;
    std::function<bool()> cancelled;
};
ProcessorWaitHooks &GetProcessorWaitHooks();
