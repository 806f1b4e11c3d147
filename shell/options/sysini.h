// The Windows start-up files (WIN.INI, SYSTEM.INI), named without a directory so the platform
// finds them in the Windows directory. Values are read and written whole, never cut at a
// buffer, so other programs' entries on the same line survive.
#pragma once
#include <string>
#include <vector>

extern const char *const kWinIni;     // "win.ini"
extern const char *const kSystemIni;  // "system.ini"

// The value, or `def` when the key is missing.
std::string ReadSystemIniValue(const char *file, const char *section, const char *key, const char *def = "");
bool WriteSystemIniValue(const char *file, const char *section, const char *key, const std::string &value);
// An empty value removes the key.
bool WriteOrDeleteSystemIniValue(const char *file, const char *section, const char *key, const std::string &value);
// How many keys of the section are named `key`, alone or followed by a blank or "=".
int CountIniKeys(const char *section, const char *key, const char *file);
int CountKeyNames(const std::vector<std::string> &names, const char *key);
