// The sound-engine options: the server's sample rate, delay compensation, external sync and
// hardware base address ([QVDPU]), what a compile does to control values ([Orvel]), and the
// SYSTEM.INI [386Enh] memory exclusion that keeps the memory manager out of the board's window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "shell/base/shellsettings.h"
#include "shell/users/security.h"

struct BaseAddressRow {
    const char *text;  // list 122
    const char *dip;   // static 123
    uint32_t start, end;  // paragraphs; 0 and 0 for no hardware
};
constexpr int kBaseAddressRows = 17;
const BaseAddressRow &BaseAddressRowAt(int index);  // clamped to 0-16
// The row whose text is the stored MemoryBase ("0" stands for row 0), -1 when none is.
int BaseAddressIndex(const std::string &memoryBase);

// Decimal digits only, not empty, and within 32 bits.
bool ParseUnsignedText(const std::string &text, uint32_t *value);
// Two hexadecimal numbers, anything that is not a hexadecimal digit between them; a missing one reads 0.
void ParseRange(const std::string &text, uint32_t *low, uint32_t *high);
std::string FormatRange(uint32_t low, uint32_t high);  // "%04lx-%04lx"

// The SYSTEM.INI edit for the board's range (0 and 0 for no hardware), with its boxes;
// true when the hardware setting may be stored (false too when SYSTEM.INI could not be written).
bool ConfigureMemoryExclusion(ParentWindow dialog, uint32_t rangeStart, uint32_t rangeEnd);

extern const char *const kSampleRates[3];

struct SoundEngineSettings {
    std::string sampleRate;  // combo 120
    bool delayCompensate = false;
    bool extSync = false;
    int baseIndex = 0;  // list 122, -1 for no selection
    bool loadPresetAfterCompile = false;
    bool setValuesAfterCompile = true;
};
SoundEngineSettings ReadSoundEngineSettings();

enum class SoundOk { Closed, StayOpen };
// The OK of the dialog. `mark(id)` marks a field (beep, focus, its text selected); `touched`
// tells whether list 122 was touched. On a failed memory exclusion `baseIndex` is set to 0.
SoundOk ApplySoundEngineOptions(ParentWindow dialog, SoundEngineSettings &entry, bool touched,
                                const std::function<void(int)> &mark);

// Command 501.
void RunSoundEngineOptionsDialog(ParentWindow parent);
