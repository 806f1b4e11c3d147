// Typed settings of the console's own section [Orvel], the library directories and the developer flag.
#pragma once
#include <cstdint>
#include <string>

extern const char *const kOrvelSection;  // "Orvel"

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
