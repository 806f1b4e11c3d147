/*
 * Answers the calls of the engine interface for whichever port SetPort chose last, running each
 * against that port's SimEngine or the shared cinema processor. Every override builds a Call on
 * its stack: the constructor brings the engine up to the current time and plays the scripted
 * delay, death or failure, go() then tells whether the engine may act, and the destructor writes
 * the log line. Results and errors travel through references into the caller's own variables, so
 * the destructor sees whatever code the engine left. The clock, sleep and die hooks get working
 * defaults that the owner may replace before the first call.
 */
#include "qvdpu/qvdpusim.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08x", static_cast<unsigned>(v));
    return b;
}

// A text as the log shows it: quoted, control characters escaped, long ones cut.
std::string Quoted(const char *text) {
    if (!text)
        return "null";
    std::string out = "\"";
    size_t n = 0;
    for (const char *p = text; *p && n < 64; ++p, ++n) {
        // Read as unsigned, so bytes from 0x80 up pass through as text; as a negative char they
        // would count as below 32 and be escaped.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n')
            out += "\\n";
        else if (c < 32 || c == '"' || c == '\\') {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + (n == 64 ? "...\"" : "\"");
}

std::string Num(uint32_t v) { return std::to_string(v); }

// Switches name calls in any case.
std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---- call log

bool SimCallLog::Open(const std::string &path) {
    file_.open(path, std::ios::out | std::ios::trunc);
    return static_cast<bool>(file_);
}

// Memory holds the last kKeep lines, the oldest going first, while an open log file still receives
// every line.
void SimCallLog::Add(const std::string &line) {
    lines_.push_back(line);
    if (lines_.size() > kKeep)
        lines_.pop_front();
    if (file_.is_open()) {
        file_ << line << "\n";
        file_.flush();
    }
}

// ---- one call: clock, scripted faults, log line

class QvdpuSim::Call {
public:
    // A quiet call is logged only when it leaves an error.
    Call(QvdpuSim &sim, QvdpuCall call, QV_ERROR *err, std::string args, bool quiet = false)
        : sim_(sim), quiet_(quiet), err(err ? *err : own_), engine(sim.Engine(sim.port())) {
        const char *name = QvdpuCallName(call);
        line_ = SimPortName(sim.port()) + " " + name + (args.empty() ? "" : " ") + args;
        // Comes before the faults and before the override's own work, so a compile or start whose
        // time has run out is finished before this call is judged by the engine's state.
        engine.Advance(sim.clock(), sim.processor_.Audible());
        // A call that arrives with an error already set uses up no scripted fault: it is not
        // delayed, not counted towards a death and takes no failure, but is logged with the code
        // it came with.
        err_already_ = this->err != 0;
        if (err_already_)
            return;
        if (uint32_t ms = sim.SlowMs(name))
            sim.sleep(ms);
        // The line is logged before die(), because a hook that ends the process runs no
        // destructor. If the hook returns, logged_ makes go() false and keeps the destructor from
        // logging a second time.
        if (sim.DiesNow(name)) {
            sim.log_.Add(line_ + " => died");
            logged_ = true;
            sim.die();
            return;
        }
        this->err = sim.TakeFailure(name);
    }
    // Runs after the override has worked out its return value, so err holds the engine's final
    // code and line_ all notes.
    ~Call() {
        if (!logged_ && (err || !quiet_))
            sim_.log_.Add(err ? line_ + " => " + std::to_string(err) : line_);
    }
    // Whether the engine does the call: no earlier error, no scripted fault, no death.
    bool go() const { return !err_already_ && !logged_ && err == 0; }
    void Note(const std::string &text) { line_ += text; }

private:
    QvdpuSim &sim_;
    bool quiet_;
    // Stands in for the caller's error word when the pointer is null, so the code can write err
    // without a check.
    QV_ERROR own_ = 0;
    std::string line_;
    bool err_already_ = false;
    bool logged_ = false;

public:
    QV_ERROR &err;
    SimEngine &engine;
};

// A terminal call names a session of its engine; another handle is refused.
bool QvdpuSim::KnownSession(Call &c, uint32_t handle) {
    if (c.engine.HasSession(handle))
        return true;
    // Written through c.err, so both the caller and the log line get the refusal. Test go() first:
    // after an earlier failure this would replace that failure's code.
    c.err = QVE_BAD_SERVER_ID;
    return false;
}

// processor_ is built from options_, not from the parameter, which has been moved from by then;
// this relies on options_ being declared before processor_ in the class.
QvdpuSim::QvdpuSim(SimOptions options)
    : options_(std::move(options)), processor_(options_.processor) {
    if (options_.processorOnline)
        processor_.StartOnline();
    auto start = std::chrono::steady_clock::now();
    // Milliseconds since construction in 32 bits, which wrap to 0 after about 49.7 days; the
    // engine therefore compares times by signed difference.
    clock = [start] {
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
    };
    sleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    die = [] { std::_Exit(3); };
    // A log file that cannot be opened joins the other problems before they are logged below, so
    // the message still reaches the lines kept in memory.
    if (!options_.logPath.empty() && !log_.Open(options_.logPath))
        options_.problems.push_back("cannot write the call log " + options_.logPath);
    for (const std::string &p : options_.problems)
        log_.Add("qvdpu " + p);
    for (const SimPreload &p : options_.preloads)
        Engine(p.port).Preload(p.program);
}

QvdpuSim::~QvdpuSim() = default;

// Makes the engine on the first use of its port and keeps it as long as this object lives, so its
// program, groups and sessions outlast the single call.
SimEngine &QvdpuSim::Engine(uint32_t port) {
    std::unique_ptr<SimEngine> &e = engines_[port];
    if (!e)
        e = std::make_unique<SimEngine>(port, options_);
    return *e;
}

QV_ERROR QvdpuSim::TakeFailure(const std::string &name) {
    std::string call = Lower(name);
    // Only the arriving name is folded, so rules must hold theirs in lower case. The first
    // matching rule with uses left wins: a count of 2 answers two calls and is then passed over,
    // and a negative count never runs out.
    for (SimFailRule &r : options_.fails) {
        if (r.call != call || r.count == 0)
            continue;
        if (r.count > 0)
            --r.count;
        return r.code;
    }
    return 0;
}

bool QvdpuSim::DiesNow(const std::string &name) {
    std::string call = Lower(name);
    // Asking counts the call, so this must run once per call. Counts start at 1: with nth 3, the
    // third call of that name dies and later ones do not match.
    int n = ++callCounts_[call];
    for (const SimDieRule &r : options_.dies)
        if (r.call == call && r.nth == n)
            return true;
    return false;
}

uint32_t QvdpuSim::SlowMs(const std::string &name) const {
    std::string call = Lower(name);
    uint32_t ms = 0;
    // The last matching rule wins, so specific rules belong after general ones: an unnamed rule of
    // 50 ms followed by cc_start with 200 gives 200 for cc_start and 50 for the rest; in the other
    // order all get 50.
    for (const SimSlowRule &r : options_.slows)
        if (r.call.empty() || r.call == call)
            ms = r.ms;
    return ms;
}

// ---- the calls

int32_t QvdpuSim::devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                         uint32_t outCapacity, void *out, uint32_t *returnedLength) {
    if (returnedLength)
        *returnedLength = 0;
    // This call has no error word; its code is the return value. c.err can therefore hold just a
    // scripted fault, and a failing result is added to the line by hand further down.
    Call c(*this, QvdpuCall::devctl, nullptr,
           "device=" + Num(device) + " op=" + Num(operation) + " in=" + Num(inLength) +
               " out=" + Num(outCapacity));
    if (!c.go())
        return static_cast<int32_t>(c.err);
    // Devices 1 and 3 reach the one processor that all ports share, the others the engine of this
    // port. A null input counts as length 0.
    int32_t result =
        device == 1 || device == 3
            ? processor_.Devctl(device, operation, in ? inLength : 0, static_cast<const uint8_t *>(in),
                                outCapacity, static_cast<uint8_t *>(out), returnedLength,
                                c.engine.program())
            : c.engine.Devctl(device, operation, in ? inLength : 0, static_cast<const uint8_t *>(in),
                              returnedLength);
    // Nothing is ever sent beyond the room the request gave, or without a buffer.
    if (returnedLength && (!out || *returnedLength > outCapacity))
        *returnedLength = 0;
    // The serial link's status word tells what happened; the log shows it.
    if (device == 1 && !result && returnedLength && *returnedLength == 4) {
        const uint8_t *o = static_cast<const uint8_t *>(out);
        // out cannot be null here, since the length was set to 0 if it was. The bytes are
        // little-endian, so 01 02 00 00 logs 513; the top byte is widened first because shifting
        // it as an int could reach the sign bit.
        c.Note(" status=" + Num(o[0] | o[1] << 8 | o[2] << 16 | static_cast<uint32_t>(o[3]) << 24));
    }
    if (result)
        c.Note(" => " + std::to_string(result));
    return result;
}

int16_t QvdpuSim::prm_setvalue(uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,
                               uint32_t ignoreAB, uint32_t *extra) {
    Call c(*this, QvdpuCall::prm_setvalue, err,
           "id=" + Hex(id) + " value=" + std::to_string(static_cast<int16_t>(value)));
    if (extra)
        *extra = 0;
    return c.go() ? c.engine.SetValue(id, value, valueText, c.err) : 0;
}

int16_t QvdpuSim::prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                                uint32_t *extra) {
    // At most 12 characters arrive in the 13-byte buffer; it may lack its NUL.
    char arrived[kValueTextSize] = {};
    if (text)
        std::memcpy(arrived, text, kValueTextSize - 1);
    Call c(*this, QvdpuCall::prm_setstring, err, "id=" + Hex(id) + " text=" + Quoted(text ? arrived : nullptr));
    if (extra)
        *extra = 0;
    if (text)
        text[kValueTextSize - 1] = 0;
    return c.go() ? c.engine.SetString(id, text, c.err) : 0;
}

