/*
 * Answers engine calls with results that a test can work out in advance. A call first writes its
 * name and arguments into the shared string last, replacing the previous call's, and then fills
 * its outputs. That order matters because several arguments are both input and output, and the
 * record must show what arrived. Pointers are mostly recorded as 1 or 0 for present or null, so a
 * test can see whether a null survived the trip. Many calls just return the error word they were
 * handed.
 */
#include "testserver/testimpl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Each number gets a leading blank, so the result can be appended straight to a name: {3, 0} gives
// " 3 0".
std::string Words(std::initializer_list<uint32_t> args) {
    std::string s;
    for (uint32_t a : args)
        s += " " + std::to_string(a);
    return s;
}

// A null buffer means no text is wanted. Otherwise the buffer must have room for kValueTextSize
// bytes; longer text is cut and still ends in NUL.
void PutText(char *buffer, const std::string &text) {
    if (buffer)
        std::snprintf(buffer, kValueTextSize, "%s", text.c_str());
}

}  // namespace

int32_t EchoEngine::devctl(uint32_t device, uint32_t operation, uint32_t inLength, const void *in,
                           uint32_t outCapacity, void *out, uint32_t *returnedLength) {
    last = "devctl" + Words({device, operation, inLength, in != nullptr, outCapacity, out != nullptr});
    // The output is the input reversed, as far as both go.
    uint32_t n = out && in ? std::min(inLength, outCapacity) : 0;
    // Reading starts at the input's last byte even when the output is shorter: input 1 2 3 4 with
    // capacity 3 gives 4 3 2.
    const uint8_t *src = static_cast<const uint8_t *>(in);
    for (uint32_t i = 0; i < n; ++i)
        static_cast<uint8_t *>(out)[i] = src[inLength - 1 - i];
    *returnedLength = n;
    // Device 2 with operation 5 returns 205, so swapped arguments would show.
    return static_cast<int32_t>(device * 100 + operation);
}

int16_t EchoEngine::prm_setvalue(uint32_t id, uint16_t value, char *valueText, QV_ERROR *err,
                                 uint32_t ignoreAB, uint32_t *extra) {
    last = "prm_setvalue" + Words({id, value, valueText != nullptr, ignoreAB});
    // An unknown id sets only the error word; the text and extra stay as the caller had them.
    if (id == kUnknownParameter) {
        *err = 145;
        return 0;
    }
    // Value 5 gives the text "s5" and returns 6, so text and number can't be mistaken for each
    // other.
    PutText(valueText, "s" + std::to_string(value));
    *extra = id ^ 0xFF;
    return static_cast<int16_t>(value + 1);
}

int16_t EchoEngine::prm_setstring(uint32_t id, char *text, QV_ERROR *err, uint32_t ignoreAB,
                                  uint32_t *extra) {
    last = "prm_setstring" + Words({id, ignoreAB}) + " " + (text ? text : "(null)");
    if (id == kUnknownParameter) {
        *err = 145;
        return 0;
    }
    // Measured before PutText overwrites the same buffer: "abc" returns 3 and becomes "<abc>".
    int16_t v = text ? static_cast<int16_t>(std::strlen(text)) : 0;
    PutText(text, "<" + std::string(text ? text : "").substr(0, 10) + ">");
    *extra = 7;
    return v;
}

int16_t EchoEngine::prm_getvalue(uint32_t id, char *valueText, QV_ERROR *err) {
    last = "prm_getvalue" + Words({id, valueText != nullptr});
    if (id == kUnknownParameter) {
        *err = 145;
        return 0;
    }
    PutText(valueText, "v" + std::to_string(id));
    // The mask keeps the result from going negative, while the text shows the whole id: 0x8001
    // returns 1 with "v32769".
    return static_cast<int16_t>(id & 0x7FFF);
}

uint32_t EchoEngine::pcg_create(uint32_t first, uint32_t *second, QV_ERROR *err) {
    // second goes in and out, so it is recorded before it is raised by one.
    last = "pcg_create" + Words({first, *second});
    *second += 1;
    return first + 1000;
}

