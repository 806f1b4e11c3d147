// The platform under the profile layer: kernel32's profile functions in the Windows build,
// an in-memory store in the native build.
#pragma once
#include <string>
#include <vector>

namespace profile_platform {

// WIN.INI
std::string ReadWinIni(const char *section, const char *key);

// Private profile of `file` (a bare name lives in the Windows directory).
// Returns false when the key is missing.
bool ReadString(const std::string &file, const char *section, const char *key, std::string *value);
// A null value removes the key.
bool WriteString(const std::string &file, const char *section, const char *key, const char *value);
// Removes the key; true when the file was written (also when there was no such key).
bool DeleteKey(const std::string &file, const char *section, const char *key);
// The names of the section's keys, in file order, however many there are.
std::vector<std::string> ReadKeyNames(const std::string &file, const char *section);

enum class Access { Missing, ReadWrite, ReadOnly };
Access FileAccess(const std::string &path);
bool ClearReadOnly(const std::string &path);

std::string WindowsDirectory();  // with trailing backslash
std::string ModuleDirectory();   // with trailing backslash
std::string TodayMmDdYy();

// The support library's box for INI problems (no owner, exclamation icon).
void ShowIniBox(const std::string &text);

}  // namespace profile_platform
