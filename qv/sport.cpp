/*
 * Turns serial failures into readable messages and supplies helpers for opening a port and for
 * waiting. The init and transfer errors look up the port's display name, let a static Compose
 * build the text, and hand it down to Qverror, so the wording is fixed when the error is made.
 */
#include "qv/sport.h"

#include <chrono>
#include <thread>

#include "qv/profile.h"

QvsPort::~QvsPort() = default;

void QvsPort::Idle() {
    // A hook takes the place of the yield, so a waiting loop then spins as fast as the hook
    // returns.
    if (idleHook)
        idleHook();
    else
        std::this_thread::yield();
}

std::string CommDisplayName(const std::string &port) {
    char buf[25];
    std::string key = port + "Name";
    ReadSharedIniString("communications", key.c_str(), port.c_str(), buf, sizeof buf);
    return buf;
}

QvcommError::QvcommError(const std::string &port, int32_t code)
    : Qverror(code, GetErrorText(code) + " on " + CommDisplayName(port), 0) {}

namespace {

const char *OpenErrorText(long value) {
    switch (value) {
    case -1: return "port is invalid or unsupported";
    case -2: return "port already open";
    case -3: return "port not open";
    case -4: return "out of memory";
    case -5: return "default parameters are in error";
    case -10: return "port in use by another application";
    case -11: return "byte size is invalid";
    case -12: return "baud rate unsupported";
    default: return nullptr;
    }
}

const char *const kStageNames[] = {"SetCommState()", "GetCommState()", "BuildCommDCB()", "OpenComm()"};

}  // namespace

// Each part is added only when its number is known: display "COM2", stage 3 and value -2 end in
// "on COM2 - port already open during OpenComm()", while a value outside the table leaves out the
// reason.
std::string QvcommInitError::Compose(const std::string &display, int stage, long errorValue) {
    std::string s = GetErrorText(QVE_COMM_INIT) + " on " + display;
    if (const char *d = OpenErrorText(errorValue))
        s += std::string(" - ") + d;
    if (stage >= 0 && stage <= 3)
        s += std::string(" during ") + kStageNames[stage];
    return s;
}

QvcommInitError::QvcommInitError(const std::string &port, int stage, long errorValue)
    : QvcommError(QVE_COMM_INIT, Compose(CommDisplayName(port), stage, errorValue)) {}

std::string QvcommTxRxError::Compose(const std::string &display, int direction, uint32_t bits) {
    static const struct {
        uint32_t bit;
        const char *name;
    } kLineErrors[] = {
        {0x10, "BREAK condition detected"}, {0x08, "Framing error "},
        {0x02, "Receiver overrun"},         {0x01, "Receive queue overflow"},
        {0x04, "Parity error"},             {0x100, "Transmission queue overflow"},
    };
    std::string s = GetErrorText(QVE_COMM_REPORTED) + " on " + display;
    std::string names;
    // Names follow the table's order, not the order of the bits, and bits without an entry add
    // nothing. For 0x03 the overrun comes first, then the receive queue overflow, with the
    // separator only between them.
    for (const auto &e : kLineErrors) {
        if (!(bits & e.bit))
            continue;
        if (!names.empty())
            names += ",\n\x02   ";
        names += e.name;
    }
    if (!names.empty())
        s += " - " + names;
    if (direction == 1)
        s += "\n\x02Reading from";
    else if (direction == 2)
        s += "\n\x02Writing to";
    return s;
}

QvcommTxRxError::QvcommTxRxError(const std::string &port, int direction, uint32_t bits)
    : QvcommError(QVE_COMM_REPORTED, Compose(CommDisplayName(port), direction, bits)) {}

int LookupBaudRate(int rate) {
    // Keyed by rate / 10. 57600 and 115200 open at their own speed: a port set to one rate and
    // opened at a neighbouring one cannot talk to its peer.
    static const struct {
        int key, baud;
    } kRates[] = {
        {11, 110},     {30, 300},     {60, 600},       {120, 1200},     {240, 2400},
        {480, 4800},   {960, 9600},   {1440, 14400},   {1920, 19200},   {3840, 38400},
        {5600, 56000}, {5760, 57600}, {11520, 115200}, {12800, 128000}, {25600, 256000},
    };
    for (const auto &r : kRates)
        if (r.key == rate / 10)
            return r.baud;
    return -1;
}

std::string BuildCommModeText(const std::string &port, const std::string &mode) {
    // Port "COM2" with mode "9600,s,8,1" gives "COM2:9600,s,8,1", the form BuildCommDCB parses.
    return port + ":" + mode;
}
