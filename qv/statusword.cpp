/*
 * Reads and changes the bit fields packed in a 32-bit status word and writes words and records as
 * text. Each accessor first gets the shift and mask of its field, then works on a copy of the
 * word, so the caller has to store what comes back.
 */
#include "qv/statusword.h"

#include <cstdio>

#include "qv/precond.h"

namespace {

struct Field {
    int shift;
    uint32_t mask;  // after the shift
};

Field Bits(uint32_t word, int field) {
    switch (field) {
    case 0: return {0, 0xFFu};
    // The width of field 1 hangs on bit 30 of the same word: 14 bits when set, 22 when clear.
    case 1: return {8, (word & 0x40000000u) ? 0x3FFFu : 0x3FFFFFu};
    case 2: return {22, 0xFFu};
    case 3: return {24, 0x0Fu};
    case 4: return {30, 1u};
    case 5: return {31, 1u};
    }
    QvAssertionFailed("UnconditionalAssertion", "strtools", __LINE__);
}

Field Counter(uint32_t word, int field) {
    if (field < 0 || field > 2)
        QvAssertionFailed("UnconditionalAssertion", "strtools", __LINE__);
    return Bits(word, field);
}

uint32_t Put(uint32_t word, Field f, uint32_t value) {
    return (word & ~(f.mask << f.shift)) | (value & f.mask) << f.shift;
}

}  // namespace

uint32_t GetStatusField(uint32_t word, int field) {
    Field f = Bits(word, field);
    return word >> f.shift & f.mask;
}

uint32_t IncrementStatusField(uint32_t word, int field) {
    Field f = Counter(word, field);
    uint32_t v = word >> f.shift & f.mask;
    // At the mask, v + 1 would be cut to 0 by Put, so 0xFF in field 0 stays 0xFF.
    return v == f.mask ? word : Put(word, f, v + 1);
}

uint32_t DecrementStatusField(uint32_t word, int field) {
    Field f = Counter(word, field);
    uint32_t v = word >> f.shift & f.mask;
    return v == 0 ? word : Put(word, f, v - 1);
}

void WriteStatusWord(std::ostream &os, uint32_t word) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(word));
    os << buf;
}

void WriteStatusRecord(std::ostream &os, const StatusRecord &r) {
    WriteStatusWord(os, r.word);
    os << '.' << r.number;
    if (r.second != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, ".%x", static_cast<unsigned>(r.second));
        os << buf;
    }
}
