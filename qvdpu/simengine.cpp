// Parameters, change groups, algorithms and the program of one simulated engine.
#include "qvdpu/simengine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "qvdpu/simoptions.h"

namespace {

// The engine's own system parameters; the console reads all-mute and engine select.
const uint32_t kSystemIds[] = {
    0x80000000, 0x80FFFFFF, 0x81000000, 0x81000100, 0x81000101, 0x81000102, 0x81000103,
    0x81000104, 0x81000105, 0x81000200, 0x81000201, 0x81000202, 0x81000300, 0x81000301,
    0x81000302, 0x81000400, 0x81000401, 0x81000402, 0x81000403, 0x81000404, 0x81000405,
    0x81000500, 0x81000501, 0x81000502, 0x81000503, 0x82000000, 0x82FFFFFF,
};

// These ids are known to an engine with no program at all, and ClearProgram keeps their parameters
// while it erases the others.
bool IsSystemId(uint32_t id) {
    return std::find(std::begin(kSystemIds), std::end(kSystemIds), id) != std::end(kSystemIds);
}

std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A value text travels in 13 bytes: at most 12 characters and the NUL.
void WriteText13(char *buffer, const std::string &text) {
    // A caller that wants no text back may pass null. Otherwise the buffer must have room for 13
    // bytes; a 15-character text loses its last three.
    if (!buffer)
        return;
    size_t n = std::min<size_t>(text.size(), kValueTextSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

std::string ReadText13(const char *buffer) {
    if (!buffer)
        return std::string();
    // Stops after 12 characters even when no NUL was found, so an unterminated buffer is not read
    // past its end.
    size_t n = 0;
    while (n < kValueTextSize - 1 && buffer[n])
        ++n;
    return std::string(buffer, n);
}

// The leading integer of a text, clamped to 16 bits; false when it has none.
bool LeadingInteger(const std::string &text, int16_t *value) {
    // Takes leading spaces, one sign and then digits, and ignores what follows: "-12dB" gives -12.
    // A sign without a digit is no number, and *value is then left untouched.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    int32_t v = 0;
    // Capping at 40000 on every digit keeps v * 10 far from overflow, yet stays beyond the 16-bit
    // range so the clamp still works: "99999" ends as 32767 and "-99999" as -32768.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        v = std::min<int32_t>(v * 10 + (text[i] - '0'), 40000);
    v = negative ? -v : v;
    *value = static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
    return true;
}

// Looks anywhere in the text, arguments included, and in either case; "meter" wins when both words
// occur.
SimParam::Signal SignalOf(const std::string &algorithmText) {
    std::string t = Lower(algorithmText);
    if (t.find("meter") != std::string::npos)
        return SimParam::Meter;
    if (t.find("led") != std::string::npos)
        return SimParam::Led;
    return SimParam::Plain;
}

uint32_t ReadU32(const uint8_t *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

SimEngine::SimEngine(uint32_t port, const SimOptions &options) : options_(options), port_(port) {
    params_[kEngineAllMuteId].value = options.allMute;
    params_[kEngineAllMuteId].text = std::to_string(options.allMute);
    params_[kEngineSelectId].value = options.engineSelect;
    params_[kEngineSelectId].text = std::to_string(options.engineSelect);
    if (std::find(options.lockedPorts.begin(), options.lockedPorts.end(), port) !=
        options.lockedPorts.end())
        lock_ = 2;
    // progress_ keeps kProgressLines entries at all times, because the code that fills it writes
    // entries 0 to 4 by index without a check.
    progress_.assign(kProgressLines, std::string());
}

// Puts the engine in the state after compile and start without any algorithms. With no instances
// to check ids against, every id but 0 is accepted and Param makes its entry on first use.
void SimEngine::Preload(const std::string &program) {
    configured_ = true;
    running_ = true;
    acceptAnyId_ = true;
    program_ = program;
}

// ---- parameters

bool SimEngine::IsKnownParam(uint32_t id) const {
    if (IsSystemId(id))
        return true;
    if (acceptAnyId_ && id != 0)
        return true;
    // The low byte of an id is the parameter number and the rest names the algorithm: 0x00000105
    // is parameter 5 of 0x00000100. A low byte of 0 means the algorithm itself, which is not a
    // parameter.
    return (id & 0xFF) != 0 && (instances_.count(id & ~0xFFu) || templates_.count(id & ~0xFFu));
}

// A write to a set's template reaches the same parameter of every channel's instance.
void SimEngine::CopyToChannels(uint32_t id) {
    // Bits 22 to 29 hold the channel, and a template has 0 there. Writing 0x00000105 reaches
    // channel 2 as 0x00800105, provided an instance 0x00800100 exists; a write to a channel's own
    // id is not spread.
    constexpr uint32_t kChannelBits = 0xFFu << 22;
    if ((id & kChannelBits) != 0 || !templates_.count(id & ~0xFFu))
        return;
    const SimParam from = params_[id];
    for (uint32_t channel = 1; channel <= 0xFF; ++channel) {
        const uint32_t to = id | channel << 22;
        if (!instances_.count(to & ~0xFFu))
            continue;
        if (SimParam *p = Param(to))
            Store(to, *p, from.value, from.text);
    }
}

bool SimEngine::IsKnownGroupId(uint32_t id) const {
    return IsKnownParam(id) || instances_.count(id) || templates_.count(id);
}

// Returns null for an unknown id, and otherwise makes a missing entry with default contents, so
// even a read can add to params_. The map does not move its entries, so the pointer holds until
// ClearProgram erases the parameter.
SimParam *SimEngine::Param(uint32_t id) {
    auto it = params_.find(id);
    if (it != params_.end())
        return &it->second;
    if (!IsKnownParam(id))
        return nullptr;
    return &params_[id];
}

void SimEngine::Store(uint32_t id, SimParam &p, int16_t value, const std::string &text) {
    // A write that changes nothing marks nothing, so change groups do not report it.
    if (p.value == value && p.text == text)
        return;
    p.value = value;
    p.text = text.substr(0, kValueTextSize - 1);
    MarkChanged(id);
}

int16_t SimEngine::SetValue(uint32_t id, uint16_t value, char *text13, QV_ERROR &err) {
    SimParam *p = Param(id);
    if (!p) {
        WriteText13(text13, "");
        err = simerr::kInvalidParameter;
        return 0;
    }
    // The 16 bits are taken as signed, so 65535 is stored as -1. The caller gets back the stored
    // value and the text made from it in the parameter's unit.
    int16_t v = static_cast<int16_t>(value);
    Store(id, *p, v, FormatValue(p->unit, v));
    CopyToChannels(id);
    WriteText13(text13, p->text);
    return p->value;
}

int16_t SimEngine::SetString(uint32_t id, char *text13, QV_ERROR &err) {
    std::string text = ReadText13(text13);
    SimParam *p = Param(id);
    if (!p) {
        WriteText13(text13, "");
        err = simerr::kInvalidParameter;
        return 0;
    }
    int16_t v = 0;
    if (p->unit != SimUnit::Number) {
        // A text in the parameter's unit sets it; one that says nothing leaves it as it is.
        if (ParseValue(p->unit, text, &v))
            Store(id, *p, v, FormatValue(p->unit, v));
        // Runs even when the text could not be parsed, so the channels then take the template's
        // present value.
        CopyToChannels(id);
        WriteText13(text13, p->text);
        return p->value;
    }
    // A number is stored as its value; any other text is kept as it came, with value 0.
    if (LeadingInteger(text, &v))
        text = std::to_string(v);
    // v is still 0 when LeadingInteger found nothing: "12x" is stored as 12 with text "12", while
    // "auto" keeps its text with value 0.
    Store(id, *p, v, text);
    CopyToChannels(id);
    WriteText13(text13, p->text);
    return p->value;
}

int16_t SimEngine::GetValue(uint32_t id, char *text13, QV_ERROR &err) {
    SimParam *p = Param(id);
    if (!p) {
        WriteText13(text13, "");
        err = simerr::kInvalidParameter;
        return 0;
    }
    WriteText13(text13, p->text);
    return p->value;
}

// ---- change groups

bool SimEngine::Covered(const SimChangeGroup &g, uint32_t id) const {
    // A group covers a parameter by its own id or by that of the whole algorithm: a change of
    // 0x105 matches a group holding 0x105 or 0x100.
    return g.ids.count(id) || ((id & 0xFF) != 0 && g.ids.count(id & ~0xFFu));
}

void SimEngine::AddPending(SimChangeGroup &g, uint32_t id) {
    // pending tells whether an id is queued and pendingOrder in which order, so they must change
    // together. A parameter that changes five times between reads is queued once and reported with
    // its latest value.
    if (g.pending.insert(id).second)
        g.pendingOrder.push_back(id);
}

// An algorithm's id stands for all of its parameters.
void SimEngine::AddPendingFor(SimChangeGroup &g, uint32_t groupId) {
    if ((groupId & 0xFF) == 0 && (instances_.count(groupId) || templates_.count(groupId))) {
        // params_ is sorted by id, so the parameters of 0x100 are the run from 0x101 to 0x1FF;
        // upper_bound leaves out 0x100 itself.
        for (auto it = params_.upper_bound(groupId); it != params_.end() && it->first <= (groupId | 0xFF);
             ++it)
            AddPending(g, it->first);
        return;
    }
    // Param also makes the entry if it is missing; ReadGroup would drop a queued id that has none.
    if (Param(groupId))
        AddPending(g, groupId);
}

void SimEngine::MarkChanged(uint32_t id) {
    for (auto &entry : groups_)
        if (Covered(entry.second, id))
            AddPending(entry.second, id);
}

void SimEngine::MarkAllPending(SimChangeGroup &g) {
    for (uint32_t id : g.ids)
        AddPendingFor(g, id);
}

SimChangeGroup *SimEngine::Group(uint32_t handle, QV_ERROR &err) {
    auto it = groups_.find(handle);
    if (it == groups_.end()) {
        err = simerr::kInvalidGroup;
        return nullptr;
    }
    return &it->second;
}

uint32_t SimEngine::CreateGroup(uint32_t kind, QV_ERROR &err) {
    if (groups_.size() >= kMaxChangeGroups) {
        err = simerr::kOutOfGroups;
        return 0;
    }
    // 0 is the answer of a failed creation and 0xFFFFFFFF means all groups to DestroyGroup, so
    // neither is handed out. Handles still in use are passed over once the counter has wrapped.
    while (nextGroup_ == 0 || nextGroup_ == 0xFFFFFFFF || groups_.count(nextGroup_))
        ++nextGroup_;
    uint32_t handle = nextGroup_++;
    groups_[handle].kind = kind;
    return handle;
}

void SimEngine::DestroyGroup(uint32_t handle, QV_ERROR &err) {
    if (handle == 0xFFFFFFFF)
        groups_.clear();
    else if (Group(handle, err))
        groups_.erase(handle);
}

void SimEngine::AddToGroup(uint32_t handle, const uint32_t *ids, uint32_t *count, QV_ERROR &err) {
    SimChangeGroup *g = Group(handle, err);
    uint32_t n = ids && count ? *count : 0;
    uint32_t added = 0;
    bool unknown = false;
    for (uint32_t i = 0; g && i < n; ++i) {
        // An unknown id is skipped without stopping the rest: five ids with one unknown leave a
        // count of 4 and kInvalidParameter. An added id is queued at once, so the next read
        // reports its present value.
        if (!IsKnownGroupId(ids[i])) {
            unknown = true;
            continue;
        }
        g->ids.insert(ids[i]);
        AddPendingFor(*g, ids[i]);
        ++added;
    }
    if (count && g)
        *count = added;
    if (g && unknown)
        err = simerr::kInvalidParameter;
}

void SimEngine::RemoveFromGroup(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                QV_ERROR &err) {
    SimChangeGroup *g = Group(handle, err);
    uint32_t n = ids && count ? *count : 0;
    uint32_t removed = 0;
    bool unknown = false;
    for (uint32_t i = 0; g && i < n; ++i) {
        // Queued changes stay in the queue; ReadGroup drops those the group no longer covers. A
        // parameter that is covered just through its algorithm's id is not in ids and counts as
        // unknown.
        if (g->ids.erase(ids[i]))
            ++removed;
        else
            unknown = true;
    }
    if (count && g)
        *count = removed;
    if (g && unknown)
        err = simerr::kInvalidParameter;
}

void SimEngine::InvalidateGroup(uint32_t handle, QV_ERROR &err) {
    if (SimChangeGroup *g = Group(handle, err))
        MarkAllPending(*g);
}

uint32_t SimEngine::ReadGroup(uint32_t handle, uint8_t *buffer, uint32_t *size, QV_ERROR &err) {
    SimChangeGroup *g = Group(handle, err);
    if (!g)
        return 0;
    uint32_t capacity = buffer && size ? *size : 0;
    if (!buffer) {
        // A read without room drops what is pending, so the group does not fill up.
        g->pending.clear();
        g->pendingOrder.clear();
        if (size)
            *size = 0;
        return 0;
    }
    uint32_t used = 0, records = 0;
    size_t i = 0;
    for (; i < g->pendingOrder.size(); ++i) {
        uint32_t id = g->pendingOrder[i];
        auto it = params_.find(id);
        // Drops ids whose parameter went with its program or which left the group after they were
        // queued.
        if (it == params_.end() || !Covered(*g, id)) {
            g->pending.erase(id);
            continue;
        }
        const std::string &text = it->second.text;
        // A record is four bytes of id, two of value, the text and its NUL, so the text "-12"
        // makes 10 bytes. With room for 25, two such records go out and the third waits for the
        // next read.
        uint32_t length = 7 + static_cast<uint32_t>(text.size());
        if (length > capacity - used)
            break;
        uint8_t *r = buffer + used;
        for (int b = 0; b < 4; ++b)
            r[b] = static_cast<uint8_t>(id >> (8 * b));
        uint16_t v = static_cast<uint16_t>(it->second.value);
        r[4] = static_cast<uint8_t>(v);
        r[5] = static_cast<uint8_t>(v >> 8);
        std::memcpy(r + 6, text.data(), text.size());
        r[6 + text.size()] = 0;
        used += length;
        ++records;
        // Out of the set once sent, so a later change can queue the id again.
        g->pending.erase(id);
    }
    // Entries before i were sent or dropped; the one that did not fit stays first in line.
    g->pendingOrder.erase(g->pendingOrder.begin(), g->pendingOrder.begin() + i);
    *size = used;
    return records;
}

// ---- algorithms and the program

void SimEngine::CreateAlgorithm(uint32_t kindWord, uint32_t id, const std::string &text,
                                const uint8_t *records, uint32_t count, QV_ERROR &err) {
    std::string name = Lower(text);
    // The device name ends at the first space or bracket, in lower case: "Gain(2) x" gives "gain".
    // Entries of badAlgorithms must be in lower case to match it.
    std::string word = name.substr(0, name.find_first_of(" ("));
    // Every virtual set's selector carries the same id (only bit 30 set), so selectors never
    // clash with each other or with the algorithms.
    auto isSelector = [](const std::string &t) {
        std::string n = Lower(t);
        return n.substr(0, n.find_first_of(" (")) == "virchnsel";
    };
    bool selector = word == "virchnsel";
    // The order of the checks decides which error is given when several apply, with the lock
    // first. Algorithms are taken only while the engine is idle and has no compiled program.
    if (lockedElsewhere()) {
        err = QVE_LOCK_FAILED;
    } else if (busy_ != SimBusy::None || configured_) {
        err = QVE_BAD_MODE;
    } else if (kindWord != 0 && kindWord != 16) {
        err = QVE_BAD_FLAGS;
    } else if (word.empty() || std::find(options_.badAlgorithms.begin(), options_.badAlgorithms.end(),
                                         word) != options_.badAlgorithms.end()) {
        err = simerr::kUnknownDeviceName;
    } else if (name.find_first_of("{}") != std::string::npos) {
        err = simerr::kBadDeviceArgument;  // a brace group the console could not expand
    } else if (!selector &&
               std::any_of(algorithms_.begin(), algorithms_.end(), [&](const SimAlgorithm &a) {
                   return a.kindWord == kindWord && a.id == id && !isSelector(a.text);
               })) {
        err = simerr::kDuplicateAlgorithm;
    } else if (!ConnectionsInRange(records, count)) {
        err = simerr::kOutputOutOfRange;
    }
    // err must be 0 on entry, or a valid algorithm would be turned away here; QvdpuSim::Call sees
    // to that with go().
    if (err)
        return;
    SimAlgorithm a;
    a.kindWord = kindWord;
    a.id = id;
    a.text = text;
    for (uint32_t i = 0; records && i < count; ++i) {
        const uint8_t *r = records + i * kConnectionRecordSize;
        a.connections.push_back({ReadU32(r), ReadU32(r + 4), ReadU32(r + 8)});
    }
    algorithms_.push_back(std::move(a));
    // A selector stays in the list and is counted in the progress, but gets no parameters and
    // cannot serve as the source of a connection.
    if (selector)
        return;
    if (kindWord == 16) {
        // The controls inside a set address its template; an instance already there keeps its own.
        if (templates_.insert(id).second && !instances_.count(id))
            MakeParams(id, text);
        return;
    }
    // An instance whose id already has a template takes over its parameters: MakeParams resets
    // them to the defaults of the instance's text.
    instances_.insert(id);
    MakeParams(id, text);
}

void SimEngine::MakeParams(uint32_t id, const std::string &text) {
    SimParam::Signal signal = SignalOf(text);
    for (uint32_t n = 1; n <= kParamsPerAlgorithm; ++n) {
        SimParam &p = params_[(id & ~0xFFu) | n];
        // Written directly and not through Store, so making parameters queues nothing in the
        // change groups.
        p = SimParam();
        p.unit = UnitOf(text, n);
        p.value = DefaultValue(p.unit);
        p.text = FormatValue(p.unit, p.value);
        // A meter or LED algorithm passes its signal to all of its parameters; in any other, just
        // those measured in levels move, as meters.
        p.signal = signal == SimParam::Plain && p.unit == SimUnit::Level ? SimParam::Meter : signal;
        if (p.signal != SimParam::Plain)
            signalIds_.insert((id & ~0xFFu) | n);
    }
}

bool SimEngine::ConnectionsInRange(const uint8_t *records, uint32_t count) const {
    for (uint32_t i = 0; records && i < count; ++i) {
        const uint8_t *r = records + i * kConnectionRecordSize;
        uint32_t source = ReadU32(r), output = ReadU32(r + 4);
        // An unconnected input names no output.
        if (output >= (source ? kOutputsPerAlgorithm : 1))
            return false;
    }
    return true;
}

// The first algorithm fed by an instance that was never created; null when every source exists.
const SimAlgorithm *SimEngine::MissingPredecessor() const {
    // Checked at compile time and not on creation, so an algorithm may be created before the one
    // that feeds it.
    for (const SimAlgorithm &a : algorithms_)
        for (const auto &c : a.connections)
            if (c[0] && !instances_.count(c[0]))
                return &a;
    return nullptr;
}

void SimEngine::ClearProgram() {
    configured_ = false;
    running_ = false;
    acceptAnyId_ = false;
    program_.clear();
    algorithms_.clear();
    instances_.clear();
    templates_.clear();
    signalIds_.clear();
    // System parameters keep their values, all-mute among them. The change groups stay too, and
    // ids they have queued for erased parameters fall out at the next read.
    for (auto it = params_.begin(); it != params_.end();)
        it = IsSystemId(it->first) ? std::next(it) : params_.erase(it);
    hardwareFailed_ = false;
    hwFailArmed_ = false;
    engineError_ = 0;
    engineErrorId_ = 0;
}

void SimEngine::Compile(uint32_t mode, const std::string &name, QV_ERROR &err) {
    if (lockedElsewhere()) {
        err = QVE_LOCK_FAILED;
        return;
    }
    if (mode == 4) {
        // Aborting when no compile is under way succeeds and does nothing. After an abort the
        // algorithms are still there, so the same program can be compiled again without creating
        // them anew.
        if (busy_ == SimBusy::Compile)
            BeginBusy(SimBusy::Abort, options_.times.abort, busySubject_);
        return;
    }
    if (mode != 0 || busy_ != SimBusy::None) {
        err = QVE_BAD_MODE;
        return;
    }
    // Tested before any state changes, so a refused compile leaves the former program configured
    // and running.
    if (MissingPredecessor()) {
        err = simerr::kPredecessorNotFound;
        return;
    }
    configured_ = false;
    running_ = false;
    engineError_ = 0;
    engineErrorId_ = 0;
    PutLine("\nCompiling " + name);
    BeginBusy(SimBusy::Compile, options_.times.compile, name);
}

void SimEngine::Decompile(QV_ERROR &err) {
    if (lockedElsewhere()) {
        err = QVE_LOCK_FAILED;
        return;
    }
    if (testRunning_) {
        err = QVE_BAD_MODE;
        return;
    }
    // The program is gone at once and the busy time merely follows. A compile or start still under
    // way is cut off, since BeginBusy replaces it; a running test is the one activity that blocks
    // this call.
    ClearProgram();
    PutLine("\nDecompiling");
    BeginBusy(SimBusy::Decompile, options_.times.decompile, std::string());
}

void SimEngine::Start(QV_ERROR &err) {
    if (lockedElsewhere()) {
        err = QVE_LOCK_FAILED;
        return;
    }
    if (busy_ != SimBusy::None || !configured_) {
        err = QVE_BAD_MODE;
        return;
    }
    BeginBusy(SimBusy::Start, options_.times.start, program_);
}

// ---- time

void SimEngine::BeginBusy(SimBusy kind, uint32_t ms, const std::string &subject) {
    busy_ = kind;
    busyStart_ = now_;
    // Counted from the last Advance. Even a time of 0 ms ends no earlier than the next call,
    // because FinishBusy is reached through Advance alone.
    busyUntil_ = now_ + ms;
    busySubject_ = subject;
    UpdateProgress();
}

void SimEngine::FinishBusy() {
    SimBusy kind = busy_;
    busy_ = SimBusy::None;
    progress_.assign(kProgressLines, std::string());
    switch (kind) {
    case SimBusy::Compile:
        // A failed compile leaves configured_ false, so a following Start is refused with
        // QVE_BAD_MODE.
        if (options_.compileError) {
            engineError_ = options_.compileError;
            engineErrorId_ = options_.compileErrorId;
            progress_[0] = "Compile failed";
            PutLine("\nCompile failed with error " + std::to_string(engineError_));
            break;
        }
        configured_ = true;
        program_ = busySubject_;
        SetCompileProgress(100);
        progress_[0] = "Compile complete";
        PutLine("\nCompiled " + std::to_string(algorithms_.size()) + " algorithms");
        break;
    case SimBusy::Abort:
        progress_[0] = "Compile aborted";
        PutLine("\nCompile aborted");
        break;
    case SimBusy::Decompile:
        progress_[0] = "Decompiled";
        break;
    case SimBusy::Start:
        running_ = true;
        progress_[0] = "Running";
        PutLine("\nSound engine running");
        if (options_.hardwareFailure) {
            // The delay runs from the call that noticed the end of the start, which may come later
            // than busyUntil_.
            hwFailArmed_ = true;
            hwFailAt_ = now_ + options_.hwFailDelay;
        }
        break;
    case SimBusy::PresetSave:
        progress_[0] = "Preset saved";
        break;
    case SimBusy::PresetLoad:
        progress_[0] = "Preset loaded";
        break;
    case SimBusy::None:
        break;
    }
}

// Lines 1-4 of a compile's progress; at 100% they are the finished program's, so a console
// that keeps the last lines it was sent shows no phase still under way.
void SimEngine::SetCompileProgress(uint32_t percent) {
    static const char *phases[] = {"Placing algorithms", "Routing connections", "Allocating memory",
                                   "Loading code", "Code loaded"};
    // Each input sends a record; one whose source is 0 is connected to nothing.
    size_t connections = 0;
    for (const SimAlgorithm &a : algorithms_)
        connections += std::count_if(a.connections.begin(), a.connections.end(),
                                     [](const std::array<uint32_t, 3> &c) { return c[0] != 0; });
    // Each quarter has its phase: 0 to 24 percent is the first, 60 the third, 75 to 99 the fourth,
    // and the last text appears at 100.
    progress_[1] = phases[percent >= 100 ? 4 : std::min<uint32_t>(3, percent / 25)];
    progress_[2] = "Algorithms: " + std::to_string(algorithms_.size());
    progress_[3] = "Connections: " + std::to_string(connections);
    progress_[4] = "Progress: " + std::to_string(percent) + "%";
}

void SimEngine::UpdateProgress() {
    progress_.assign(kProgressLines, std::string());
    uint32_t span = busyUntil_ - busyStart_;
    // 300 ms into a 1200 ms job gives 25; a job without length counts as complete, which also
    // avoids dividing by 0.
    uint32_t percent = span ? std::min<uint32_t>(100, (now_ - busyStart_) * 100 / span) : 100;
    switch (busy_) {
    case SimBusy::Compile:
        SetCompileProgress(percent);
        progress_[0] = "Compiling...";
        break;
    case SimBusy::Abort: progress_[0] = "Aborting compile..."; break;
    case SimBusy::Decompile: progress_[0] = "Decompiling..."; break;
    case SimBusy::Start: progress_[0] = "Starting..."; break;
    case SimBusy::PresetSave: progress_[0] = "Saving preset..."; break;
    case SimBusy::PresetLoad: progress_[0] = "Loading preset..."; break;
    case SimBusy::None: break;
    }
}

void SimEngine::MoveSignals(bool audible) {
    // Only the meters and LEDs: a preloaded engine may hold many thousands of parameters.
    for (uint32_t id : signalIds_) {
        auto it = params_.find(id);
        if (it == params_.end())
            continue;
        SimParam &p = it->second;
        int16_t v;
        // An id can remain in signalIds_ after an instance without signals took over a template's
        // parameters.
        if (p.signal == SimParam::Plain) {
            continue;
        } else if (!audible) {
            v = 0;
        } else if (p.signal == SimParam::Meter) {
            // A triangle wave of 200 steps of 20 ms, 4 s in all, shifted by id so that meters do
            // not move together. At 1000 ms, id 0x101 has phase 50 + 13 + 7 = 70 and value 22890.
            uint32_t phase = (now_ / 20 + (id & 0xFF) * 13 + (id >> 8 & 0xFF) * 7) % 200;
            // Over a meter's whole range, 0 to 32767, so that the sweep shows.
            v = static_cast<int16_t>((phase < 100 ? phase : 200 - phase) * 327);
        } else {
            // Switches every 500 ms, with neighbouring parameters in opposite states.
            v = static_cast<int16_t>((now_ / 500 + (id & 0xFF)) % 2);
        }
        Store(id, p, v, FormatValue(p.unit, v));
    }
}

// The engine has no timer of its own: simulated work ends, tests finish and meters move only when
// a call brings the time here.
void SimEngine::Advance(uint32_t now, bool audible) {
    now_ = now;
    if (busy_ != SimBusy::None) {
        // The signed difference works across the clock's wrap: an end at 0xFFFFFFF0 seen at 0x10
        // is 32 ms past, where a plain comparison would call it far off.
        if (static_cast<int32_t>(now - busyUntil_) >= 0)
            FinishBusy();
        else
            UpdateProgress();
    }
    // testRunning_ counts from 1, with 0 for no test, hence the - 1. A test marked as hanging is
    // not ended here, however long it runs.
    if (testRunning_ && !options_.tests[testRunning_ - 1].hang &&
        static_cast<int32_t>(now - testUntil_) >= 0)
        FinishTest(options_.tests[testRunning_ - 1].result);
    // Comes after FinishBusy, so a delay of 0 fails in the very call that completes the start.
    // Disarming makes it happen once per start.
    if (hwFailArmed_ && static_cast<int32_t>(now - hwFailAt_) >= 0) {
        hwFailArmed_ = false;
        hardwareFailed_ = true;
        running_ = false;
        PutLine("\n*** Hardware failure: board 1 cell 0 stopped responding");
    }
    // Last, so an engine that has just failed leaves its meters where they stood.
    if (running_ && configured_)
        MoveSignals(audible);
}
