// Error codes, their texts and the exceptions that carry them.
#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <type_traits>
#include <typeinfo>

using QV_ERROR = uint32_t;

// The error code is also the id of its text in the string table.
enum : int32_t {
    QVE_NONE = 0,
    QVE_GENERIC = 1,
    QVE_TOOLS = 2,
    QVE_UNKNOWN_EXCEPTION = 3,
    QVE_INTERNAL = 4,
    QVE_UNEXPECTED_RESPONSE = 10,
    QVE_NOT_RESPONDING = 16,
    QVE_UNKNOWN_CLASS = 17,
    QVE_UNKNOWN_COMMAND = 18,
    QVE_INTERFACE_DISABLED = 19,
    QVE_OBSOLETE_CALL = 20,
    QVE_CAPACITY = 32,
    QVE_BAD_SERVER_ID = 33,
    QVE_NO_SERVER = 34,
    QVE_FILE_ACCESS = 35,
    QVE_BAD_MODE = 36,
    QVE_BAD_FLAGS = 37,
    QVE_CANCELED = 38,
    QVE_LOCK_FAILED = 39,
    QVE_BAD_CONNECTION = 40,
    QVE_MEMORY = 41,
    QVE_UNKNOWN_DEVICE = 42,
    QVE_UNKNOWN_DEVICE_COMMAND = 43,
    QVE_DEVICE_BUFFER = 44,
    QVE_DEVICE_EXCEPTION = 45,
    QVE_DEVICE_ARGUMENT = 46,
    QVE_ALREADY_RUNNING = 47,

    QVE_COMM_MIN = 64,
    QVE_COMM_FAILURE = 65,
    QVE_COMM_TIMEOUT = 66,
    QVE_COMM_REPORTED = 67,
    QVE_COMM_INIT = 68,
    QVE_COMM_BAD_BAUD = 69,
    QVE_COMM_OVERRUN = 70,
    QVE_COMM_MAX = 127,

    QVE_PRM_MIN = 128,
    QVE_PRM_MAX = 191,
    QVE_DSP_MIN = 192,
    QVE_DSP_ALLOC_MIN = 193,
    QVE_DSP_ALLOC_MAX = 207,
    QVE_DSP_MAX = 255,
    QVE_ALG_MIN = 256,
    QVE_ALG_MAX = 511,
    QVE_PST_MIN = 512,
    QVE_PST_MAX = 527,
    QVE_BOB_MIN = 528,
    QVE_BOB_MAX = 559,
    QVE_DGS_MIN = 560,
    QVE_DGS_FAILED = 561,
    QVE_DGS_UNABLE = 562,
    QVE_DGS_BAD_TEST = 563,
    QVE_DGS_MAX = 575,
    QVE_EXT_MIN = 576,
    QVE_EXT_MAX = 591,
    QVE_ZELK_MIN = 592,
    QVE_ZELK_MAX = 607,
    QVE_EPU_MIN = 608,
    QVE_EPU_MAX = 623,
    QVE_FILE_MIN = 624,
    QVE_FILE_OPEN = 625,
    QVE_FILE_WRITE = 626,
    QVE_FILE_NOT_FOUND = 627,
    QVE_FILE_CORRUPT = 628,
    QVE_FILE_READ = 629,
    QVE_FILE_MAX = 655,
};

// The text of an error code; a code without an entry gets
// "Error #0x%x (no message available)." Texts are cut at 127 characters.
std::string GetErrorText(int32_t code);

// The built-in table (the same entries as the string-table resource).
struct ErrorTextEntry {
    int32_t code;
    const char *text;
};
const ErrorTextEntry *ErrorTextTable(size_t *count);

// Base of the system's exceptions: a message text.
class Qvxmsg : public std::exception {
public:
    explicit Qvxmsg(std::string message) : text(std::move(message)) {}
    ~Qvxmsg() override;
    const char *what() const noexcept override { return text.c_str(); }

    std::string text;
};

// An error with its code. `file` and `line` name where it was thrown (QV_THROW).
class Qverror : public Qvxmsg {
public:
    explicit Qverror(int32_t code);
    Qverror(int32_t code, const std::string &detail);
    ~Qverror() override;

    int32_t code;
    const char *file = nullptr;
    int line = 0;

protected:
    // For subclasses that build their own text.
    Qverror(int32_t code, std::string text, int /*raw*/) : Qvxmsg(std::move(text)), code(code) {}
};

// Where the last QV_THROW of this thread came from, and what it threw.
struct ThrowSite {
    const char *file = nullptr;
    int line = 0;
    const char *type = nullptr;
};
void RecordThrowSite(const char *file, int line, const char *type);
const ThrowSite &CurrentThrowSite();
void ClearThrowSite();

// The name a report gives a thrown type: its class name as the source spells it ("Qverror",
// "QvfileError"), "QV_ERROR" for a bare code and "std::string" for a text. The text stays
// valid for the whole run.
const char *ThrowTypeNameOf(const std::type_info &type);
template <typename E>
const char *ThrowTypeName() {
    return ThrowTypeNameOf(typeid(E));
}

namespace qv_detail {
template <typename E>
[[noreturn]] void ThrowAt(E e, const char *file, int line) {
    if constexpr (std::is_base_of_v<Qverror, E>) {
        e.file = file;
        e.line = line;
    }
    RecordThrowSite(file, line, ThrowTypeName<E>());
    throw e;
}
}  // namespace qv_detail

// Throws an exception object (a Qverror, a bare QV_ERROR or a text) with its source location.
#define QV_THROW(e) ::qv_detail::ThrowAt((e), __FILE__, __LINE__)

// Exception reports.
std::string GetThrowLocation();
std::string GetThrowTypeName();
std::string DescribeToolsException(const std::exception &e);
std::string DescribeUnknownException();
void WriteMessageHeader(std::ostream &os);
void WriteErrorMessage(std::ostream &os, int32_t code);
void WriteQvxmsg(const Qvxmsg &e, std::ostream &os);
void WriteXmsg(const std::exception &e, std::ostream &os);
void WriteUnknownException(std::ostream &os);

// The debug flag of [QVDPU] `debug` (default on), read once; tests may set it.
bool QvDebugFlag();
void SetQvDebugFlag(bool on);