QV_ERROR EchoEngine::pcg_destroy(uint32_t handle, QV_ERROR *err) {
    last = "pcg_destroy" + Words({handle});
    // The incoming error word is returned untouched, which shows what the caller put there.
    return *err;
}

uint32_t EchoEngine::pcg_read(uint32_t handle, uint32_t mode, void *buffer, uint32_t *size,
                              QV_ERROR *err) {
    last = "pcg_read" + Words({handle, mode, buffer != nullptr, *size});
    // Change records {u32 id, i16 value, text NUL}, as many whole ones as fit.
    static const uint8_t kRecord[] = {0x01, 0x02, 0x00, 0x80, 0xFE, 0xFF, 'a', 'b', 'c', 0};
    uint32_t used = 0, count = 0;
    // On entry size is the buffer's capacity, on return the bytes used. With 10-byte records, a
    // size of 25 gives 2 records and 20 bytes, and a size of 100 stops at 3 records and 30 bytes.
    // A null buffer gives 0 for both.
    while (buffer && used + sizeof kRecord <= *size && count < 3) {
        std::memcpy(static_cast<uint8_t *>(buffer) + used, kRecord, sizeof kRecord);
        used += sizeof kRecord;
        ++count;
    }
    *size = used;
    return count;
}

uint32_t EchoEngine::pcg_invalidate(uint32_t handle, QV_ERROR *err) {
    last = "pcg_invalidate" + Words({handle});
    return 99;
}

QV_ERROR EchoEngine::pcg_addparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                  QV_ERROR *err) {
    last = "pcg_addparms" + Words({handle, *count});
    // Must run before count is doubled, or it would read past the caller's ids. Three ids come
    // back as a count of 6.
    for (uint32_t i = 0; ids && i < *count; ++i)
        last += " " + std::to_string(ids[i]);
    *count = *count * 2;
    return *err;
}

QV_ERROR EchoEngine::pcg_parmsaddall(uint32_t handle, uint32_t second, uint32_t *count,
                                     QV_ERROR *err) {
    last = "pcg_parmsaddall" + Words({handle, second, *count});
    *count = 12;
    return *err;
}

QV_ERROR EchoEngine::pcg_removeparms(uint32_t handle, const uint32_t *ids, uint32_t *count,
                                     QV_ERROR *err) {
    last = "pcg_removeparms" + Words({handle, *count});
    // Lists the ids while count still holds the number passed in; afterwards it is 1 whatever
    // came.
    for (uint32_t i = 0; ids && i < *count; ++i)
        last += " " + std::to_string(ids[i]);
    *count = 1;
    return *err;
}

QV_ERROR EchoEngine::cc_createAlg(uint32_t first, uint32_t id, const char *text,
                                  const void *records, uint32_t count, QV_ERROR *err) {
    last = "cc_createAlg" + Words({first, id, count}) + " " + (text ? text : "(null)");
    const uint8_t *r = static_cast<const uint8_t *>(records);
    // count is in records, not bytes, so every byte of every record is listed in decimal.
    for (uint32_t i = 0; r && i < count * kConnectionRecordSize; ++i)
        last += " " + std::to_string(r[i]);
    return *err;
}

QV_ERROR EchoEngine::cc_destroyAlg(uint32_t first, uint32_t second, QV_ERROR *err) {
    last = "cc_destroyAlg" + Words({first, second});
    return *err;
}

QV_ERROR EchoEngine::cc_compile(uint32_t mode, const char *name, QV_ERROR *err) {
    // A null name is written as "(null)", which keeps it apart from an empty one.
    last = "cc_compile" + Words({mode}) + " " + (name ? name : "(null)");
    return *err;
}

QV_ERROR EchoEngine::cc_decompile(uint32_t arg, QV_ERROR *err) {
    last = "cc_decompile" + Words({arg});
    return *err;
}

