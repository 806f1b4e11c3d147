// The platform under the profile layer: kernel32's profile functions in the Windows build,
// an in-memory store in the native build.
#pragma once
#include <string>

namespace profile_platform {

// WIN.INI
std::string ReadWinIni(const char *section, const char *key);

// Private profile of `file` (a bare name lives in the Windows directory).
// Returns false when the key is missing.
bool ReadString(const std::string &file, const char *section, const char *key, std::string *value);
// A null value removes the key.
bool WriteString(const std::string &file, const char *section, const char *key, const char *value);

enum class Access { Missing, ReadWrite, ReadOnly };
Access FileAccess(const std::string &path);
bool ClearReadOnly(const std::string &path);

std::string WindowsDirectory();  // with trailing backslash
std::string ModuleDirectory();   // with trailing backslash
std::string TodayMmDdYy();

// The support library's box for INI problems (no owner, exclamation icon).
void ShowIniBox(const std::string &text);

}  // namespace profile_platform