int16_t QvdpuSim::prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) {
    Call c(*this, QvdpuCall::prm_getvalue, err, "id=" + Hex(id));
    // Emptied before go(), so a call that fails by script returns no stale text.
    if (valueText)
        valueText[0] = 0;
    return c.go() ? c.engine.GetValue(id, valueText, c.err) : 0;
}

uint32_t QvdpuSim::pcg_create(uint32_t first, uint32_t *second, QV_ERROR *err) {
    uint32_t kind = second ? *second : 0;
    Call c(*this, QvdpuCall::pcg_create, err, "kind=" + Num(kind));
    if (!c.go())
        return 0;
    uint32_t handle = c.engine.CreateGroup(kind, c.err);
    // A creation the engine refuses logs both parts, " -> 0" and then " => " with its code.
    c.Note(" -> " + Num(handle));
    return handle;
}

QV_ERROR QvdpuSim::pcg_destroy(uint32_t handle, QV_ERROR *err) {
    Call c(*this, QvdpuCall::pcg_destroy, err, handle == 0xFFFFFFFF ? "all" : "handle=" + Num(handle));
    if (c.go())
        c.engine.DestroyGroup(handle, c.err);
    return c.err;
}

uint32_t QvdpuSim::pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                            QV_ERROR *err) {
    uint32_t capacity = buffer && size ? *size : 0;
    Call c(*this, QvdpuCall::pcg_read, err, "handle=" + Num(handle) + " capacity=" + Num(capacity));
    if (!c.go()) {
        if (size)
            *size = 0;
        return 0;
    }
    // The engine reads and writes the size through its pointer, so it gets a local one even when
    // the caller gave none. It goes in as the room in bytes and comes back as the bytes used.
    uint32_t room = capacity;
    uint32_t n = c.engine.ReadGroup(handle, static_cast<uint8_t *>(buffer), &room, c.err);
    if (size)
        *size = c.err ? 0 : room;
    return c.err ? 0 : n;
}

