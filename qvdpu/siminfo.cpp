// Information and status, diagnostics tests, presets and terminal sessions of one engine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "qv/qvfs.h"
#include "qvdpu/simengine.h"
#include "qvdpu/simoptions.h"

namespace {

// Answers a console's questions about one engine and carries out its tests, preset files and
// terminal traffic. Status packs the lock, busy and test state into bits, and InfoGet puts them in
// a record's head before adding entries. RunTest needs a begin (1) before a run (4), and its
// outcome stays in the engine error until it is read. Devctl saves or loads a preset at once and,
// on success, opens a busy period. Messages go through PutLine and PutRaw into a bounded queue per
// session, which ReadText drains.
const char *const kTestNames[8] = {
    "Host Interface", "DSP Memory",   "Cell Processors", "InterCellNet",
    "Audio Buffers",  "BoB Links",    "DeskUnit Links",  "Clock Sync",
};

// Writes information entries (tag, text, NUL) into a record's buffer within its capacity.
class EntryWriter {
public:
    // Clearing the whole buffer first means no bytes of an earlier answer remain behind the last
    // entry. A null head or buffer is accepted, and Add then does nothing.
    explicit EntryWriter(QvdpuInfoHead *head) : head_(head) {
        if (head_ && head_->buffer)
            std::memset(head_->buffer, 0, head_->capacity);
    }
    void Add(uint8_t tag, const std::string &text) {
        // An entry takes its text plus two bytes, for tag and NUL. As used_ never exceeds the
        // capacity, the subtraction cannot wrap. With capacity 10 and 6 used, a two-character text
        // just fits and a three-character one is dropped whole, while a shorter one after it may
        // still go in.
        if (!head_ || !head_->buffer || text.size() + 2 > head_->capacity - used_)
            return;
        uint8_t *p = head_->buffer + used_;
        p[0] = tag;
        std::memcpy(p + 1, text.data(), text.size());
        p[1 + text.size()] = 0;
        used_ += static_cast<uint32_t>(text.size()) + 2;
        ++head_->count;
    }

private:
    QvdpuInfoHead *head_;
    uint32_t used_ = 0;
};

constexpr uint32_t kPresetFileLimit = 1 << 20;
const char kPresetHeader[] = "QVDPU-PRESET 1";
const char kScheduleHeader[] = "QVDPU-SCHEDULE 1";

}  // namespace

// ---- status and information

QvdpuStatus SimEngine::Status() const {
    // Example: a compile running while another console holds the lock gives 0x01 | 0x02 | 0x10 =
    // 0x13 in the second byte. Lock state 2 sets both lock bits, so a reader testing only 0x01
    // still sees the engine as locked.
    QvdpuStatus s{};
    // The processor's on-line bit (0x80) is the server's, added by QvdpuSim.
    s[0] = static_cast<uint8_t>((configured_ ? 0x04 : 0) | (hardwareFailed_ ? 0x20 : 0));
    s[1] = static_cast<uint8_t>((lock_ ? 0x01 : 0) | (lock_ == 2 ? 0x02 : 0) |
                                (busy_ != SimBusy::None ? 0x10 : 0) | (testRunning_ ? 0x40 : 0));
    s[2] = busy_ == SimBusy::PresetSave || busy_ == SimBusy::PresetLoad ? 0x01 : 0;
    return s;
}

// Resets the entry count, so it must run before an EntryWriter adds to the same head; otherwise
// the entries already counted would be lost.
void SimEngine::FillHead(QvdpuInfoHead *head) const {
    head->status = Status();
    head->error = engineError_;
    head->errorId = engineErrorId_;
    head->count = 0;
    head->more = busy_ != SimBusy::None || testRunning_ ? 1 : 0;
}

