/*
 * Simulates a cinema processor and the serial link to it as a state machine driven by Devctl.
 * Device 1 requests go to SerialLink, which probes, programs, cold-starts and links the module;
 * all others go to Processor, which works only once a link is open. Most link operations return 0
 * and put their outcome in a four-byte status word, while Processor reports failure through its
 * return value. A settings archive travels in two steps: a download fills received_, and a later
 * Processor operation copies it to settings_, which uploads read. Once silent_ is set, nothing
 * here clears it.
 */
#include "qvdpu/simproc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "qv/qverror.h"

namespace {

// 16 MiB, the largest file ReadFile accepts. Exactly that size still passes.
constexpr uint32_t kMaxSettings = 16u << 20;

// Status words of device 1.
enum : uint32_t {
    kOk = 1, kPortNotAvailable = 2, kRunningFromRom = 3, kRomMismatch = 4, kPortTimeout = 5,
    kUnusual = 6, kColdStarted = 7, kNotColdStarted = 8, kAlreadyConnected = 10,
    kNoProcessor = 11, kHostFileNotFound = 12, kNoSettings = 13, kProcessorFailure = 14,
};

// Reads a little-endian word: bytes 01 02 00 00 give 513. The top byte is widened to unsigned
// first, because shifting a value of 128 or more by 24 would not fit a signed int. The caller must
// make sure that four bytes are there.
uint32_t Word(const uint8_t *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The text of a block field that must end within it; false when it does not.
bool FieldText(const uint8_t *p, size_t size, std::string *text) {
    if (!p || !size)
        return false;
    // The search is bounded by the field size, so a field with no NUL is refused without reading
    // past its end. `*text` is left alone on failure.
    const void *nul = std::memchr(p, 0, size);
    if (!nul)
        return false;
    text->assign(reinterpret_cast<const char *>(p), static_cast<const uint8_t *>(nul) - p);
    return true;
}

// The port number of "COMn"; 0 for a name of no port (which exists nowhere).
uint32_t PortNumber(const std::string &name) {
    // One to three digits after the prefix, so the number stays at 999 or below and cannot
    // overflow. Case does not matter: "com3" gives 3.
    if (name.size() < 4 || name.size() > 6 || std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return 0;
    uint32_t n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        n = n * 10 + static_cast<uint32_t>(name[i] - '0');
    }
    return n;
}

bool ReadFile(const std::string &path, std::vector<uint8_t> *out) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // Cleared only after the file has opened. A file that is too large or fails while being read
    // returns false with the part read so far still in `*out`, so callers must go by the result.
    out->clear();
    uint8_t chunk[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        if (out->size() + n > kMaxSettings) {
            ok = false;
            break;
        }
        out->insert(out->end(), chunk, chunk + n);
    }
    ok = ok && !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &data) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // The empty case is split off because data() may be null for an empty vector; it leaves a file
    // of zero length.
    bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that it runs even after a failed write. Its result counts too, since
    // buffered bytes may reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    // A partly written file is removed, so that it cannot be taken for a complete archive.
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

// Sends `bytes` when the room allows; a reply without room carries no data.
void Reply(const void *bytes, uint32_t length, uint8_t *out, uint32_t outCapacity, uint32_t *returned) {
    // All or nothing: with too little room `*returned` keeps the 0 that Devctl set, and the
    // operation's result is not changed by it.
    if (!out || outCapacity < length)
        return;
    std::memcpy(out, bytes, length);
    *returned = length;
}

void ReplyStatus(uint32_t status, uint8_t *out, uint32_t outCapacity, uint32_t *returned) {
    // Laid out byte by byte, lowest first, so the reply does not depend on the byte order of the
    // host.
    uint8_t b[4] = {static_cast<uint8_t>(status), static_cast<uint8_t>(status >> 8),
                    static_cast<uint8_t>(status >> 16), static_cast<uint8_t>(status >> 24)};
    Reply(b, 4, out, outCapacity, returned);
}

}  // namespace

// Copies into members what operations can change later; the rest is read from options_ when
// needed.
SimProcessor::SimProcessor(const SimProcessorOptions &options)
    : options_(options), runs_(options.runs), selfTest_(options.selfTest) {
    flash_[0] = options.flash[0];
    flash_[1] = options.flash[1];
    if (!options.configuration.empty()) {
        configured_ = true;
        configuration_ = options.configuration;
    }
    configurationsMatch_ = options.configurationsMatch;
    presetsMatch_ = options.presetsMatch;
    // A file that cannot be read leaves the processor without settings, and uploads then answer
    // kNoSettings.
    if (!options.settingsFile.empty())
        hasSettings_ = ReadFile(options.settingsFile, &settings_);
    // Zero means silent from the first call. Positive counts are handled in Devctl, and -1 matches
    // neither test.
    silent_ = options.silentAfter == 0;
}