uint32_t QvdpuSim::pcg_invalidate(uint32_t handle, QV_ERROR *err) {
    Call c(*this, QvdpuCall::pcg_invalidate, err, "handle=" + Num(handle));
    if (c.go())
        c.engine.InvalidateGroup(handle, c.err);
    return 0;
}

QV_ERROR QvdpuSim::pcg_addparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                QV_ERROR *err) {
    // The log shows the count asked for; the engine then overwrites *count with the number it
    // accepted.
    Call c(*this, QvdpuCall::pcg_addparms, err,
           "handle=" + Num(handle) + " count=" + Num(count ? *count : 0));
    if (c.go())
        c.engine.AddToGroup(handle, ids, count, c.err);
    return c.err;
}

QV_ERROR QvdpuSim::pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count,
                                   QV_ERROR *err) {
    Call c(*this, QvdpuCall::pcg_parmsaddall, err, "handle=" + Num(handle));
    return c.err;
}

QV_ERROR QvdpuSim::pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                   QV_ERROR *err) {
    Call c(*this, QvdpuCall::pcg_removeparms, err,
           "handle=" + Num(handle) + " count=" + Num(count ? *count : 0));
    if (c.go())
        c.engine.RemoveFromGroup(handle, ids, count, c.err);
    return c.err;
}

