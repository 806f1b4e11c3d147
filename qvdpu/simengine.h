// One simulated sound engine: everything a DSP server keeps for one port.
//
// The engine holds a program (configured flag and name), the algorithms created for it with
// their connections, parameter values with their texts, change groups with the ids whose new
// values the console has not read yet, the lock, a busy period for the long operations
// (compile, decompile, start, presets) with its progress lines, the diagnostics tests and the
// terminal sessions. Time is handed in: Advance(now) ends busy periods and moves the meters, so
// tests run the engine on a clock of their own.
//
// A parameter is known when it is one of the engine's own system ids or when its upper 24 bits
// name a created algorithm (low byte = parameter number). Every entry point keeps within the
// buffers it is given: value texts within 13 bytes, change records, terminal text and
// information entries within the stated capacity.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qv/qverror.h"
#include "qv/rpcdpu.h"
#include "qvdpu/simtext.h"

struct SimOptions;

// Codes of the engine's answers (the texts are the console's).
namespace simerr {
constexpr QV_ERROR kInvalidGroup = 129;
constexpr QV_ERROR kOutOfGroups = 130;
constexpr QV_ERROR kInvalidParameter = 145;
constexpr QV_ERROR kUnknownDeviceName = 257;
constexpr QV_ERROR kPredecessorNotFound = 214;
constexpr QV_ERROR kDuplicateAlgorithm = 261;
constexpr QV_ERROR kOutputOutOfRange = 275;
constexpr QV_ERROR kBadDeviceArgument = 286;
constexpr QV_ERROR kPresetNotFound = 513;
constexpr QV_ERROR kPresetCorrupt = 514;
constexpr QV_ERROR kPresetBadRead = 515;
constexpr QV_ERROR kPresetOpen = 517;
constexpr QV_ERROR kPresetBadWrite = 518;
}  // namespace simerr

constexpr uint32_t kEngineAllMuteId = 0x81000201;
constexpr uint32_t kEngineSelectId = 0x81000301;
// The parameters an algorithm brings with it, numbered 1 to this in the id's low byte.
constexpr uint32_t kParamsPerAlgorithm = 16;
// The outputs of each kind (audio, control) of every algorithm, numbered from 0.
constexpr uint32_t kOutputsPerAlgorithm = 16;
constexpr uint32_t kMaxChangeGroups = 256;
// Sessions never logged off make room for new ones, oldest first.
constexpr uint32_t kMaxSessions = 64;
// A session that is never read keeps only its newest text.
constexpr size_t kSessionQueueLimit = 65536;
constexpr uint32_t kProgressLines = 14;

enum class SimBusy { None, Compile, Abort, Decompile, Start, PresetSave, PresetLoad };

struct SimParam {
    int16_t value = 0;
    std::string text = "0";
    enum Signal { Plain, Meter, Led } signal = Plain;
    SimUnit unit = SimUnit::Number;
};

struct SimAlgorithm {
    uint32_t kindWord = 0;  // 0 instance or selector, 16 template
    uint32_t id = 0;
    std::string text;
    std::vector<std::array<uint32_t, 3>> connections;
};

struct SimChangeGroup {
    uint32_t kind = 0;  // 0 change group, 1 SubPreset group
    std::set<uint32_t> ids;
    std::vector<uint32_t> pendingOrder;  // parameter ids with unread changes, oldest first
    std::set<uint32_t> pending;
};

class SimEngine {
public:
    SimEngine(uint32_t port, const SimOptions &options);

    // Moves the engine's clock on: ends a busy period that is over, moves the signals. Without
    // audio (`audible` false) the meters fall to 0 and the LEDs go out.
    void Advance(uint32_t now, bool audible = true);
    void Preload(const std::string &program);

    int16_t SetValue(uint32_t id, uint16_t value, char *text13, QV_ERROR &err);
    int16_t SetString(uint32_t id, char *text13, QV_ERROR &err);
    int16_t GetValue(uint32_t id, char *text13, QV_ERROR &err);

    uint32_t CreateGroup(uint32_t kind, QV_ERROR &err);
    void DestroyGroup(uint32_t handle, QV_ERROR &err);
    // Packs pending change records into `buffer` (capacity *size); *size gets the bytes used.
    uint32_t ReadGroup(uint32_t handle, uint8_t *buffer, uint32_t *size, QV_ERROR &err);
    void InvalidateGroup(uint32_t handle, QV_ERROR &err);
    void AddToGroup(uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR &err);
    void RemoveFromGroup(uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR &err);

    void CreateAlgorithm(uint32_t kindWord, uint32_t id, const std::string &text,
                         const uint8_t *records, uint32_t count, QV_ERROR &err);
    void Compile(uint32_t mode, const std::string &name, QV_ERROR &err);
    void Decompile(QV_ERROR &err);
    void Start(QV_ERROR &err);