void SimEngine::InfoGet(uint32_t what, QvdpuInfoHead *head, QV_ERROR &err) {
    // Asking for the lock while it is held elsewhere is no error: the state stays 2, and the
    // caller learns of it from the status bits in the head.
    if (what == 0x100 && lock_ != 2)
        lock_ = 1;
    else if (what == 0x200)
        lock_ = 0;  // also breaks a lock held elsewhere
    else if (what != 0 && what != 1 && what != 2 && what != 4 && what != 8 && what != 0x100) {
        err = QVE_BAD_FLAGS;
        return;
    }
    // The lock change above has already taken effect, so a caller may take or release the lock
    // without passing a record.
    if (!head)
        return;
    FillHead(head);
    EntryWriter entries(head);
    switch (what) {
    case 1:
        for (uint32_t i = 0; i < kProgressLines; ++i)
            if (!progress_[i].empty())
                entries.Add(static_cast<uint8_t>(i), progress_[i]);
        // A test result is reported once, so the next compile does not see it as its error.
        if (testResultUnread_ && !testRunning_) {
            // The head was filled before this point, so this reader still gets the test's error;
            // only later calls see it cleared.
            testResultUnread_ = false;
            engineError_ = 0;
        }
        break;
    case 2:
        if (configured_)
            entries.Add(0, program_);
        break;
    case 4:
        for (int n = 1; n <= 8; ++n)
            if (options_.tests[n - 1].named)
                entries.Add(static_cast<uint8_t>(n), kTestNames[n - 1]);
        break;
    case 8:
        entries.Add(0, "Simulated sound engine on " + SimPortName(port_));
        entries.Add(1, "Tests run against the simulation only");
        break;
    default:
        break;
    }
}

// ---- diagnostics

void SimEngine::RunTest(uint32_t operation, uint32_t test, QV_ERROR &err) {
    switch (operation) {
    case 1:
        // Tests may only begin on an engine without a program and with no long operation in
        // progress.
        if (configured_ || busy_ != SimBusy::None) {
            err = QVE_BAD_MODE;
            return;
        }
        testsBegun_ = true;
        PutLine("\nDiagnostics begun");
        return;
    case 4:
        if (!testsBegun_ || testRunning_) {
            err = QVE_BAD_MODE;
        } else if (test < 1 || test > 8 || !options_.tests[test - 1].named) {
            // The range check stands before the table lookup, as test - 1 would wrap for 0 and
            // index past the eight entries for 9.
            err = QVE_DGS_BAD_TEST;
        } else {
            testRunning_ = test;
            testUntil_ = now_ + options_.times.test;
            // Drops the result of the previous test if nobody has read it, so that it can't be
            // taken for the outcome of this one.
            testResultUnread_ = false;
            engineError_ = 0;
            PutLine(std::string("\nRunning test ") + std::to_string(test) + ": " +
                    kTestNames[test - 1]);
        }
        return;
    case 8:
        if (testRunning_)
            FinishTest(QVE_CANCELED);
        return;
    case 2:
        // Ending the diagnostics cancels a running test first, so its verdict line comes before
        // the closing message and testRunning_ never outlives testsBegun_.
        if (testRunning_)
            FinishTest(QVE_CANCELED);
        testsBegun_ = false;
        PutLine("\nDiagnostics ended");
        return;
    default:
        err = QVE_BAD_FLAGS;
    }
}

// Takes the number before clearing testRunning_, since InfoGet hands out the result only once no
// test is running and the message still needs the number.
void SimEngine::FinishTest(QV_ERROR result) {
    uint32_t n = testRunning_;
    testRunning_ = 0;
    engineError_ = result;
    engineErrorId_ = 0;
    testResultUnread_ = true;
    const char *verdict = result == 0 ? "passed" : result == QVE_CANCELED ? "canceled"
                                      : result == QVE_DGS_UNABLE          ? "not applicable"
                                                                          : "FAILED";
    PutLine(std::string("\nTest ") + std::to_string(n) + " " + verdict);
}

// ---- device control: presets

std::string SimEngine::PresetPath(uint32_t preset) const {
    // A dot counts as the start of an extension only after the last path separator. So
    // "shows\main.dsp" with preset 7 gives "shows\main.07p", while "v1.2\main" keeps its folder's
    // dot and gives "v1.2\main.07p".
    size_t sep = program_.find_last_of("\\/");
    size_t dot = program_.rfind('.');
    std::string base = dot != std::string::npos && (sep == std::string::npos || dot > sep)
                           ? program_.substr(0, dot)
                           : program_;
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%02up", preset % 100);
    return base + ext;
}