QV_ERROR QvdpuSim::cc_createAlg(uint32_t first, uint32_t id, const char *text, const void *records,
                                uint32_t count, QV_ERROR *err) {
    std::string what = "kind=" + Num(first) + " id=" + Hex(id) + " text=" + Quoted(text) +
                       " conns=" + Num(records ? count : 0);
    // Where each input comes from: source id and output.
    const uint8_t *r = static_cast<const uint8_t *>(records);
    // Logs the first two words of each record, so source 0x00000100 with output 2 adds "
    // 0x00000100:2". The third word goes to the engine but not to the log.
    for (uint32_t i = 0; r && i < count; ++i, r += kConnectionRecordSize) {
        auto u32 = [](const uint8_t *p) {
            return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                   static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        };
        what += " " + Hex(u32(r)) + ":" + Num(u32(r + 4));
    }
    Call c(*this, QvdpuCall::cc_createAlg, err, what);
    if (c.go())
        c.engine.CreateAlgorithm(first, id, text ? text : "", static_cast<const uint8_t *>(records),
                                 records ? count : 0, c.err);
    return c.err;
}

QV_ERROR QvdpuSim::cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) {
    Call c(*this, QvdpuCall::cc_destroyAlg, err, Num(first) + " " + Num(second));
    return c.err;
}

QV_ERROR QvdpuSim::cc_compile(uint32_t mode, const char *name, QV_ERROR *err) {
    Call c(*this, QvdpuCall::cc_compile, err, "mode=" + Num(mode) + " name=" + Quoted(name));
    // Returns as soon as the work is under way; the compile ends inside a later call, when Advance
    // finds its time over.
    if (c.go())
        c.engine.Compile(mode, name ? name : "", c.err);
    return c.err;
}

QV_ERROR QvdpuSim::cc_decompile(uint32_t arg, QV_ERROR *err) {
    Call c(*this, QvdpuCall::cc_decompile, err, Num(arg));
    if (c.go())
        c.engine.Decompile(c.err);
    return c.err;
}

QV_ERROR QvdpuSim::cc_start(uint32_t arg, QV_ERROR *err) {
    Call c(*this, QvdpuCall::cc_start, err, Num(arg));
    if (c.go())
        c.engine.Start(c.err);
    return c.err;
}

