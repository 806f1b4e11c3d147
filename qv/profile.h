// The INI profile layer: one settings file, found once per run, read and written by section and key.
#pragma once
#include <string>

extern const char *const kIniFileName;  // "rt450.ini"

// Full path of the INI file: `dir` + name, where dir comes from WIN.INI [Halcyra],
// else the program directory when the file is there, else empty (the Windows directory,
// where a missing file is created with a [Date] section). Found once per name (any case).
std::string LocateIniFile(const char *name = kIniFileName);
void FreeIniLocations();

// False when no file exists; a read-only file is made writable (a box when that fails).
bool CheckIniFileAccess(const std::string &path);

// A full directory path with drive, leading and trailing backslash, and no file name.
bool IsRootedDirectory(const std::string &path);

// Drive and directory of the program file, with the trailing backslash.
int GetModuleDirectory(char *buf, int size);
std::string GetModuleDirectory();

int ReadSharedIniString(const char *section, const char *key, const char *def, char *buf, int size);
// Leading decimal digits of the value; the default when the key is missing or holds no number
// (or one outside the 32-bit range).
int ReadSharedIniInt(const char *section, const char *key, int def);
std::string ReadSharedIniText(const char *section, const char *key, const char *def);
bool WriteSharedIniString(const char *section, const char *key, const char *value);
bool DeleteSharedIniKey(const char *section, const char *key);
int ReadSharedIniBool(const char *section, const char *key, int def);
int ReadSharedIniDirectory(const char *key, const char *def, char *buf, int size);

// A setting's section, key, type and default, named once in its part's table and read and
// written only through it, by the functions above.
// Read as ParseIniBool reads it: whole words only, anything else gives the default.
struct SharedBoolSetting {
    const char *section;
    const char *key;
    bool def;
};
struct SharedIntSetting {
    const char *section;
    const char *key;
    int def;
};
// A short text (at most 79 characters).
struct SharedTextSetting {
    const char *section;
    const char *key;
    const char *def;
};

// A folder of [Directories]: relative values are taken under the program directory; results
// end in '\\'.
struct DirectorySetting {
    const char *key;
    const char *def;
};

bool Read(const SharedBoolSetting &s);
// Stored as TRUE or FALSE.
void Write(const SharedBoolSetting &s, bool value);
// Kept, with an empty value.
void Clear(const SharedBoolSetting &s);
int Read(const SharedIntSetting &s);
std::string Read(const SharedTextSetting &s);
int Read(const SharedTextSetting &s, char *buf, int size);
void Write(const SharedTextSetting &s, const std::string &value);
std::string Read(const DirectorySetting &s);
int Read(const DirectorySetting &s, char *buf, int size);

// 1 for TRUE/ON/1/YES, 0 for FALSE/OFF/0/NO (whole word, any case), else the default.
int ParseIniBool(const char *text, int def);

// Leading decimal digits of a profile value (optional sign), as the platform reads integers.
// Returns false when the text holds no number or one outside the 32-bit range.
bool ParseIniInt(const char *text, int *value);