int32_t SimEngine::Devctl(uint32_t device, uint32_t operation, uint32_t inLength,
                          const uint8_t *in, uint32_t *returnedLength) {
    if (returnedLength)
        *returnedLength = 0;
    if (device != 2)
        return QVE_UNKNOWN_DEVICE;  // the serial link and the processor are QvdpuSim's
    if (operation == 4)
        return 0;
    if (operation != 1 && operation != 2)
        return QVE_UNKNOWN_DEVICE_COMMAND;
    if (inLength != 8 || !in)
        return QVE_DEVICE_ARGUMENT;
    // The number is read as little-endian whatever the host's byte order: 07 00 00 00 is preset 7.
    // The argument must be 8 bytes long, though only the first four are looked at.
    uint32_t preset = in[0] | in[1] << 8 | in[2] << 16 | static_cast<uint32_t>(in[3]) << 24;
    if (preset > 99)
        return QVE_DEVICE_ARGUMENT;
    if (!configured_ || busy_ != SimBusy::None)
        return QVE_BAD_MODE;
    // The file work is complete before the busy period starts, so a failure is returned directly
    // and leaves the engine idle.
    int32_t code = operation == 1 ? SavePreset(preset) : LoadPreset(preset);
    if (code == 0)
        BeginBusy(operation == 1 ? SimBusy::PresetSave : SimBusy::PresetLoad, options_.times.preset,
                  program_);
    return code;
}

namespace {

// Written beside a temporary name and moved over the old one, so a failed save leaves the old
// file whole.
int32_t WriteWorkFile(const std::string &path, const std::string &text) {
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return simerr::kPresetOpen;
        out << text;
        // Flushing forces buffered text out now, so that a full disk shows in the check below and
        // not unnoticed in the destructor. The enclosing block closes the file before it is moved.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return simerr::kPresetBadWrite;
        }
    }
    if (!MoveFileReplacing(temp, path)) {
        std::remove(temp.c_str());
        return simerr::kPresetBadWrite;
    }
    return 0;
}

}  // namespace

// The preset file holds one line per parameter: hex id, value, text. Beside it goes the
// preset's schedule file (extension ending in "s"), which the simulation keeps empty.
int32_t SimEngine::SavePreset(uint32_t preset) {
    std::ostringstream text;
    text << kPresetHeader << "\n";
    for (const auto &entry : params_) {
        // Meters and LEDs are left out because their values are signals, not settings. Masking off
        // the low byte gives the owning algorithm's id: 0x00010203 belongs to 0x00010200.
        // Parameters of templates and the engine's own system ids are not saved unless that id is
        // a created instance.
        if (entry.second.signal != SimParam::Plain || !instances_.count(entry.first & ~0xFFu))
            continue;
        char line[48];
        std::snprintf(line, sizeof line, "%08x %d ", static_cast<unsigned>(entry.first),
                      entry.second.value);
        text << line << entry.second.text << "\n";
    }
    std::string path = PresetPath(preset);
    if (int32_t code = WriteWorkFile(path, text.str()))
        return code;
    // Only the last letter changes, from "p" to "s": "main.07p" becomes "main.07s".
    path.back() = 's';
    return WriteWorkFile(path, std::string(kScheduleHeader) + "\n");
}

int32_t SimEngine::LoadPreset(uint32_t preset) {
    std::ifstream in(PresetPath(preset), std::ios::binary);
    if (!in)
        return simerr::kPresetNotFound;
    // One byte more than the limit is asked for, so a file that is too large can be told from one
    // of exactly the limit. A shorter file ends the read with eof and fail set but not bad, and
    // gcount gives its true length.
    std::string data(kPresetFileLimit + 1, '\0');
    in.read(&data[0], static_cast<std::streamsize>(data.size()));
    if (in.bad())
        return simerr::kPresetBadRead;
    data.resize(static_cast<size_t>(in.gcount()));
    if (data.size() > kPresetFileLimit)
        return simerr::kPresetCorrupt;

    // Read every line first: a damaged file changes no value.
    struct Entry {
        uint32_t id;
        int16_t value;
        std::string text;
    };
    std::vector<Entry> entries;
    std::istringstream lines(data);
    std::string line;
    if (!std::getline(lines, line) || line != kPresetHeader)
        return simerr::kPresetCorrupt;
    while (std::getline(lines, line)) {
        unsigned id;
        int value, used = 0;
        // %n isn't counted in sscanf's result, so 2 means both numbers were read, and used stays 0
        // if the scan stopped before it. The value is range-checked as an int before it is
        // narrowed to 16 bits. The text must leave room for its NUL within kValueTextSize.
        // "00010203 -5 Off" gives value -5, used 12 and the text "Off".
        if (std::sscanf(line.c_str(), "%8x %d %n", &id, &value, &used) != 2 || used == 0 ||
            value < -32768 || value > 32767 || line.size() - used > kValueTextSize - 1)
            return simerr::kPresetCorrupt;
        entries.push_back({id, static_cast<int16_t>(value), line.substr(used)});
    }
    for (const Entry &e : entries) {
        // find, unlike Param, creates nothing, so a file can't add parameters to the program.
        auto it = params_.find(e.id);
        // Parameters of algorithms this program no longer has are passed over.
        if (it != params_.end() && it->second.signal == SimParam::Plain &&
            instances_.count(e.id & ~0xFFu))
            Store(e.id, it->second, e.value, e.text);
    }
    return 0;
}

