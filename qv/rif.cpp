/*
 * Builds the names of the shared objects that both sides of a link must agree on, and moves the
 * bytes of an exchange through a memory block or a serial port. The block link keeps separate
 * write and read offsets, which advance only after a successful copy and return to 0 on a reset,
 * so a request and its answer occupy the same bytes. Errors are sticky: once the caller's error
 * word is non-zero, later transfers do nothing, so a sequence of calls can be checked once at its
 * end.
 */
#include "qv/rif.h"

#include <cstring>

#include "qv/profile.h"
#include "qv/profile_platform.h"
#include "qv/rpc.h"
#include "qv/sport.h"

std::string GetPrivateIniString(const char *section, const char *key, const char *def,
                                const char *file) {
    std::string value;
    // The default replaces only a failed lookup; a key found with a blank value yields an empty
    // string.
    if (!profile_platform::ReadString(LocateIniFile(file), section, key, &value))
        value = def ? def : "";
    // The cut comes before the trimming, so leading blanks use up part of the 79 characters.
    if (value.size() > 79)
        value.resize(79);
    size_t b = value.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = value.find_first_of(" \t", b);
    return value.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::string ShMemPrefix() {
    return GetPrivateIniString("communications", "ShMemName", "QvShMem_", kIniFileName);
}

std::string RpcPortName(uint32_t i) {
    struct Range {
        uint32_t first, last;
        const char *stem;
    };
    // Numbering restarts at 1 in each range: index 12 gives "loc2" and 31 gives "net1".
    static const Range kRanges[] = {{1, 10, "com"}, {11, 20, "loc"}, {21, 30, "alt"}, {31, 50, "net"}};
    for (const Range &r : kRanges)
        if (i >= r.first && i <= r.last)
            return r.stem + std::to_string(i - r.first + 1);
    return "????";
}

std::string ServeLogName() { return ShMemPrefix() + "ServeLog"; }
std::string PortBlockName(uint32_t i) { return ShMemPrefix() + RpcPortName(i); }
std::string ServerMutexName() { return ShMemPrefix() + "SrvMutex"; }
std::string ClientMutexName(uint32_t i) { return ShMemPrefix() + "CliMutex_" + RpcPortName(i); }

RPClink::~RPClink() = default;

namespace {

// Steps shared by both directions; true when `length` bytes may be copied at `offset`.
bool CheckBlockAccess(uint32_t offset, uint32_t length, uint32_t size,
                      QV_ERROR *err) {
    // 64-bit sum: a huge length must not wrap round the bound.
    if (static_cast<uint64_t>(offset) + length > size) {
        *err = QVE_INTERNAL;
        return false;
    }
    return true;
}

}  // namespace

void RPClinkBlock::SetPortIndex(uint32_t index) {
    portIndex = index;
    Reset();
}

uint32_t RPClinkBlock::Room() {
    uint32_t size = 0;
    Block(&size);
    return size;
}

uint8_t *RPClinkBlock::Reach(uint32_t offset, uint32_t length, QV_ERROR *err) {
    if (*err)
        return nullptr;
    // Tested before Block is called, so a closed link reports QVE_NO_SERVER without asking for a
    // block.
    if (!IsOpen()) {
        *err = QVE_NO_SERVER;
        return nullptr;
    }
    uint32_t size = 0;
    uint8_t *block = Block(&size);
    if (!CheckBlockAccess(offset, length, size, err))
        return nullptr;
    return block + offset;
}

void RPClinkBlock::Write(const void *source, uint32_t length, QV_ERROR *err) {
    QV_ERROR own = 0;
    uint8_t *at = Reach(writeOffset, length, err ? err : &own);
    if (!at)
        return;
    // memcpy needs valid pointers even for zero bytes, so an empty write may pass a null source.
    if (length)
        std::memcpy(at, source, length);
    writeOffset += length;
}

void RPClinkBlock::Read(void *destination, uint32_t length, QV_ERROR *err) {
    QV_ERROR own = 0;
    // The bound is the block's size, not the number of bytes written before.
    const uint8_t *at = Reach(readOffset, length, err ? err : &own);
    if (!at)
        return;
    if (length)
        std::memcpy(destination, at, length);
    readOffset += length;
}

RPClinkCom::~RPClinkCom() {
    delete port;
    port = nullptr;
}

void RPClinkCom::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
    if (port)
        port->SetTimeouts(readMs, writeMs);
}

void RPClinkCom::Write(const void *source, uint32_t length, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    // Without a port the error word stays unchanged, unlike the block link, which sets
    // QVE_NO_SERVER.
    if (*err || !port)
        return;
    RpcTrace(" Wr" + std::to_string(length));
    uint32_t n = port->Write(source, length);
    if (n < length) {
        RpcTrace(" WrShort" + std::to_string(length) + "/" + std::to_string(n));
        if (!*err)
            *err = QVE_COMM_FAILURE;
    }
}

void RPClinkCom::Read(void *destination, uint32_t length, QV_ERROR *err) {
    QV_ERROR own = 0;
    if (!err)
        err = &own;
    if (*err || !port)
        return;
    RpcTrace(" Rd" + std::to_string(length));
    uint32_t n = port->Read(destination, length);
    // Getting 3 of 8 bytes traces " RdShort8/3" and fails the exchange.
    if (n < length) {
        RpcTrace(" RdShort" + std::to_string(length) + "/" + std::to_string(n));
        if (!*err)
            *err = QVE_COMM_FAILURE;
    }
}