QV_ERROR QvdpuSim::info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) {
    char w[16];
    std::snprintf(w, sizeof w, "what=0x%x", static_cast<unsigned>(what));
    Call c(*this, QvdpuCall::info_get, err, w);
    if (c.go())
        c.engine.InfoGet(what, info, c.err);
    // go() is asked again because InfoGet may have failed. The top bit of the first status byte
    // follows the processor and the low seven stay: 0x85 becomes 0x05 off line, and 0x05 becomes
    // 0x85 on line.
    if (c.go() && info)
        info->status[0] = static_cast<uint8_t>((info->status[0] & 0x7F) | (processor_.online() ? 0x80 : 0));
    return c.err;
}

QvdpuStatus QvdpuSim::info_getStatus(QV_ERROR *err) {
    Call c(*this, QvdpuCall::info_getStatus, err, "");
    if (!c.go())
        return QvdpuStatus{};
    QvdpuStatus s = c.engine.Status();
    if (processor_.ReadOnline())
        s[0] |= 0x80;  // the cinema processor is on line
    return s;
}

QV_ERROR QvdpuSim::dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) {
    Call c(*this, QvdpuCall::dgs_runTest, err, "op=" + Num(operation) + " test=" + Num(test));
    if (c.go())
        c.engine.RunTest(operation, test, c.err);
    return c.err;
}

QV_ERROR QvdpuSim::pst_save(uint32_t arg, QV_ERROR *err) {
    Call c(*this, QvdpuCall::pst_save, err, Num(arg));
    return c.err;
}

QV_ERROR QvdpuSim::pst_load(uint32_t arg, QV_ERROR *err) {
    Call c(*this, QvdpuCall::pst_load, err, Num(arg));
    return c.err;
}

uint32_t QvdpuSim::tio_logon(QV_ERROR *err) {
    Call c(*this, QvdpuCall::tio_logon, err, "");
    if (!c.go())
        return 0;
    uint32_t handle = c.engine.Logon(c.err);
    c.Note(" -> " + Num(handle));
    return handle;
}

QV_ERROR QvdpuSim::tio_logoff(uint32_t handle, QV_ERROR *err) {
    Call c(*this, QvdpuCall::tio_logoff, err, "handle=" + Num(handle));
    if (c.go() && KnownSession(c, handle))
        c.engine.Logoff(handle);
    return c.err;
}

uint32_t QvdpuSim::tio_write(uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err) {
    Call c(*this, QvdpuCall::tio_write, err, "handle=" + Num(handle) + " length=" + Num(length));
    // A known session is told that its whole length was written, though the bytes are not passed
    // to the engine.
    return c.go() && KnownSession(c, handle) ? length : 0;
}

uint32_t QvdpuSim::tio_read(uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err) {
    // Polled every 100 ms by each console: left out of the log unless it fails.
    Call c(*this, QvdpuCall::tio_read, err, "handle=" + Num(handle), true);
    // The order matters: after a scripted fault the session is not looked up, so the scripted code
    // stays in err.
    if (!c.go() || !KnownSession(c, handle))
        return 0;
    return c.engine.ReadText(handle, static_cast<uint8_t *>(buffer), buffer ? capacity : 0);
}

uint32_t QvdpuSim::tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) {
    Call call(*this, QvdpuCall::tio_putchar, err, "handle=" + Num(handle) + " char=" + Num(c));
    if (call.go() && KnownSession(call, handle))
        call.engine.PutChar(handle, c);
    return 0;
}

uint32_t QvdpuSim::tio_putoutstr(const char *text, QV_ERROR *err) {
    Call c(*this, QvdpuCall::tio_putoutstr, err, "text=" + Quoted(text));
    // A null text is logged as null and puts out nothing, without an error.
    if (c.go() && text)
        c.engine.PutLine(text);
    return 0;
}
