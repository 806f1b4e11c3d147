/*
 * Validates and stores the sound-engine settings and keeps the EMMExclude line of SYSTEM.INI in
 * step with the chosen base address. ApplySoundEngineOptions drives it: it checks the rate, then
 * lets ConfigureMemoryExclusion edit SYSTEM.INI, and stores the new base address only if that
 * succeeds. The exclusion found before the first installation is remembered in
 * kOriginalIniExclude, and each later edit starts from that range, not from the line as it stands.
 * The text helpers convert between the stored strings, the table rows and the numeric ranges.
 */
#include "shell/options/sndopts.h"

#include <cctype>
#include <cstdio>

#include "engine/engsettings.h"
#include "foundation/settings.h"
#include "foundation/shellhooks.h"
#include "qv/facts.h"
#include "qv/profile.h"
#include "shell/base/shellsettings.h"
#include "shell/options/sysini.h"
#include "qv/strtools.h"

// Compared as text with the stored rate, so these must stay plain decimal without separators.
const char *const kSampleRates[3] = {"32000", "44100", "48000"};

namespace {

const char kTitle[] = "Options";

// Each window is 0x400 paragraphs of 16 bytes, 16 KB, so address C8000 starts at paragraph 0xC800.
// The four binary digits of the switch text count down as the address rises: row i shows 16 - i,
// so D0000 in row 5 shows 1011, which is 11. Row 0 must stay first, since index 0 means no
// hardware elsewhere.
const BaseAddressRow kRows[kBaseAddressRows] = {
    {"(No Hardware)", "XXXXXXXX", 0, 0},       {"C0000", "1111XXXX", 0xC000, 0xC3FF},
    {"C4000", "1110XXXX", 0xC400, 0xC7FF},     {"C8000", "1101XXXX", 0xC800, 0xCBFF},
    {"CC000", "1100XXXX", 0xCC00, 0xCFFF},     {"D0000", "1011XXXX", 0xD000, 0xD3FF},
    {"D4000", "1010XXXX", 0xD400, 0xD7FF},     {"D8000", "1001XXXX", 0xD800, 0xDBFF},
    {"DC000", "1000XXXX", 0xDC00, 0xDFFF},     {"E0000", "0111XXXX", 0xE000, 0xE3FF},
    {"E4000", "0110XXXX", 0xE400, 0xE7FF},     {"E8000", "0101XXXX", 0xE800, 0xEBFF},
    {"EC000", "0100XXXX", 0xEC00, 0xEFFF},     {"F0000", "0011XXXX", 0xF000, 0xF3FF},
    {"F4000", "0010XXXX", 0xF400, 0xF7FF},     {"F8000", "0001XXXX", 0xF800, 0xFBFF},
    {"FC000", "0000XXXX", 0xFC00, 0xFFFF},
};

int Box(ParentWindow owner, const std::string &text, unsigned flags) {
    return ShowMessageBox(owner, text.c_str(), kTitle, flags);
}

// Returns -1 for a character that is no hexadecimal digit. The cast matters because tolower is
// undefined for negative char values.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

// Clamping lets a caller pass a list's "no selection" value of -1 and get row 0.
const BaseAddressRow &BaseAddressRowAt(int index) {
    return kRows[index < 0 ? 0 : index >= kBaseAddressRows ? kBaseAddressRows - 1 : index];
}

// The match is exact and case-sensitive. The search starts at 1 because row 0 is stored as "0",
// not as its list text.
int BaseAddressIndex(const std::string &memoryBase) {
    if (memoryBase == "0")
        return 0;
    for (int i = 1; i < kBaseAddressRows; ++i)
        if (memoryBase == kRows[i].text)
            return i;
    return -1;
}

// Leaves *value untouched on failure. Signs and blanks are refused, and checking after each digit
// keeps the 64-bit sum from overflowing: 4294967295 passes, 4294967296 does not.
bool ParseUnsignedText(const std::string &text, uint32_t *value) {
    if (text.empty())
        return false;
    uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
        if (n > 0xFFFFFFFFull)
            return false;
    }
    *value = static_cast<uint32_t>(n);
    return true;
}

