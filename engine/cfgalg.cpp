/*
 * Creates a configuration's algorithms in the sound engine, over the link held in the compile
 * info. CreateDevicesStep announces the virtual sets first and then goes through the algorithm
 * objects: the algorithm string is expanded for a channel, an engine id is packed, the inputs are
 * traced back to their sources, and SendAlgorithm passes the result on as packed words. An id that
 * does not fit, a failed trace or a refusal by the engine leaves as a Qverror once the objects
 * concerned carry an error mark. The arithmetic helpers serve the small expressions inside the
 * braces of an algorithm string.
 */
#include "engine/cfgalg.h"

#include <cctype>
#include <climits>
#include <set>
#include <tuple>

#include "document/config.h"
#include "document/contable.h"
#include "document/qvobject.h"
#include "engine/cfgcomp.h"
#include "engine/compinfo.h"
#include "engine/dpustub.h"
#include "foundation/polltimer.h"
#include "qv/bytestream.h"
#include "qv/precond.h"
#include "qv/qverror.h"

namespace {

const char kNoAlgorithm[] = "not_an_algorithm";
// A field of an engine id that does not fit its bits.
const int32_t kIdOutOfRange = 268;

[[noreturn]] void Fail(int32_t code) { QV_THROW(Qverror(code)); }

std::string AlgorithmString(QvObject *object) {
    std::string text;
    // A failed query is no error here: the placeholder name goes to the engine like any other
    // string, and the engine's answer decides.
    if (!object->QueryValue(QueryAlgorithmString, &text))
        text = kNoAlgorithm;
    return text;
}

int32_t CountOf(QvObject *object, int32_t code) {
    int32_t n = 0;
    // A failed query and a negative count both become 0, so callers can loop on the result and
    // cast it to size_t, where -1 would turn into a huge reserve.
    if (!object->QueryValue(code, &n) || n < 0)
        n = 0;
    return n;
}

void MarkAndFail(QvObject *object, int32_t code) {
    object->SetErrorMark(true);
    Fail(code);
}

void SendAlgorithm(CompileInfo *info, QvObject *object, uint32_t kind, uint32_t id, const std::string &text,
                   const std::vector<AlgConnection> &entries) {
    std::vector<uint8_t> block = PackConnections(entries);
    // The last argument counts entries, not bytes: two inputs give a block of 24 bytes and a count
    // of 2.
    int32_t code = DpuStub_cc_createAlg(info->link, kind, id, text.c_str(), block.empty() ? nullptr : block.data(),
                                        static_cast<uint32_t>(entries.size()));
    if (code != 0)
        MarkAndFail(object, code);
}

// Walks one input back to the output that feeds it. Besides the objects' own loop checks, a
// step that repeats an earlier one (same object, same predecessor, same set and channel) would
// repeat for ever, so it ends the walk as a loop.
AlgConnection TraceInput(QvObject *object, int32_t kind, int32_t index, uint32_t setId, int32_t channel,
                         uint32_t algId) {
    TraceWireInfo t;
    t.kind = kind;
    t.destalg = t.currobject = object;
    t.destSetId = setId;
    t.destChannel = channel;
    t.destAlgId = algId;
    t.destinput = index;
    t.sourceSetId = setId;
    t.sourcechanid = channel;
    std::set<std::tuple<QvObject *, QvObject *, uint32_t, int32_t>> steps;
    for (;;) {
        // Cleared before each Trace, so that an object which names no successor ends the walk
        // instead of reusing the successor of the step before.
        t.nextobject = nullptr;
        t.currobject->Trace(t);
        if (t.state != TraceWireInfo::stateworking || !t.nextobject)
            break;
        t.lastobject = t.currobject;
        t.currobject = t.nextobject;
        if (!steps.emplace(t.currobject, t.lastobject, t.sourceSetId, t.sourcechanid).second) {
            t.state = TraceWireInfo::StateLoop;
            break;
        }
    }
    const uint32_t kindFlag = kind == 1 ? static_cast<uint32_t>(AlgConnection::ControlInput) : 0u;
    AlgConnection entry;
    // An unwired input is valid and still yields an entry, with source and output 0. Entries carry
    // no input number, so leaving one out would shift the inputs after it.
    if (t.state == TraceWireInfo::StateUnconnected) {
        entry.flags = kindFlag;
        return entry;
    }
    // Stands for a loop and for any other end that is not a found source; a source that was found
    // but does not fit an engine id replaces it with kIdOutOfRange.
    int32_t code = 259;
    if (t.state == TraceWireInfo::StateFound) {
        if (MakeEngineId(t.sourceSetId, t.sourcechanid, t.sourceAlgId, &entry.source)) {
            entry.output = static_cast<uint32_t>(t.sourceOutput);
            entry.flags = kindFlag;
            if (t.wireFlags & TraceWireInfo::WireRed)
                entry.flags |= AlgConnection::RedWire;
            if (t.wireFlags & TraceWireInfo::WireGreen)
                entry.flags |= AlgConnection::GreenWire;
            if (t.wireFlags & TraceWireInfo::WireBlue)
                entry.flags |= AlgConnection::BlueWire;
            return entry;
        }
        code = kIdOutOfRange;
    }
    std::vector<QvObject *> visited = std::move(t.visited);
    for (QvObject *o : visited)
        o->SetErrorMark(true);
    // With no object recorded along the way, the mark goes to the object whose input was being
    // traced, so the failure can still be located.
    if (visited.empty())
        object->SetErrorMark(true);
    Fail(code);
}

}  // namespace