// The link stays open in linkPort_, so a silent processor still counts as connected until
// operation 12 closes it.
void SimProcessor::GoSilent() {
    silent_ = true;
    online_ = false;
}

// Reading has a side effect: each call while on line counts towards dropAfter. With dropAfter 3,
// two reads return true and the third goes silent and returns false. Processor operation 3
// restarts the count.
bool SimProcessor::ReadOnline() {
    if (online_ && options_.dropAfter > 0 && ++onlineReads_ >= options_.dropAfter) {
        GoSilent();
    }
    return online_;
}

int32_t SimProcessor::Devctl(uint32_t device, uint32_t operation, uint32_t inLength,
                             const uint8_t *in, uint32_t outCapacity, uint8_t *out,
                             uint32_t *returnedLength, const std::string &program) {
    uint32_t returned = 0;
    addressed_ = true;
    // A null input becomes length 0, so the exact length checks further down reject it before
    // anything is read through the pointer.
    if (!in)
        inLength = 0;
    // With silentAfter 2, calls 1 and 2 are answered and call 3 is the first to find silence.
    // Calls to either device count.
    if (options_.silentAfter > 0 && ++calls_ > options_.silentAfter && !silent_) {
        GoSilent();
    }
    int32_t result = device == 1 ? SerialLink(operation, inLength, in, out, outCapacity, &returned)
                                 : Processor(operation, inLength, in, out, outCapacity, &returned, program);
    if (returnedLength)
        *returnedLength = returned;
    return result;
}

int32_t SimProcessor::SerialLink(uint32_t op, uint32_t inLength, const uint8_t *in, uint8_t *out,
                                 uint32_t outCapacity, uint32_t *returned) {
    auto status = [&](uint32_t s) {
        ReplyStatus(s, out, outCapacity, returned);
        return 0;
    };
    // Operations that name a port.
    uint32_t port = 0;
    // The port is checked before silence is, so a malformed name or a port outside 1 to 4 gets the
    // same answer from a silent processor. For other operations `port` stays 0.
    if (op == 1 || op == 3 || op == 5 || op == 6 || op == 11) {
        std::string name;
        if (!FieldText(in, inLength, &name))
            return QVE_DEVICE_ARGUMENT;
        port = PortNumber(name);
        if (port < 1 || port > 4)
            return status(kPortNotAvailable);
    }
    if (silent_)
        return SilentLink(op, port, out, outCapacity, returned);
    // True when the named port is the one with the module. A configured port of 0 matches none of
    // the named ports, which are 1 to 4 by now. Operations that name no port do not use it.
    bool module = port == options_.port;
    switch (op) {
    case 1:
        return status(linkPort_ == port ? kAlreadyConnected : kOk);
    case 3:
        return status(ModuleStatus(module));
    case 4: {
        // Bytes 0 to 3 hold the ROM and Flash versions and byte 12 the self-test code; the rest
        // are zero.
        uint8_t info[kSimModuleInfoSize] = {options_.rom[0], options_.rom[1], flash_[0], flash_[1]};
        info[12] = selfTest_;
        Reply(info, sizeof info, out, outCapacity, returned);
        return 0;
    }
    case 5:
        return status(ProgramFlash(module));
    case 6:
        // Naming a port without the module also stops a cold start under way, because the flag is
        // overwritten.
        coldStarting_ = module;
        coldPolls_ = 0;
        return status(module ? kOk : kPortTimeout);
    case 7:
        return status(PollColdStart());
    case 8:
        // Ends the polling but keeps coldReady_, so a module that was already cold-started can
        // still be programmed.
        coldStarting_ = false;
        return status(kOk);
    case 9:
    case 10:
        // Download and Upload read two 260-byte fields without a length of their own, so the exact
        // size must be checked here.
        if (inLength != kSimTransferBlockSize)
            return QVE_DEVICE_ARGUMENT;
        if (!linkPort_)
            return status(kNoProcessor);
        return status(op == 9 ? Download(in) : Upload(in));
    case 11:
        return status(OpenLink(port, module));
    case 12:
        // Closing the link takes the processor off line as well; engaged_ is left as it was.
        linkPort_ = 0;
        online_ = false;
        return status(kOk);
    case 14:
        return FindFile(inLength, in);
    default:
        return QVE_UNKNOWN_DEVICE_COMMAND;
    }
}

