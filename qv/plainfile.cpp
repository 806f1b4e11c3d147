/*
 * Words the error numbers that QvfileError carries, and expands SZDD data that is already in
 * memory. ExpandLZ touches no file and reports through its return value and *result. Its negative
 * results use the numbering that QvfileErrorReason reads, so a caller can hand one straight to
 * QvfileError and get the matching text.
 */
#include "qv/plainfile.h"

#include <cstdio>
#include <cstring>

namespace {

// Indexed by -n - 1, so the order is fixed: -3 reads entry 2, "file format not valid".
const char *const kLzTexts[] = {
    "bad file handle",                       // -1
    "bad file handle",                       // -2
    "file format not valid",                 // -3
    "insufficient space for output file",    // -4
    "max LZ file count exceeded",            // -5
    "LZ file handle cannot be locked down",  // -6
    "bad input parameter",                   // -7
    "unrecognized compression algorithm",    // -8
};

// The MS-DOS extended errors 1-88; null where the numbering leaves a gap.
const char *const kDosTexts[] = {
    nullptr,
    "Invalid function",
    "File not found",
    "Path not found",
    "Too many open files",
    "Access denied",
    "Invalid handle",
    "Memory control blocks destroyed",
    "Insufficient memory",
    "Invalid memory block address",
    "Invalid environment",  // 10
    "Invalid format",
    "Invalid access code",
    "Invalid data",
    nullptr,
    "Invalid drive",
    "Attempt to remove current directory",
    "Not same device",
    "No more files",
    "Disk write-protected",
    "Unknown unit",  // 20
    "Drive not ready",
    "Unknown command",
    "Data error (CRC)",
    "Bad request structure length",
    "Seek error",
    "Unknown media type",
    "Sector not found",
    "Printer out of paper",
    "Write fault",
    "Read fault",  // 30
    "General failure",
    "Sharing violation",
    "Lock violation",
    "Invalid disk change",
    "FCB unavailable",
    "Sharing buffer overflow",
    "Code page mismatch",
    "Handle EOF",
    "Handle disk full",
    nullptr,  // 40
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Network request not supported",  // 50
    "Remote computer not listening",
    "Duplicate name on network",
    "Network name not found",
    "Network busy",
    "Network device no longer exists",
    "Network BIOS command limit exceeded",
    "Network adapter hardware error",
    "Incorrect response from network",
    "Unexpected network error",
    "Incompatible remote adapter",  // 60
    "Print queue full",
    "Queue not full",
    "Print file deleted",
    "Network name deleted",
    "Network access denied",
    "Network device type incorrect",
    "Network name not found",
    "Network name limit exceeded",
    "Network BIOS session limit exceeded",
    "Temporarily paused",  // 70
    "Network request not accepted",
    "Network print/disk redirection paused",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "File exists",  // 80
    nullptr,
    "Cannot make directory",
    "Fail on INT 24",
    "Too many redirections",
    "Duplicate redirection",
    "Invalid password",
    "Invalid parameter",
    "Net write fault",  // 88
};
// The index is the error number itself, so a line lost or added would shift the texts after it.
static_assert(sizeof kDosTexts / sizeof kDosTexts[0] == 89, "one entry per error number 0-88");

}  // namespace

std::string QvfileErrorReason(int32_t n) {
    if (n == 0)
        return std::string();
    const char *text = nullptr;
    if (n >= -8 && n <= -1)
        text = kLzTexts[-n - 1];
    else if (n >= 1 && n <= 88)
        text = kDosTexts[n];
    // Null here means either a number outside both tables or a gap inside the second one; both
    // fall through to the hexadecimal form.
    if (text)
        return text;
    // 14 is a gap and gives " 0xe"; 183 is past the table and gives " 0xb7". A negative number
    // shows its 32-bit pattern, so -9 gives " 0xfffffff7".
    char buf[32];
    std::snprintf(buf, sizeof buf, " 0x%x", static_cast<unsigned>(n));
    return buf;
}

// The base class is built before the members, so the text is composed from the parameters p and n;
// path and errorNumber do not exist yet at that point.
QvfileError::QvfileError(const std::string &p, int32_t n)
    : Qverror(QVE_FILE_ACCESS, "\nQvFile error on " + p + " - " + QvfileErrorReason(n), 0), errorNumber(n), path(p) {}

QvfileError::~QvfileError() = default;

bool ExpandLZ(const uint8_t *bytes, size_t size, std::vector<uint8_t> *out, uint32_t *expandedSize,
              int32_t *result) {
    static const uint8_t kMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
    constexpr size_t kHeader = 14;
    // The size is tested first, so a short or empty input is never compared past its end. A false
    // return leaves all three outputs as they were.
    if (size < kHeader || std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return false;
    out->clear();
    *expandedSize = 0;
    // The header was recognized, so the answer is true even though nothing can be expanded; the
    // caller has to look at *result as well.
    if (bytes[8] != 'A') {
        *result = QVLZ_UNKNOWN_ALGORITHM;
        return true;
    }
    // Lowest byte first: 10 27 00 00 is 0x2710, or 10000. The top byte is widened to unsigned
    // before the shift, since as an int a value from 0x80 up would run into the sign bit.
    const uint32_t length = bytes[10] | bytes[11] << 8 | bytes[12] << 16 | static_cast<uint32_t>(bytes[13]) << 24;
    *expandedSize = length;
    // A 4096-byte window of blanks, filled from 16 bytes before its end.
    uint8_t window[4096];
    std::memset(window, ' ', sizeof window);
    // The start position is part of the format: references are absolute window positions, so
    // another start would make them copy the wrong bytes.
    unsigned at = 4096 - 16;
    size_t i = kHeader;
    // Every byte put out also enters the window, where later references can find it. The mask
    // wraps position 4095 round to 0.
    auto put = [&](uint8_t b) {
        out->push_back(b);
        window[at] = b;
        at = (at + 1) & 0xFFF;
    };
    // Stops at whichever comes first, the end of the input or the announced length. Input that
    // ends early still gives result 0, with *out shorter than *expandedSize.
    while (i < size && out->size() < length) {
        uint8_t control = bytes[i++];
        // One control byte governs up to eight items, lowest bit first: 1 is a literal byte, 0 a
        // two-byte reference into the window.
        for (int bit = 0; bit < 8 && i < size && out->size() < length; ++bit, control >>= 1) {
            if (control & 1) {
                put(bytes[i++]);
                continue;
            }
            if (i + 1 >= size) {  // a reference cut in half: the data ends here
                i = size;
                break;
            }
            // Twelve bits of position and four of length, where lengths start at 3. The bytes F0
            // F3 give from = 0xF0 | 0xF00 = 4080 and count = 3 + 3 = 6.
            unsigned from = bytes[i] | (bytes[i + 1] & 0xF0) << 4;
            unsigned count = (bytes[i + 1] & 0x0F) + 3;
            i += 2;
            // Copied one byte at a time because the source may overlap what is being written.
            // After a first literal 'A' at 4080, the reference F0 F3 reads back its own output and
            // adds six more 'A's.
            for (unsigned k = 0; k < count && out->size() < length; ++k)
                put(window[(from + k) & 0xFFF]);
        }
    }
    *result = 0;
    return true;
}