// Set 5, channel 3 and algorithm 2 give 0x40000000 | 0x00C00000 | 0x200 = 0x40C00200; of the set's
// number only "not zero" survives. The id is written on success only.
bool MakeEngineId(uint32_t setId, int32_t channel, uint32_t algId, uint32_t *id) {
    if (channel < 0 || channel > kMaxEngineChannel || algId > kMaxEngineAlgId)
        return false;
    *id = (setId != 0 ? kEngineIdSetFlag : 0) | static_cast<uint32_t>(channel) << 22 | algId << 8;
    return true;
}

std::vector<uint8_t> PackConnections(const std::vector<AlgConnection> &entries) {
    ByteWriter out;
    for (const AlgConnection &e : entries) {
        out.U32(e.source);
        out.U32(e.output);
        out.U32(e.flags);
    }
    return out.take();
}

// The arithmetic wraps at 32 bits, done unsigned so that it is defined.
int32_t ArgOpAdd(int32_t left, int32_t right) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) + static_cast<uint32_t>(right));
}
int32_t ArgOpSubtract(int32_t left, int32_t right) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) - static_cast<uint32_t>(right));
}
int32_t ArgOpMultiply(int32_t left, int32_t right) {
    return static_cast<int32_t>(static_cast<uint32_t>(left) * static_cast<uint32_t>(right));
}
int32_t ArgOpDivide(int32_t left, int32_t right) {
    if (right == 0)
        return INT32_MAX;
    // The quotient 2147483648 does not fit and the division would be undefined, so the wrapped
    // value is returned, in line with the other operators.
    if (left == INT32_MIN && right == -1)
        return INT32_MIN;
    return left / right;
}
int32_t ArgOpModulo(int32_t left, int32_t right) {
    // A divisor of -1 leaves no remainder anyway, but INT32_MIN % -1 is undefined and must not be
    // evaluated.
    if (right == 0 || right == -1)
        return 0;
    return left % right;
}
int32_t ArgOpFirst(int32_t left, int32_t) { return left; }

ArgOperator ArgOperatorFor(char c) {
    switch (c) {
    case '+': return ArgOpAdd;
    case '-': return ArgOpSubtract;
    case '*': return ArgOpMultiply;
    case '/': return ArgOpDivide;
    case '%': return ArgOpModulo;
    default: return ArgOpFirst;
    }
}