// "C800-CBFF" gives 0xC800 and 0xCBFF; "C800" alone gives 0xC800 and 0. A number too long for 32
// bits sticks at 0xFFFFFFFF instead of wrapping.
void ParseRange(const std::string &text, uint32_t *low, uint32_t *high) {
    size_t i = 0;
    auto number = [&]() {
        uint32_t n = 0;
        for (int d; i < text.size() && (d = HexDigit(text[i])) >= 0; ++i)
            n = n > 0x0FFFFFFFu ? 0xFFFFFFFFu : n * 16 + static_cast<uint32_t>(d);
        return n;
    };
    *low = number();
    while (i < text.size() && HexDigit(text[i]) < 0)
        ++i;
    *high = number();
}

// The digits come out in lower case, as in "c800-cbff". Two values of eight digits, the dash and
// the terminator need 18 bytes.
std::string FormatRange(uint32_t low, uint32_t high) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lx-%04lx", static_cast<unsigned long>(low), static_cast<unsigned long>(high));
    return buf;
}

// Refusals over what the file contains all come before the write, so they leave SYSTEM.INI as it
// was; the remembered original range may already have been stored by then.
bool ConfigureMemoryExclusion(ParentWindow dialog, uint32_t start, uint32_t end) {
    const bool none = start == 0 && end == 0;
    if (none && Read(kMemoryBase) == "0")
        return true;
    int excludes = CountIniKeys("386Enh", "EMMExclude", kSystemIni);
    int includes = CountIniKeys("386Enh", "EMMInclude", kSystemIni);
    // The edit below reads and writes one key by name, so it cannot choose among several. Choosing
    // no hardware still succeeds, with the file left alone.
    if (excludes >= 2 || includes >= 2) {
        if (none)
            return true;
        Box(dialog,
            "There are " + std::to_string(excludes) + " EMMExclude and " + std::to_string(includes) +
                " EMMInclude entries in your SYSTEM.INI file. Although this does not necessarily indicate a problem, "
                "it will force you to edit SYSTEM.INI manually in order to correctly configure your hardware.",
            kMbOk | kMbIconStop);
        return false;
    }
    // Empty until the first installation gets past the question below. "0-0" records that there is
    // no range to preserve, so the user is not asked again; Cancel records nothing, and the
    // question returns next time.
    std::string original = Read(kOriginalIniExclude);
    if (original.empty()) {
        std::string current = ReadSystemIniValue(kSystemIni, "386Enh", "EMMExclude");
        if (current.empty()) {
            original = "0-0";
        } else {
            int answer = Box(dialog,
                             "This is apparently your initial attempt to install audio processing hardware. An "
                             "EMMExclude=" + current + " entry appears in your SYSTEM.INI. Is this a required "
                             "parameter for other hardware already in your system?",
                             kMbYesNoCancel | kMbIconQuestion);
            if (answer == kIdCancel)
                return false;
            original = answer == kIdYes ? current : "0-0";
        }
        Write(kOriginalIniExclude, original);
    }
    uint32_t low, high;
    ParseRange(original, &low, &high);
    // Removing the board puts the original range back; an original of "0-0" leads to an empty
    // value, which deletes the key.
    if (none) {
        start = low;
        end = high;
    }
    // Warns when a gap separates the two ranges, since the merged range covers the gap too. With
    // C800-CBFF in place, a board at D000-D3FF warns (CC00 < D000), but one at CC00-CFFF adjoins
    // it and does not.
    if (low && high && (end + 1 < low || high + 1 < start))
        Box(dialog,
            "There is an EMMExclude= entry in your SYSTEM.INI file which when combined with required hardware "
            "settings may cause inefficient use of memory.  You may wish to manually edit SYSTEM.INI.",
            kMbOk | kMbIconExclamation);
    // Widens the range to cover both; a zero bound counts as absent. C800-CBFF with D000-D3FF
    // becomes C800-D3FF.
    if (low == 0 || start < low)
        low = start;
    if (high == 0 || end > high)
        high = end;
    std::string include = ReadSystemIniValue(kSystemIni, "386Enh", "EMMInclude");
    if (!include.empty()) {
        uint32_t a, b;
        ParseRange(include, &a, &b);
        if ((a >= low && a <= high) || (b >= low && b <= high)) {
            Box(dialog,
                "There is an EMMInclude= entry in your Windows SYSTEM.INI file which conflicts with required "
                "hardware settings. You will need to edit SYSTEM.INI manually.",
                kMbOk | kMbIconStop);
            return false;
        }
    }
    std::string value = low == 0 && high == 0 ? std::string() : FormatRange(low, high);
    // Must be read before the write, because the restart notice appears only if the text changed,
    // ignoring case.
    std::string old = ReadSystemIniValue(kSystemIni, "386Enh", "EMMExclude");
    // A file that takes no write leaves the memory manager over the board: the setting must
    // not be stored as if it were excluded.
    if (!WriteOrDeleteSystemIniValue(kSystemIni, "386Enh", "EMMExclude", value))
        return false;
    if (!EqualNoCase(value, old))
        Box(dialog,
            "Changes have been made to the SYSTEM.INI file. You must restart Windows for these changes to take effect.",
            kMbOk | kMbIconExclamation);
    return true;
}

