// The native build's profile store, for tests and tools.
#pragma once
#include <string>
#include <vector>

namespace native_profile {
void Reset();
void SetValue(const std::string &file, const std::string &section, const std::string &key,
              const std::string &value);
bool GetValue(const std::string &file, const std::string &section, const std::string &key,
              std::string *value);
void CreateFile(const std::string &file);
bool FileExists(const std::string &file);
void SetReadOnly(const std::string &file, bool readOnly);
void SetModuleDirectory(const std::string &dir);
// Texts of the INI boxes shown so far.
const std::vector<std::string> &Boxes();
}  // namespace native_profile
