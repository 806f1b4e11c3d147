// Little-endian byte streams with explicit widths: every file and wire layout is written and
// read through them, so a 64-bit build produces the same bytes as the 32-bit layouts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qv/qverror.h"

// A read past the end or a field that cannot be right. `code` is 629 (file read failure) for
// missing bytes and 628 (file data corrupt) for a bad value; the text says what was read where.
class StreamError : public Qverror {
public:
    StreamError(int32_t code, const std::string &what, size_t offset);
    size_t offset;
};

// The longest text a text field holds: readers take its 16-bit length as signed.
constexpr size_t kMaxTextField = 32767;

class ByteWriter {
public:
    void U8(uint8_t v) { *Room(1) = v; }
    // The fixed-width writes are inline: a view's save is mostly these.
    void U16(uint16_t v) {
        uint8_t *at = Room(2);
        at[0] = static_cast<uint8_t>(v);
        at[1] = static_cast<uint8_t>(v >> 8);
    }
    void U32(uint32_t v) {
        uint8_t *at = Room(4);
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F64(double v);
    void Bytes(const void *data, size_t n);
    void Zeros(size_t n);
    // Overwrites bytes already written (for counts and lengths known only at the end).
    void PatchU16(size_t offset, uint16_t v);
    void PatchU32(size_t offset, uint32_t v);

    size_t size() const { return size_; }
    const std::vector<uint8_t> &data() const {
        buf_.resize(size_);  // drops the spare room; keeps the allocation
        return buf_;
    }
    std::vector<uint8_t> take();
    // Empty again, keeping the room for the next bytes.
    void Clear() { size_ = 0; }

private:
    // The next n bytes, to be filled.
    uint8_t *Room(size_t n) {
        if (buf_.size() - size_ < n)
            Expand(n);
        uint8_t *at = buf_.data() + size_;
        size_ += n;
        return at;
    }
    void Expand(size_t n);

    // The bytes written, then spare room: growing a vector one field at a time costs more than
    // the writing.
    mutable std::vector<uint8_t> buf_;
    size_t size_ = 0;
};

class ByteReader {
public:
    ByteReader(const void *data, size_t size) : p_(static_cast<const uint8_t *>(data)), n_(size) {}
    explicit ByteReader(const std::vector<uint8_t> &v) : ByteReader(v.data(), v.size()) {}

    // Each read names what it reads, for the error when the bytes are not there.
    // The fixed-width reads are inline: a view's load is mostly these.
    uint8_t U8(const char *what) {
        Need(1, what);
        return p_[pos_++];
    }
    uint16_t U16(const char *what) {
        Need(2, what);
        uint16_t v = static_cast<uint16_t>(p_[pos_] | p_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t U32(const char *what) {
        Need(4, what);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(p_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    int16_t I16(const char *what) { return static_cast<int16_t>(U16(what)); }
    int32_t I32(const char *what) { return static_cast<int32_t>(U32(what)); }
    double F64(const char *what);
    void Bytes(void *out, size_t n, const char *what);
    const uint8_t *Take(size_t n, const char *what);  // a view of the next n bytes
    void Skip(size_t n, const char *what) { Take(n, what); }

    size_t pos() const { return pos_; }
    size_t size() const { return n_; }
    size_t remaining() const { return n_ - pos_; }
    bool AtEnd() const { return pos_ == n_; }
    void Seek(size_t pos, const char *what);

private:
    void Need(size_t n, const char *what) const {
        if (n > n_ - pos_)
            ThrowEnd(what);
    }
    [[noreturn]] void ThrowEnd(const char *what) const;

    const uint8_t *p_;
    size_t n_;
    size_t pos_ = 0;
};

// The text field: a 16-bit little-endian length, then the bytes, no terminator.
// Writing a text longer than kMaxTextField throws a Qverror (626) instead of writing a length
// that readers would take wrongly.
void WriteString(ByteWriter &out, const std::string &text);
void ReadString(ByteReader &in, std::string *text, const char *what = "text field");
std::string ReadString(ByteReader &in, const char *what = "text field");
// A text field into a caller's buffer of `size` bytes: at most size - 1 bytes are kept and
// terminated, the rest of the field is read and dropped. False (the stream's failure) when
// the text was cut, its length is negative, or the bytes end first (what came is kept and
// the reader stands at the end); nothing is thrown.
bool ReadStringBounded(ByteReader &in, char *buffer, size_t size);
