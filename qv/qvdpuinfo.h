// The engine's status flags and the tagged information record of the server's info_get call.
//
// QvdpuInfo carries texts as a packed list of entries in a buffer it owns: one tag byte, the
// text, one zero byte, back to back. Its 24-byte head crosses the server link:
//   0  3 bytes  QvdpuStatus        11 u32  buffer present (non-zero) or not
//   3  u32      error code         15 u32  buffer capacity in bytes
//   7  u32      id the error names 19 u32  number of entries
//                                  23 u8   more: bit 0 while the engine is still busy
// The head is written and read field by field (QvdpuInfoHead), never copied as memory, and
// entries received from a server are taken only up to the record's own capacity.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ByteReader;
class ByteWriter;

// 18 one-bit flags in 3 bytes: bits 0-7 of byte 0, 0-7 of byte 1, 0-1 of byte 2.
struct QvdpuStatus {
    static constexpr int kFlags = 18;
    uint8_t bytes[3] = {0, 0, 0};

    uint8_t &operator[](int i) { return bytes[i]; }
    uint8_t operator[](int i) const { return bytes[i]; }
    bool operator==(const QvdpuStatus &o) const {
        return bytes[0] == o.bytes[0] && bytes[1] == o.bytes[1] && bytes[2] == o.bytes[2];
    }
    bool operator!=(const QvdpuStatus &o) const { return !(*this == o); }

    bool Flag(int n) const { return n >= 0 && n < kFlags && (bytes[n / 8] >> (n % 8) & 1); }
    void SetFlag(int n, bool on);

    bool IsConfigured() const { return bytes[0] & 0x04; }      // a configuration is compiled in
    bool HardwareFailed() const { return bytes[0] & 0x20; }
    bool IsLocked() const { return bytes[1] & 0x01; }
    // A lock request succeeded: locked, and the refusal bit clear.
    bool LockGranted() const { return (bytes[1] & 0x03) == 0x01; }
    bool IsBusy() const { return bytes[1] & 0x10; }
    bool TestRunning() const { return bytes[1] & 0x40; }

    void Write(ByteWriter &out) const;
    static QvdpuStatus Read(ByteReader &in);
};

constexpr uint32_t kInfoHeadSize = 24;

// The head as the server call passes it: the entries live in the caller's buffer.
struct QvdpuInfoHead {
    QvdpuStatus status;
    uint32_t error = 0;
    uint32_t errorId = 0;
    uint8_t *buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t count = 0;
    uint8_t more = 0;  // bit 0: the engine is still busy with the operation

    // The buffer travels as a token: non-zero when there is one.
    void Write(ByteWriter &out) const;
    // Fills every field but `buffer`; returns the token.
    uint32_t Read(ByteReader &in);
};

class QvdpuInfo {
public:
    static constexpr size_t kHeadSize = kInfoHeadSize;

    explicit QvdpuInfo(uint32_t capacity);
    ~QvdpuInfo();
    QvdpuInfo(const QvdpuInfo &) = delete;
    QvdpuInfo &operator=(const QvdpuInfo &) = delete;

    // Appends an entry; 0 when there is no room, else the bytes now used.
    uint32_t Add(uint8_t tag, const std::string &text);
    // The text of the first entry with the tag; "" and found false when there is none.
    std::string Get(uint8_t tag, bool *found = nullptr) const;
    // Bytes taken by the first `count` entries; a damaged buffer ends the walk where it breaks.
    uint32_t BytesUsed() const;

    void WriteHead(ByteWriter &out) const;
    // Takes status, error, errorId, count and more from a head; the record keeps its own buffer
    // and capacity. Returns whether the sender had a buffer.
    bool ReadHead(ByteReader &in);
    // Copies received entry bytes into the buffer, at most `capacity` of them.
    void SetEntries(const uint8_t *data, size_t size);

    const uint8_t *buffer() const { return buffer_.get(); }
    uint32_t capacity() const { return capacity_; }

    QvdpuStatus status;
    uint32_t error = 0;
    uint32_t errorId = 0;
    uint32_t count = 0;
    uint8_t more = 0;  // cleared here: the compile waits on its bit 0

private:
    // Walks the entries; calls visit(tag, text, length) for each whole one until it returns true.
    template <typename Visit>
    uint32_t Walk(Visit visit) const;

    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t capacity_ = 0;
};