QV_ERROR EchoEngine::cc_start(uint32_t arg, QV_ERROR *err) {
    last = "cc_start" + Words({arg});
    return *err;
}

QV_ERROR EchoEngine::info_get(uint32_t what, QvdpuInfoHead *info, QV_ERROR *err) {
    last = "info_get" + Words({what, info != nullptr});
    if (!info)
        return *err;
    // Added only once info is known to be there; a null info leaves the record at "info_get 3 0"
    // for what 3.
    last += Words({info->buffer != nullptr, info->capacity});
    // Only the low byte of what fits here, while error below is computed from the full value.
    info->status[0] = static_cast<uint8_t>(what);
    info->status[1] = 0x10;
    info->status[2] = 0x01;
    info->error = what + 1;
    info->errorId = 77;
    info->more = 1;
    info->count = 0;
    static const uint8_t kEntries[] = {1, 'o', 'n', 'e', 0, 2, 't', 'w', 'o', 0};
    // The two entries take 10 bytes and are copied whole or not at all: a capacity of 9 leaves
    // count at 0, with more still 1.
    if (info->buffer && info->capacity >= sizeof kEntries) {
        std::memcpy(info->buffer, kEntries, sizeof kEntries);
        info->count = 2;
    }
    return *err;
}

QvdpuStatus EchoEngine::info_getStatus(QV_ERROR *err) {
    last = "info_getStatus";
    return {0x04, 0x11, 0x02};
}

QV_ERROR EchoEngine::dgs_runTest(uint32_t operation, uint32_t test, QV_ERROR *err) {
    last = "dgs_runTest" + Words({operation, test});
    // Operation 4 accepts test 8 but fails test 9 with 563, which is both stored in the error word
    // and returned.
    if (operation == 4 && test > 8)
        *err = 563;
    return *err;
}

QV_ERROR EchoEngine::pst_save(uint32_t arg, QV_ERROR *err) {
    last = "pst_save" + Words({arg});
    return *err;
}

QV_ERROR EchoEngine::pst_load(uint32_t arg, QV_ERROR *err) {
    last = "pst_load" + Words({arg});
    return *err;
}

uint32_t EchoEngine::tio_logon(QV_ERROR *err) {
    last = "tio_logon";
    return 42;
}

QV_ERROR EchoEngine::tio_logoff(uint32_t handle, QV_ERROR *err) {
    last = "tio_logoff" + Words({handle});
    return *err;
}

uint32_t EchoEngine::tio_write(uint32_t handle, const void *buffer, uint32_t length, QV_ERROR *err) {
    // The text is built from the given length, so the buffer needs no NUL and may contain some.
    last = "tio_write" + Words({handle, length}) + " " +
           (buffer ? std::string(static_cast<const char *>(buffer), length) : "(null)");
    return length;
}

uint32_t EchoEngine::tio_read(uint32_t handle, void *buffer, uint32_t capacity, QV_ERROR *err) {
    last = "tio_read" + Words({handle, capacity});
    static const char kText[] = "hello\n";
    // The terminating NUL is not sent: a large buffer gets 6 bytes, and a capacity of 4 gets
    // "hell".
    uint32_t n = buffer ? std::min<uint32_t>(capacity, sizeof kText - 1) : 0;
    if (n)
        std::memcpy(buffer, kText, n);
    return n;
}

uint32_t EchoEngine::tio_putchar(uint32_t handle, uint8_t c, QV_ERROR *err) {
    last = "tio_putchar" + Words({handle, c});
    // The sum is made in 32 bits, so 255 returns 256 instead of wrapping to 0.
    return c + 1u;
}

uint32_t EchoEngine::tio_putoutstr(const char *text, QV_ERROR *err) {
    last = "tio_putoutstr " + std::string(text ? text : "(null)");
    // The length leaves out the NUL; a null text returns 0, as an empty one does, and only last
    // tells them apart.
    return text ? static_cast<uint32_t>(std::strlen(text)) : 0;
}