// What the link answers once silent: facts about the link itself still work, anything that needs
// the module times out, and operations 4 and 14 fail through the result instead of a status word.
int32_t SimProcessor::SilentLink(uint32_t op, uint32_t port, uint8_t *out, uint32_t outCapacity,
                                 uint32_t *returned) {
    auto status = [&](uint32_t s) {
        ReplyStatus(s, out, outCapacity, returned);
        return 0;
    };
    switch (op) {
    case 1: return status(linkPort_ == port ? kAlreadyConnected : kOk);
    case 4: return 594;
    case 12: linkPort_ = 0; return status(kOk);
    case 14: return 594;
    default:
        if (op >= 1 && op <= 14)
            return status(kPortTimeout);
        return QVE_UNKNOWN_DEVICE_COMMAND;
    }
}

// Hung has no case of its own and would come out as kProcessorFailure, so ModuleStatus and
// OpenLink deal with it before they call this.
uint32_t SimProcessor::RunsStatus() const {
    return runs_ == SimProcessorOptions::Flash ? kOk
           : runs_ == SimProcessorOptions::Rom ? kRunningFromRom
           : runs_ == SimProcessorOptions::RomMismatch ? kRomMismatch
                                                        : kProcessorFailure;
}

uint32_t SimProcessor::ModuleStatus(bool module) const {
    // A hung module times out until PollColdStart sets coldReady_. After that it reports that it
    // runs from ROM, though runs_ stays Hung until programming succeeds.
    if (!module || (runs_ == SimProcessorOptions::Hung && !coldReady_))
        return kPortTimeout;
    if (runs_ == SimProcessorOptions::Hung)
        return kRunningFromRom;
    return RunsStatus();
}

uint32_t SimProcessor::ProgramFlash(bool module) {
    if (!module)
        return kPortTimeout;
    if (runs_ == SimProcessorOptions::RomMismatch)
        return kRomMismatch;
    if (runs_ == SimProcessorOptions::Hung && !coldReady_)
        return kPortTimeout;
    // With programTimes 2 and programStatus 5, writes_ is 0 and 1 for the first two attempts,
    // which return 5; the third finds 2 and succeeds. Attempts turned away above are not counted.
    uint32_t outcome = options_.programTimes == 0 || writes_ < options_.programTimes
                           ? options_.programStatus : kOk;
    ++writes_;
    if (outcome == kOk)
        TakeNewImage();
    return outcome;
}

void SimProcessor::TakeNewImage() {
    // The old Flash contents are gone; the image's version is the Flash's now.
    ++flashWrites_;
    runs_ = SimProcessorOptions::Flash;
    coldReady_ = false;
    // An image version of 0.0 keeps the present Flash version.
    if (options_.image[0] || options_.image[1]) {
        flash_[0] = options_.image[0];
        flash_[1] = options_.image[1];
    }
    selfTest_ = 0;
    configured_ = false;
    configuration_.clear();
    // Settings and configuration go, but received_ stays: an earlier download can still be applied
    // once the processor is linked and configured again.
    hasSettings_ = false;
    settings_.clear();
    online_ = false;
    engaged_ = false;
    // The link drops too, so the caller must open it again with operation 11 before using the
    // processor.
    linkPort_ = 0;
}

uint32_t SimProcessor::PollColdStart() {
    if (!coldStarting_)
        return kNotColdStarted;
    // With coldStartPolls 3, polls 1 and 2 say not yet and poll 3 says cold-started. Later polls
    // repeat that until operation 8 ends it or operation 6 starts over.
    if (++coldPolls_ < options_.coldStartPolls)
        return kNotColdStarted;
    coldReady_ = true;
    return kColdStarted;
}

// Opening the same port again succeeds, while another port is refused until the link is closed. A
// new link needs a module that runs from Flash; otherwise the status tells why.
uint32_t SimProcessor::OpenLink(uint32_t port, bool module) {
    if (linkPort_)
        return linkPort_ == port ? kOk : kAlreadyConnected;
    if (!module || runs_ == SimProcessorOptions::Hung)
        return kPortTimeout;
    if (runs_ != SimProcessorOptions::Flash)
        return RunsStatus();
    linkPort_ = port;
    return kOk;
}