    void InfoGet(uint32_t what, QvdpuInfoHead *head, QV_ERROR &err);
    QvdpuStatus Status() const;
    void RunTest(uint32_t operation, uint32_t test, QV_ERROR &err);
    int32_t Devctl(uint32_t device, uint32_t operation, uint32_t inLength, const uint8_t *in,
                   uint32_t *returnedLength);

    uint32_t Logon(QV_ERROR &err);
    void Logoff(uint32_t handle);
    bool HasSession(uint32_t handle) const { return sessions_.count(handle) != 0; }
    uint32_t ReadText(uint32_t handle, uint8_t *buffer, uint32_t capacity);
    // A typed character's echo. As the console's lines do, a typed line begins with its
    // newline; Enter ends it and shows nothing.
    void PutChar(uint32_t handle, uint8_t c);
    // Text for every session: console activity lines and the engine's own messages, with line
    // ends made LF-only (a CR would erase the line in the terminal). A line begins with its
    // newline and ends without one, as the console's journal lines do.
    void PutLine(const std::string &text);
    // Text for every session exactly as given (scripted kernel output).
    void PutRaw(const std::string &text);

    // Inspection for tests and the call log.
    bool configured() const { return configured_; }
    bool running() const { return running_; }
    const std::string &program() const { return program_; }
    SimBusy busy() const { return busy_; }
    size_t algorithmCount() const { return algorithms_.size(); }
    const std::vector<SimAlgorithm> &algorithms() const { return algorithms_; }
    size_t groupCount() const { return groups_.size(); }
    const std::map<uint32_t, SimChangeGroup> &groups() const { return groups_; }
    bool locked() const { return lock_ != 0; }
    // The lock is held by a client of another console: the program may not be changed.
    bool lockedElsewhere() const { return lock_ == 2; }
    bool IsKnownParam(uint32_t id) const;
    void SetHardwareFailure(bool on) { hardwareFailed_ = on; }
    std::string PresetPath(uint32_t preset) const;

private:
    SimParam *Param(uint32_t id);  // creates a known parameter on first use; null when unknown
    void Store(uint32_t id, SimParam &p, int16_t value, const std::string &text);
    void MakeParams(uint32_t id, const std::string &text);  // parameters 1-16, in their units
    void CopyToChannels(uint32_t id);
    void MarkChanged(uint32_t id);
    void MarkAllPending(SimChangeGroup &g);
    void AddPending(SimChangeGroup &g, uint32_t id);
    bool IsKnownGroupId(uint32_t id) const;
    // Every record names an output within its source's range (none for an unconnected input).
    bool ConnectionsInRange(const uint8_t *records, uint32_t count) const;
    const SimAlgorithm *MissingPredecessor() const;
    const SimAlgorithm *FindInstance(uint32_t id) const;
    bool Covered(const SimChangeGroup &g, uint32_t id) const;
    void AddPendingFor(SimChangeGroup &g, uint32_t groupId);
    SimChangeGroup *Group(uint32_t handle, QV_ERROR &err);
    void BeginBusy(SimBusy kind, uint32_t ms, const std::string &subject);
    void FinishBusy();
    void UpdateProgress();
    void SetCompileProgress(uint32_t percent);
    void MoveSignals(bool audible);
    void FinishTest(QV_ERROR result);
    void ClearProgram();
    int32_t SavePreset(uint32_t preset);
    int32_t LoadPreset(uint32_t preset);
    void FillHead(QvdpuInfoHead *head) const;

    const SimOptions &options_;
    uint32_t port_;
    uint32_t now_ = 0;

    bool configured_ = false;
    bool running_ = false;
    bool acceptAnyId_ = false;  // a preloaded program whose algorithms we never saw
    std::string program_;
    std::vector<SimAlgorithm> algorithms_;
    std::set<uint32_t> instances_;  // ids of the created instances (kind word 0)
    std::set<uint32_t> templates_;  // ids of the virtual sets' templates (kind word 16)
    std::map<uint32_t, SimParam> params_;
    std::set<uint32_t> signalIds_;  // the meters' and LEDs' parameters

    std::map<uint32_t, SimChangeGroup> groups_;
    uint32_t nextGroup_ = 1;

    int lock_ = 0;  // 0 free, 1 held by the console, 2 held elsewhere
    bool hardwareFailed_ = false;
    bool hwFailArmed_ = false;
    uint32_t hwFailAt_ = 0;

    SimBusy busy_ = SimBusy::None;
    uint32_t busyStart_ = 0;
    uint32_t busyUntil_ = 0;
    std::string busySubject_;
    std::vector<std::string> progress_;
    QV_ERROR engineError_ = 0;  // reported at head offset 3
    uint32_t engineErrorId_ = 0;

    bool testsBegun_ = false;
    uint32_t testRunning_ = 0;  // 1-8 while a test runs
    uint32_t testUntil_ = 0;
    bool testResultUnread_ = false;

    std::map<uint32_t, std::string> sessions_;
    std::set<uint32_t> typing_;  // sessions whose last text is a typed line not yet ended
    std::deque<uint32_t> logonOrder_;  // the sessions' handles, oldest first
    uint32_t nextSession_ = 0x100;
};
