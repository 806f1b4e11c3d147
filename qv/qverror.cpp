/*
 * Turns error codes and caught exceptions into message texts and writes them to a stream. The
 * location in a report comes from a per-thread record, not from the exception: QV_THROW fills it
 * just before throwing. A report therefore has to be made on the throwing thread, before another
 * QV_THROW there overwrites the record. A process-wide debug flag, loaded during static
 * initialization, decides whether WriteQvxmsg adds that location.
 */
#include "qv/qverror.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <ostream>
#include <typeindex>

#include "qv/edition.h"
#include "qv/profile.h"
#include "qv/qvsettings.h"
#include "qv/strtable.h"

namespace {

// The included list is expanded through the macro, one initializer per entry.
const ErrorTextEntry kErrorTexts[] = {
#define QV_ERRTEXT(code, text) {code, text},
#include "qv/errtext.inc"
#undef QV_ERRTEXT
};

thread_local ThrowSite g_site;

// -1 means not read yet; 0 and 1 are the flag itself.
int g_debug = -1;

}  // namespace

const ErrorTextEntry *ErrorTextTable(size_t *count) {
    *count = sizeof kErrorTexts / sizeof kErrorTexts[0];
    return kErrorTexts;
}

std::string GetErrorText(int32_t code) {
    char buf[128];
    if (LoadTableString(code, buf, sizeof buf) > 0)
        return buf;
    // The cast prints a negative code as its 32-bit pattern: -1 without a text gives "Error
    // #0xffffffff (no message available)."
    std::snprintf(buf, sizeof buf, "Error #0x%x (no message available).", static_cast<unsigned>(code));
    return buf;
}

Qvxmsg::~Qvxmsg() = default;

Qverror::Qverror(int32_t c) : Qvxmsg(GetErrorText(c)), code(c) {}

Qverror::Qverror(int32_t c, const std::string &detail)
    : Qvxmsg(GetErrorText(c) + ": " + detail), code(c) {}

Qverror::~Qverror() = default;

void RecordThrowSite(const char *file, int line, const char *type) {
    g_site.file = file;
    g_site.line = line;
    g_site.type = type;
}

// The fixed names come first because QV_ERROR is only an alias of uint32_t, whose demangled name
// would be the plain integer type.
const char *ThrowTypeNameOf(const std::type_info &type) {
    if (type == typeid(QV_ERROR))
        return "QV_ERROR";
    if (type == typeid(std::string))
        return "std::string";
    if (type == typeid(const char *) || type == typeid(char *))
        return "const char *";
    static std::mutex lock;
    static std::map<std::type_index, std::string> names;
    std::lock_guard<std::mutex> hold(lock);
    auto found = names.find(type);
    if (found != names.end())
        return found->second.c_str();
    int status = 0;
    char *plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw type name is used. The demangler allocates its result with
    // malloc, hence the free, which accepts null too.
    std::string name = status == 0 && plain ? plain : type.name();
    std::free(plain);
    // Map nodes do not move on insertion and no entry is erased, so the pointer stays good after
    // the lock is released and can be kept in a ThrowSite.
    return names.emplace(type, std::move(name)).first->second.c_str();
}

const ThrowSite &CurrentThrowSite() { return g_site; }

void ClearThrowSite() { g_site = ThrowSite{}; }

std::string GetThrowLocation() {
    std::string s = "File ";
    s += (g_site.file && *g_site.file) ? g_site.file : "UNKNOWN";
    s += ", Line ";
    // Lines count from 1, so a cleared record reads "File UNKNOWN, Line UNKNOWN".
    s += g_site.line > 0 ? std::to_string(g_site.line) : "UNKNOWN";
    return s;
}

std::string GetThrowTypeName() {
    return std::string("Name ") + ((g_site.type && *g_site.type) ? g_site.type : "UNKNOWN");
}

std::string DescribeToolsException(const std::exception &e) {
    return std::string("TOOLS.H++ exception: ") + e.what();
}

std::string DescribeUnknownException() { return "UNKNOWN exception: " + GetThrowTypeName(); }

bool QvDebugFlag() {
    if (g_debug < 0)
        g_debug = Read(kQvdpuDebug) ? 1 : 0;
    return g_debug != 0;
}

// A value set here also replaces the settings lookup, since QvDebugFlag reads only while the flag
// is negative.
void SetQvDebugFlag(bool on) { g_debug = on ? 1 : 0; }

namespace {

// The debug flag is read at start-up. That is the run's first settings access, so the INI
// location cache it makes gets its exit procedure here too.
const bool g_debugReadAtStartUp = [] {
    QvDebugFlag();
    std::atexit(FreeIniLocations);
    return true;
}();

}  // namespace

void WriteMessageHeader(std::ostream &os) {
    os << '\n' << '\x07' << '\x02' << "Message from " << GetProductLineName() << ": ";
}

void WriteErrorMessage(std::ostream &os, int32_t code) {
    if (code == 0)
        return;
    WriteMessageHeader(os);
    // The zero goes out as a character, so the stream receives a real zero byte after the text.
    os << GetErrorText(code) << '\0';
}

// Without the debug flag both the location and the control characters are left out; the two
// reports below always include them.
void WriteQvxmsg(const Qvxmsg &e, std::ostream &os) {
    if (QvDebugFlag())
        os << '\n' << '\x02' << e.text << " (" << GetThrowLocation() << ")." << '\x03';
    else
        os << '\n' << e.text << '.';
}

void WriteXmsg(const std::exception &e, std::ostream &os) {
    os << '\n' << '\x02' << DescribeToolsException(e) << " (" << GetThrowLocation() << ")." << '\x03';
}

void WriteUnknownException(std::ostream &os) {
    os << '\n' << '\x02' << DescribeUnknownException() << " (" << GetThrowLocation() << ")." << '\x03';
}
