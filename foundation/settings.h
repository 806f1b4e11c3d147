// Typed settings of the console's own section [Orvel], the library directories and the developer flag.
#pragma once
#include <cstdint>
#include <string>

#include "qv/profile.h"

inline constexpr const char *kOrvelSection = "Orvel";

// Window position and size as stored by ReadIniPosition / WriteIniPosition.
struct WindowAttr {
    int x = 0, y = 0, w = 0, h = 0;
};

// Colours are palette-relative: 0x02bbggrr.
using QvColor = uint32_t;
constexpr QvColor MakeQvColor(unsigned r, unsigned g, unsigned b) {
    return 0x02000000u | (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF);
}

// True when the value begins with True, Yes, On or 1 (any case); empty or missing: the default.
bool ReadIniBool(const char *key, bool def);
void WriteIniBool(const char *key, bool value);
// The console's boolean rule on a text already read (empty gives the default).
bool ParseOrvelBool(const char *text, bool def);

int ReadIniInt(const char *key, int def);
void WriteIniInt(const char *key, int value);

int ReadIniString(const char *key, const char *def, char *buf, int size);
// A short text: at most 127 characters are kept.
std::string ReadIniText(const char *key, const char *def);
// A key that holds a path or file name, read to its whole length.
std::string ReadIniPathText(const char *key, const char *def);
void WriteIniString(const char *key, const char *value);
void DeleteIniKey(const char *key);

// Only when all four numbers are read is the position changed.
void ReadIniPosition(const char *key, WindowAttr *attr);
void WriteIniPosition(const char *key, const WindowAttr &attr);

// "r g b"; anything but three numbers gives the default, components above 255 become 255.
QvColor ReadIniColor(const char *key, QvColor def);
void WriteIniColor(const char *key, QvColor color);

// A setting's key, type and default, named once in its subsystem's table (foundation/fndsettings.h,
// document/docsettings.h, engine/engsettings.h, ...) and read and written only through it, by
// the functions above, so the stored text is theirs. A key outside [Orvel], or one read by the
// shared rules, is a Shared... setting of qv/profile.h.
struct BoolSetting {
    const char *key;
    bool def;
};
struct IntSetting {
    const char *key;
    int def;
};
// A short text (ReadIniText: at most 127 characters).
struct TextSetting {
    const char *key;
    const char *def;
};
// A path or file name, read to its whole length.
struct PathSetting {
    const char *key;
    const char *def;
};
struct ColorSetting {
    const char *key;
    QvColor def;
};
struct PositionSetting {
    const char *key;
};

inline bool Read(const BoolSetting &s) { return ReadIniBool(s.key, s.def); }
// The value to keep when the key is missing or empty is the caller's, not the table's: a setting
// read again keeps what it has.
inline bool Read(const BoolSetting &s, bool current) { return ReadIniBool(s.key, current); }
inline void Write(const BoolSetting &s, bool value) { WriteIniBool(s.key, value); }
inline int Read(const IntSetting &s) { return ReadIniInt(s.key, s.def); }
inline int Read(const IntSetting &s, int current) { return ReadIniInt(s.key, current); }
inline void Write(const IntSetting &s, int value) { WriteIniInt(s.key, value); }
// The stored text of a number, for a field that shows it as typed; missing: the default's digits.
std::string ReadAsText(const IntSetting &s);
inline std::string Read(const TextSetting &s) { return ReadIniText(s.key, s.def); }
inline int Read(const TextSetting &s, char *buf, int size) { return ReadIniString(s.key, s.def, buf, size); }
inline void Write(const TextSetting &s, const std::string &value) { WriteIniString(s.key, value.c_str()); }
inline std::string Read(const PathSetting &s) { return ReadIniPathText(s.key, s.def); }
inline void Write(const PathSetting &s, const std::string &value) { WriteIniString(s.key, value.c_str()); }
inline void Delete(const PathSetting &s) { DeleteIniKey(s.key); }
// Kept, with an empty value.
inline void Clear(const PathSetting &s) { WriteIniString(s.key, ""); }
inline QvColor Read(const ColorSetting &s) { return ReadIniColor(s.key, s.def); }
inline QvColor Read(const ColorSetting &s, QvColor current) { return ReadIniColor(s.key, current); }
inline void Write(const ColorSetting &s, QvColor value) { WriteIniColor(s.key, value); }
inline void Read(const PositionSetting &s, WindowAttr *attr) { ReadIniPosition(s.key, attr); }
inline void Write(const PositionSetting &s, const WindowAttr &attr) { WriteIniPosition(s.key, attr); }

void ClearAutoLoadList();
void AddAutoLoadFile(const char *name);

// [Orvel] DevelopSolvantic, read once.
bool IsDevelopMode();

std::string GetLogoFileName();

// [Directories]; relative values are taken under the program directory; results end in '\'.
std::string GetDevicePath();
int GetBitmapPath(char *buf, int size);
int GetViewPath(char *buf, int size);
std::string GetBitmapPath();
std::string GetViewPath();