// The answer is the result alone, with no status word. Just the two spellings shown match;
// "Settings.zip" is not found.
int32_t SimProcessor::FindFile(uint32_t inLength, const uint8_t *in) const {
    std::string name;
    if (!FieldText(in, inLength, &name))
        return QVE_DEVICE_ARGUMENT;
    bool found = hasSettings_ && (name == "SETTINGS.ZIP" || name == "settings.zip");
    return found ? 0 : QVE_FILE_NOT_FOUND;
}

uint32_t SimProcessor::Download(const uint8_t *block) {
    std::string path, identity;
    // The block holds a host path in its first 260 bytes and an identity in the next 260. Both
    // must end with a NUL, and the identity must match exactly.
    if (!FieldText(block, 260, &path) || !FieldText(block + 260, 260, &identity) ||
        identity != kSimSettingsIdentity)
        return kUnusual;
    // Read into a local first, so that a failed download leaves the previous received_ whole.
    std::vector<uint8_t> data;
    if (!ReadFile(path, &data))
        return kHostFileNotFound;
    received_ = std::move(data);
    hasReceived_ = true;
    return kOk;
}

uint32_t SimProcessor::Upload(const uint8_t *block) {
    std::string path, identity;
    if (!FieldText(block, 260, &path) || !FieldText(block + 260, 260, &identity) ||
        identity != kSimSettingsIdentity)
        return kUnusual;
    // Sends the settings in force, not a download still waiting to be applied.
    if (!hasSettings_)
        return kNoSettings;
    return WriteFile(path, settings_) ? kOk : kUnusual;
}

int32_t SimProcessor::Processor(uint32_t op, uint32_t inLength, const uint8_t *in, uint8_t *out,
                                uint32_t outCapacity, uint32_t *returned, const std::string &program) {
    // The order of these checks decides which error wins: an unknown operation comes first, then
    // silence, then a missing link, then a bad length.
    if (op < 1 || op > 7)
        return QVE_UNKNOWN_DEVICE_COMMAND;
    if (silent_)
        return 594;  // ZELK failure
    if (!linkPort_)
        return 595;  // ZELK not connected
    if ((op == 5 || op == 7) && inLength != 4)
        return QVE_DEVICE_ARGUMENT;
    uint32_t selector = op == 5 || op == 7 ? Word(in) : 0;
    switch (op) {
    case 1: engaged_ = true; return 0;
    case 2: engaged_ = false; return 0;
    case 3:
        if (!configured_)
            return 594;
        online_ = true;
        onlineReads_ = 0;
        return 0;
    case 4: online_ = false; return 0;
    case 5:
        // Selector 0 loads the caller's program as the configuration and makes the two match;
        // selector 1 brings the presets into line and needs a configuration first.
        if (selector == 0) {
            configured_ = true;
            configuration_ = program;
            configurationsMatch_ = true;
            return 0;
        }
        if (selector == 1) {
            if (!configured_)
                return 594;
            presetsMatch_ = true;
            return 0;
        }
        return QVE_DEVICE_ARGUMENT;
    case 6:
        if (!configured_)
            return 594;
        // With nothing downloaded this succeeds and changes nothing. received_ is kept, so the
        // operation can be repeated.
        if (hasReceived_) {
            settings_ = received_;
            hasSettings_ = true;
            presetsMatch_ = true;
        }
        return 0;
    default: {
        // Operation 7 answers queries: selector 0 gives the configuration name, 1 whether there is
        // one, 2 and 3 whether configuration and presets match.
        if (selector > 3)
            return QVE_DEVICE_ARGUMENT;
        if (selector == 0) {
            uint8_t name[kSimProcessorNameSize] = {};
            // At most size - 1 bytes are copied into a zeroed buffer, which guarantees a NUL even
            // for a longer name.
            std::memcpy(name, configuration_.data(), std::min<size_t>(configuration_.size(), sizeof name - 1));
            // A smaller room gets the name cut, still with its NUL.
            uint32_t n = out ? std::min(outCapacity, kSimProcessorNameSize) : 0;
            // With enough room the whole fixed-size field is returned, padding included. With room
            // for 5, "MAINHALL" comes back as "MAIN" and a NUL.
            if (n) {
                std::memcpy(out, name, n);
                out[n - 1] = 0;
                *returned = n;
            }
            return 0;
        }
        // One byte, 0 or 1. Without a configuration both match queries answer 0, whatever their
        // flags hold.
        uint8_t answer = selector == 1 ? configured_ : selector == 2 ? configured_ && configurationsMatch_
                                                                     : configured_ && presetsMatch_;
        Reply(&answer, 1, out, outCapacity, returned);
        return 0;
    }
    }
}
