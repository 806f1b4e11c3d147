/*
 * Packs tagged texts into a zero-filled buffer of fixed size and moves the record's head through a
 * byte stream. Walk is the one place that steps over entries: BytesUsed runs it to the end, Add
 * writes where it stops, and Get stops it at a tag. A received record arrives in two independent
 * parts, the count through ReadHead and the bytes through SetEntries, so Walk stops at whichever
 * ends first: the count, the capacity or the last whole entry.
 */
#include "qv/qvdpuinfo.h"

#include <cstring>

#include "qv/bytestream.h"

void QvdpuStatus::SetFlag(int n, bool on) {
    if (n < 0 || n >= kFlags)
        return;
    // Flag 10, for example, is bit 2 of byte 1, mask 0x04.
    uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
    bytes[n / 8] = on ? (bytes[n / 8] | bit) : (bytes[n / 8] & ~bit);
}

void QvdpuStatus::Write(ByteWriter &out) const { out.Bytes(bytes, 3); }

QvdpuStatus QvdpuStatus::Read(ByteReader &in) {
    QvdpuStatus s;
    in.Bytes(s.bytes, 3, "engine status");
    return s;
}

// Capacity 0 leaves the buffer null, and the methods that touch entries then return early.
QvdpuInfo::QvdpuInfo(uint32_t capacity)
    : buffer_(capacity ? new uint8_t[capacity]() : nullptr), capacity_(capacity) {}

QvdpuInfo::~QvdpuInfo() = default;

template <typename Visit>
uint32_t QvdpuInfo::Walk(Visit visit) const {
    uint32_t at = 0;
    if (!buffer_)
        return 0;
    for (uint32_t i = 0; i < count && at < capacity_; ++i) {
        const uint8_t *text = buffer_.get() + at + 1;
        size_t room = capacity_ - at - 1;
        const void *nul = room ? std::memchr(text, 0, room) : nullptr;
        if (!nul)
            break;  // an entry without its terminator: the rest is not trusted
        uint32_t len = static_cast<uint32_t>(static_cast<const uint8_t *>(nul) - text);
        if (visit(buffer_[at], text, len))
            return at;
        // The terminator was found inside the buffer, so this never passes capacity_ and the
        // subtraction above cannot wrap. An entry "ab" at 0 has len 2, and the next one starts at
        // 4.
        at += len + 2;
    }
    return at;
}

uint32_t QvdpuInfo::BytesUsed() const {
    return Walk([](uint8_t, const uint8_t *, uint32_t) { return false; });
}

uint32_t QvdpuInfo::Add(uint8_t tag, const std::string &text) {
    if (!buffer_)
        return 0;
    // The text ends at its first zero byte, as its terminator in the entry does.
    size_t length = std::strlen(text.c_str());
    uint32_t used = BytesUsed();
    size_t room = capacity_ - used;
    // The 2 is the tag and the terminator. With 4 bytes left "ab" just fits, while "abc" needs 5
    // and leaves the buffer and count untouched.
    if (length + 2 > room)
        return 0;
    buffer_[used] = tag;
    std::memcpy(buffer_.get() + used + 1, text.data(), length);
    buffer_[used + 1 + length] = 0;
    ++count;
    return used + static_cast<uint32_t>(length) + 2;
}

std::string QvdpuInfo::Get(uint8_t tag, bool *found) const {
    std::string result;
    bool hit = false;
    Walk([&](uint8_t t, const uint8_t *text, uint32_t len) {
        if (t != tag)
            return false;
        result.assign(reinterpret_cast<const char *>(text), len);
        hit = true;
        // Ending the walk here makes the first match win; an empty text still counts as found.
        return true;
    });
    if (found)
        *found = hit;
    return result;
}

void QvdpuInfoHead::Write(ByteWriter &out) const {
    status.Write(out);
    out.U32(error);
    out.U32(errorId);
    // Only the presence of the buffer is sent, never its address.
    out.U32(buffer ? 1 : 0);
    out.U32(capacity);
    out.U32(count);
    out.U8(more);
}

uint32_t QvdpuInfoHead::Read(ByteReader &in) {
    status = QvdpuStatus::Read(in);
    error = in.U32("info error code");
    errorId = in.U32("info error id");
    uint32_t present = in.U32("info buffer");
    capacity = in.U32("info capacity");
    count = in.U32("info entry count");
    more = in.U8("info flags");
    return present;
}

void QvdpuInfo::WriteHead(ByteWriter &out) const {
    QvdpuInfoHead h;
    h.status = status;
    h.error = error;
    h.errorId = errorId;
    h.buffer = buffer_.get();
    h.capacity = capacity_;
    h.count = count;
    h.more = more;
    h.Write(out);
}

bool QvdpuInfo::ReadHead(ByteReader &in) {
    // Read whole before any field changes: a short head leaves the record as it was.
    QvdpuInfoHead h;
    uint32_t present = h.Read(in);
    status = h.status;
    error = h.error;
    errorId = h.errorId;
    count = h.count;
    more = h.more;
    return present != 0;
}

void QvdpuInfo::SetEntries(const uint8_t *data, size_t size) {
    if (!buffer_)
        return;
    // Bytes past n keep their old content, and count is not touched.
    size_t n = size < capacity_ ? size : capacity_;
    if (n)
        std::memcpy(buffer_.get(), data, n);
}