// ---- terminal sessions

namespace {
// Drops the oldest bytes once the limit is passed: 65530 queued bytes plus 10 new ones lose the
// first 4.
void Append(std::string &queue, const std::string &text) {
    queue += text;
    if (queue.size() > kSessionQueueLimit)
        queue.erase(0, queue.size() - kSessionQueueLimit);
}
}  // namespace

uint32_t SimEngine::Logon(QV_ERROR &) {
    // A console that was ended or whose link was retried never logs off its old session;
    // the oldest one makes room, so a log-on is never refused.
    while (sessions_.size() >= kMaxSessions && !logonOrder_.empty()) {
        sessions_.erase(logonOrder_.front());
        typing_.erase(logonOrder_.front());
        logonOrder_.pop_front();
    }
    // Handle 0 is never given out, and after the counter wraps, handles still in use are skipped.
    while (nextSession_ == 0 || sessions_.count(nextSession_))
        ++nextSession_;
    uint32_t handle = nextSession_++;
    logonOrder_.push_back(handle);
    std::string &q = sessions_[handle];
    // The greeting is the session's first line and, like every line, begins with its newline, so
    // it never joins what the terminal already shows; scripted kernel text comes as given, next.
    Append(q, "\nQVDPU simulated sound engine on " + SimPortName(port_));
    if (!options_.kernelText.empty())
        Append(q, "\n" + options_.kernelText);
    return handle;
}

void SimEngine::Logoff(uint32_t handle) {
    typing_.erase(handle);
    // sessions_ and logonOrder_ hold the same handles. Searching only after a successful erase
    // means find always succeeds, as erasing end() from the deque would be undefined. An unknown
    // handle is ignored.
    if (sessions_.erase(handle))
        logonOrder_.erase(std::find(logonOrder_.begin(), logonOrder_.end(), handle));
}

uint32_t SimEngine::ReadText(uint32_t handle, uint8_t *buffer, uint32_t capacity) {
    auto it = sessions_.find(handle);
    if (it == sessions_.end() || !buffer)
        return 0;
    std::string &q = it->second;
    // Text beyond the capacity stays queued for the next call. The copied bytes get no NUL, so the
    // caller must go by the returned length.
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(capacity, q.size()));
    std::memcpy(buffer, q.data(), n);
    q.erase(0, n);
    return n;
}

void SimEngine::PutChar(uint32_t handle, uint8_t c) {
    auto it = sessions_.find(handle);
    if (it == sessions_.end())
        return;
    if (c == '\r' || c == '\n') {
        typing_.erase(handle);
        return;
    }
    // insert reports true only for the first character of a line, which is when the newline is
    // added. Typing "ab" on a fresh line queues "\nab".
    if (typing_.insert(handle).second)
        Append(it->second, "\n");
    Append(it->second, std::string(1, static_cast<char>(c)));
}

void SimEngine::PutLine(const std::string &text) {
    std::string t;
    // A CR before an LF is dropped and a lone CR becomes an LF, so "a\r\nb\rc" turns into
    // "a\nb\nc".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            t += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            t += '\n';
    }
    PutRaw(t);
}

void SimEngine::PutRaw(const std::string &text) {
    // The new text now follows any half-typed line, so the next typed character must start a line
    // of its own, in every session.
    typing_.clear();
    for (auto &entry : sessions_)
        Append(entry.second, text);
}