namespace {

bool IsOperator(char c) { return c == '*' || c == '/' || c == '%' || c == '+' || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first "{", with the last "}" after it on the same line: the leftmost, longest match.
bool FindBraceGroup(const std::string &text, size_t *begin, size_t *length) {
    // In "a{b}c}" the group is "{b}c}". The backward search can also hit a "}" standing before
    // this "{", hence the comparison; a "{" without a partner on its line is passed over for the
    // next one.
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t end = text.find('\n', open);
        size_t close = text.rfind('}', end == std::string::npos ? std::string::npos : end);
        if (close != std::string::npos && close > open) {
            *begin = open;
            *length = close - open + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

// For "dev{ch*2+1}" and channel 3 the value goes 3, 6, 7 and the text becomes "dev7". No operator
// binds tighter than another: "{ch+1*2}" gives 8 for channel 3.
bool ExpandDeviceArgument(std::string &text, int32_t channel) {
    size_t begin = 0, length = 0;
    if (!FindBraceGroup(text, &begin, &length))
        return true;
    // Channel 0 means a template or an algorithm outside any set. The group is dropped unread, so
    // this case cannot fail on a number.
    if (channel == 0) {
        text.erase(begin, length);
        return true;
    }
    std::string expr;
    for (size_t i = begin; i < begin + length; ++i)
        if (text[i] != ' ')
            expr += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    int32_t value = 0;
    // Spaces are gone and letters are lower case by now, so "{ CH" matches too. The name must
    // follow the brace directly: "{2+ch}" matches neither name and stays in the text, with true as
    // the result.
    size_t at = expr.find("{ch");
    if (at != std::string::npos) {
        value = channel;
    } else if ((at = expr.find("{ix")) != std::string::npos) {
        value = ArgOpSubtract(channel, 1);
    } else {
        return true;
    }
    expr.erase(at, 3);
    for (size_t i = 0; i + 1 < expr.size();) {
        if (!IsOperator(expr[i]) || !IsDigit(expr[i + 1])) {
            ++i;
            continue;
        }
        // Matches are removed in turn; each search starts again from the front.
        size_t end = i + 1;
        uint32_t x = 0;
        while (end < expr.size() && IsDigit(expr[end])) {
            uint32_t digit = static_cast<uint32_t>(expr[end] - '0');
            // Tested before multiplying: after 214748364 a digit 7 still passes and gives
            // 2147483647, while an 8 is refused.
            if (x > (static_cast<uint32_t>(INT32_MAX) - digit) / 10)
                return false;
            x = x * 10 + digit;
            ++end;
        }
        value = ArgOperatorFor(expr[i])(value, static_cast<int32_t>(x));
        expr.erase(i, end - i);
        i = 0;
    }
    text.replace(begin, length, std::to_string(value));
    return true;
}

void CollectObject(QvObject *object, void *list) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(list != nullptr, "list != NULL");
    static_cast<ObjectList *>(list)->push_back(object);
}

void ShowDeviceProgress(CompileInfo *info, int32_t count) {
    static uint32_t stamp = 0;
    // The stamp outlives a compile, so the first device has to restart it, or the half second
    // would be measured from an earlier run.
    if (count == 1)
        ResetTickStamp(stamp);
    if (HalfSecondElapsed(stamp))
        info->SetStepText("Creating device " + std::to_string(count));
}

// Uses channel 0 in the engine id, which sets the template apart from the set's instances,
// numbered from 1. Its inputs are not traced; the connection list is empty.
void CreateVirtualSetTemplate(CompileInfo *info, QvObject *object) {
    QV_REQUIRE(info != nullptr, "info != NULL");
    QV_REQUIRE(object != nullptr, "object != NULL");
    std::string text = AlgorithmString(object);
    ExpandDeviceArgument(text, 0);
    uint32_t id = 0;
    if (!MakeEngineId(object->GetId(IdVirtualSet), 0, object->GetId(IdAlgorithm), &id))
        MarkAndFail(object, kIdOutOfRange);
    SendAlgorithm(info, object, 16, id, text, {});
}

void CreateAlgorithmInstance(CompileInfo *info, QvObject *object, int32_t channel) {
    QV_REQUIRE(info != nullptr, "info != NULL");
    QV_REQUIRE(object != nullptr, "object != NULL");
    QV_REQUIRE(object->Query(QueryIsAlgorithm), "object->Query( QueryIsAlgorithm )");
    std::string text = AlgorithmString(object);
    if (!ExpandDeviceArgument(text, channel))
        MarkAndFail(object, 286);
    const uint32_t setId = object->GetId(IdVirtualSet);
    const uint32_t algId = object->GetId(IdAlgorithm);
    uint32_t id = 0;
    if (!MakeEngineId(setId, channel, algId, &id))
        MarkAndFail(object, kIdOutOfRange);
    const int32_t audio = CountOf(object, QueryAudioInputs);
    const int32_t control = CountOf(object, QueryControlInputs);
    std::vector<AlgConnection> entries;
    entries.reserve(static_cast<size_t>(audio) + static_cast<size_t>(control));
    // The order fixes each entry's place: with two audio inputs and one control input, control
    // input 0 becomes the third entry, told from the audio ones by its ControlInput flag.
    for (int32_t i = 0; i < audio; ++i)
        entries.push_back(TraceInput(object, 0, i, setId, channel, algId));
    for (int32_t i = 0; i < control; ++i)
        entries.push_back(TraceInput(object, 1, i, setId, channel, algId));
    SendAlgorithm(info, object, 0, id, text, entries);
}

void CreateDevicesStep(QvConfig &config, CompileInfo &info) {
    CheckCompileCancel(info);
    info.SetStepText("Creating devices...");
    int32_t devices = 0;

    ObjectList sets;
    // Members are gathered first, so that engine calls and the exceptions they raise happen
    // outside the configuration's own walk.
    config.ForEachMember(IdVirtualSet, CollectObject, &sets);
    for (QvObject *set : sets) {
        CheckCompileCancel(info);
        SendAlgorithm(&info, set, 0, set->GetId(IdVirtualSet) != 0 ? kEngineIdSetFlag : 0, AlgorithmString(set), {});
    }

    ObjectList algorithms;
    config.ForEachMember(IdAlgorithm, CollectObject, &algorithms);
    for (QvObject *alg : algorithms) {
        CheckCompileCancel(info);
        const uint32_t setId = alg->GetId(IdVirtualSet);
        if (setId == 0) {
            ShowDeviceProgress(&info, ++devices);
            CreateAlgorithmInstance(&info, alg, 0);
            continue;
        }
        CreateVirtualSetTemplate(&info, alg);
        // A set that is not found keeps 0 channels and its algorithms get only the template. With
        // two channels an algorithm is created three times, as template, channel 1 and channel 2,
        // and counts as two devices.
        int32_t channels = 0;
        if (QvObject *set = config.FindMember(IdVirtualSet, setId))
            channels = CountOf(set, QueryChannelCount);
        for (int32_t n = 1; n <= channels; ++n) {
            CheckCompileCancel(info);
            ShowDeviceProgress(&info, ++devices);
            CreateAlgorithmInstance(&info, alg, n);
        }
    }
}
