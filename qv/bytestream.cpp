/*
 * Holds the parts of the byte writer and reader that are not inline, and the text fields built on
 * them. The writer fills room at the end of its buffer and counts the bytes really written in
 * size_, so the buffer is usually longer than the data. The reader checks the bytes left before it
 * moves, and throws a StreamError with the offset when they run out. ReadStringBounded reports
 * failure by its result instead.
 */
#include "qv/bytestream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

StreamError::StreamError(int32_t code, const std::string &what, size_t off)
    : Qverror(code, what + " at offset " + std::to_string(off)), offset(off) {}

void ByteWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    uint8_t *at = Room(8);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void ByteWriter::Bytes(const void *data, size_t n) {
    if (n)
        std::memcpy(Room(n), data, n);
}

void ByteWriter::Zeros(size_t n) {
    if (n)
        std::memset(Room(n), 0, n);
}

void ByteWriter::PatchU16(size_t offset, uint16_t v) {
    // Two tests, because size_ - offset would wrap round for an offset past the end. The limit is
    // size_, so spare room cannot be patched.
    if (offset > size_ || size_ - offset < 2)
        throw std::out_of_range("ByteWriter::PatchU16");
    buf_[offset] = static_cast<uint8_t>(v);
    buf_[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void ByteWriter::PatchU32(size_t offset, uint32_t v) {
    if (offset > size_ || size_ - offset < 4)
        throw std::out_of_range("ByteWriter::PatchU32");
    for (int i = 0; i < 4; ++i)
        buf_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> ByteWriter::take() {
    // Cuts off the spare room, so the caller gets exactly the bytes written. The writer is then
    // reset and can be used again.
    buf_.resize(size_);
    std::vector<uint8_t> out = std::move(buf_);
    buf_.clear();
    size_ = 0;
    return out;
}

void ByteWriter::Expand(size_t n) {
    // The capacity doubles; the room is filled in steps, so pages are touched as they are written.
    constexpr size_t kStep = 64 * 1024;
    // An empty writer asked for 1 byte gets 256; one holding 1000 bytes grows by 1000; past 64 KB
    // it grows by 64 KB at a time, unless n is larger.
    size_t room = std::max(n, std::min(kStep, std::max(size_, static_cast<size_t>(256))));
    if (buf_.capacity() - size_ < room)
        buf_.reserve(std::max(size_ + room, 2 * buf_.capacity()));
    buf_.resize(size_ + room);
}

void ByteReader::ThrowEnd(const char *what) const {
    throw StreamError(QVE_FILE_READ, std::string("end of data reading ") + what, pos_);
}

double ByteReader::F64(const char *what) {
    Need(8, what);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(p_[pos_ + i]) << (8 * i);
    pos_ += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void ByteReader::Bytes(void *out, size_t n, const char *what) {
    Need(n, what);
    if (n)
        std::memcpy(out, p_ + pos_, n);
    pos_ += n;
}

const uint8_t *ByteReader::Take(size_t n, const char *what) {
    Need(n, what);
    const uint8_t *at = p_ + pos_;
    pos_ += n;
    return at;
}

void ByteReader::Seek(size_t pos, const char *what) {
    // A position equal to the size is allowed and leaves the reader at its end.
    if (pos > n_)
        throw StreamError(QVE_FILE_READ, std::string("seek past the end for ") + what, pos);
    pos_ = pos;
}

void WriteString(ByteWriter &out, const std::string &text) {
    if (text.size() > kMaxTextField)
        throw Qverror(QVE_FILE_WRITE, "text of " + std::to_string(text.size()) + " bytes is longer than " +
                                          std::to_string(kMaxTextField));
    out.U16(static_cast<uint16_t>(text.size()));
    out.Bytes(text.data(), text.size());
}

void ReadString(ByteReader &in, std::string *text, const char *what) {
    // Kept so that the error points at the length field and not past it.
    size_t at = in.pos();
    int16_t len = in.I16(what);
    if (len < 0)
        throw StreamError(QVE_FILE_CORRUPT, std::string("negative length of ") + what, at);
    const uint8_t *p = in.Take(static_cast<size_t>(len), what);
    text->assign(reinterpret_cast<const char *>(p), static_cast<size_t>(len));
}

std::string ReadString(ByteReader &in, const char *what) {
    std::string s;
    ReadString(in, &s, what);
    return s;
}

bool ReadStringBounded(ByteReader &in, char *buffer, size_t size) {
    if (size > 0)
        buffer[0] = '\0';
    if (in.remaining() < 2) {
        in.Skip(in.remaining(), "text field");
        return false;
    }
    int16_t len = in.I16("text field length");
    // The reader is left just behind the length here, as a negative length does not tell where the
    // field ends.
    if (len < 0)
        return false;
    // With a length of 10, 6 bytes left and a buffer of 4, all 6 are taken, 3 are kept and the
    // result is false. Taking more than is kept puts the reader at the next field after a cut
    // text.
    size_t there = std::min(static_cast<size_t>(len), in.remaining());
    size_t kept = size > 0 ? std::min(there, size - 1) : 0;
    const uint8_t *p = in.Take(there, "text field");
    if (size > 0) {
        std::memcpy(buffer, p, kept);
        buffer[kept] = '\0';
    }
    return kept == static_cast<size_t>(len);
}