// A stored base address that matches no row gives baseIndex -1, which ApplySoundEngineOptions
// refuses until a row is picked.
SoundEngineSettings ReadSoundEngineSettings() {
    SoundEngineSettings s;
    s.sampleRate = Read(kSampleRate);
    s.delayCompensate = Read(kDelayCompensate);
    s.extSync = Read(kExtSync);
    s.baseIndex = BaseAddressIndex(Read(kMemoryBase));
    s.loadPresetAfterCompile = Read(kLoadPresetAfterCompile);
    s.setValuesAfterCompile = Read(kSetValuesAfterCompile);
    return s;
}

// Works in field order and returns at the first problem; the four switches are stored only when
// everything before them has passed.
SoundOk ApplySoundEngineOptions(ParentWindow dialog, SoundEngineSettings &entry, bool touched,
                                const std::function<void(int)> &mark) {
    uint32_t rate;
    if (!ParseUnsignedText(entry.sampleRate, &rate)) {
        mark(120);
        return SoundOk::StayOpen;
    }
    // Unusual rates are allowed after a Yes: 48000 passes silently, 22050 asks. The field is
    // marked before the question.
    if (rate < 30000 || rate > 50000) {
        mark(120);
        if (Box(dialog, "Sample rate should normally be set between 30000 and 50000. Proceed anyway?",
                kMbYesNo | kMbIconExclamation) != kIdYes)
            return SoundOk::StayOpen;
    }
    // Rewritten from the number, so "044100" is stored as "44100". It stays stored even if the
    // base address then keeps the dialog open.
    Write(kSampleRate, std::to_string(rate));
    if (entry.baseIndex < 0) {
        mark(122);
        return SoundOk::StayOpen;
    }
    // An untouched list skips the SYSTEM.INI work, with its questions, and leaves the stored base
    // address alone.
    if (touched) {
        const BaseAddressRow &row = BaseAddressRowAt(entry.baseIndex);
        if (!ConfigureMemoryExclusion(dialog, row.start, row.end)) {
            mark(122);
            Box(dialog,
                "Due to the climate of your system it was not possible to correctly configure your hardware. Please "
                "refer to the installation portion of the manual for assistance.",
                kMbOk | kMbIconStop);
            // Passed back through the reference so that the dialog can move its list to row 0.
            entry.baseIndex = 0;
            return SoundOk::StayOpen;
        }
        // Row 0 is written as "0", the form BaseAddressIndex recognizes.
        Write(kMemoryBase, entry.baseIndex == 0 ? "0" : row.text);
    }
    Write(kDelayCompensate, entry.delayCompensate);
    Write(kExtSync, entry.extSync);
    Write(kLoadPresetAfterCompile, entry.loadPresetAfterCompile);
    Write(kSetValuesAfterCompile, entry.setValuesAfterCompile);
    return SoundOk::Closed;
}
