// In-memory profile store for the native build: files, sections and keys without regard to case.
#include "qv/profile_native.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>

#include "qv/profile_platform.h"

namespace {

// Orders names by their lower-case characters, a shorter name before a longer one that starts with
// it. "Date" and "DATE" are therefore one map key, which keeps the spelling stored first.
struct NoCase {
    bool operator()(const std::string &a, const std::string &b) const {
        size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            int x = std::tolower(static_cast<unsigned char>(a[i]));
            int y = std::tolower(static_cast<unsigned char>(b[i]));
            if (x != y)
                return x < y;
        }
        return a.size() < b.size();
    }
};

using Section = std::map<std::string, std::string, NoCase>;
using File = std::map<std::string, Section, NoCase>;

// A file exists here when it has an entry in files, even one without sections. Read-only marks are
// kept apart and create no file.
struct Store {
    std::map<std::string, File, NoCase> files;
    std::map<std::string, bool, NoCase> readOnly;
    std::vector<std::string> boxes;
    std::string windowsDir = "C:\\windows\\";
    std::string moduleDir = "C:\\orvel\\";
};

// Built at the first call, so it is ready however early another part uses it.
Store &S() {
    static Store s;
    return s;
}

// A bare name lives in the Windows directory.
std::string Resolve(const std::string &file) {
    // "WIN.INI" becomes "C:\windows\WIN.INI", so the bare name and the full path reach the same
    // entry.
    return file.find('\\') == std::string::npos ? S().windowsDir + file : file;
}

}  // namespace

namespace native_profile {

// Also puts both directories back to their defaults. The paths LocateIniFile remembers are held
// elsewhere and last until FreeIniLocations.
void Reset() { S() = Store{}; }

void SetValue(const std::string &file, const std::string &section, const std::string &key,
              const std::string &value) {
    // The brackets create the file, section and key as needed.
    S().files[Resolve(file)][section][key] = value;
}

bool GetValue(const std::string &file, const std::string &section, const std::string &key,
              std::string *value) {
    // Uses find at each level, since brackets would create the file merely by asking and
    // FileExists would then report it.
    auto f = S().files.find(Resolve(file));
    if (f == S().files.end())
        return false;
    auto s = f->second.find(section);
    if (s == f->second.end())
        return false;
    auto k = s->second.find(key);
    if (k == s->second.end())
        return false;
    *value = k->second;
    return true;
}

// The lookup is the whole work: it adds an empty file when there is none and leaves an existing
// one alone.
void CreateFile(const std::string &file) { S().files[Resolve(file)]; }
bool FileExists(const std::string &file) { return S().files.count(Resolve(file)) != 0; }
void SetReadOnly(const std::string &file, bool ro) { S().readOnly[Resolve(file)] = ro; }
void SetModuleDirectory(const std::string &dir) { S().moduleDir = dir; }
// A reference to the live list, so boxes shown later appear in it and Reset empties it.
const std::vector<std::string> &Boxes() { return S().boxes; }

}  // namespace native_profile

namespace profile_platform {

// A missing entry gives an empty text, which SearchIniDirectory takes as no directory named.
std::string ReadWinIni(const char *section, const char *key) {
    std::string v;
    native_profile::GetValue("WIN.INI", section, key, &v);
    return v;
}

// "  ON " is returned as "ON". A value of blanks alone becomes empty but still counts as found, so
// the caller's default is not used.
bool ReadString(const std::string &file, const char *section, const char *key, std::string *value) {
    if (!native_profile::GetValue(file, section, key, value))
        return false;
    // As the profile functions do: surrounding blanks are not part of the value.
    size_t b = value->find_first_not_of(" \t"), e = value->find_last_not_of(" \t");
    *value = b == std::string::npos ? std::string() : value->substr(b, e - b + 1);
    return true;
}

bool WriteString(const std::string &file, const char *section, const char *key, const char *value) {
    if (S().readOnly[Resolve(file)])
        return false;
    // Null removes the key and keeps its section and file. Having nothing to remove is a success
    // too.
    if (!value) {
        auto f = S().files.find(Resolve(file));
        if (f != S().files.end()) {
            auto s = f->second.find(section);
            if (s != f->second.end())
                s->second.erase(key);
        }
        return true;
    }
    native_profile::SetValue(file, section, key, value);
    return true;
}

bool DeleteKey(const std::string &file, const char *section, const char *key) {
    if (S().readOnly[Resolve(file)])
        return false;
    auto f = S().files.find(Resolve(file));
    if (f != S().files.end()) {
        auto sec = f->second.find(section);
        if (sec != f->second.end())
            sec->second.erase(key);
    }
    return true;
}

// The names come in the map's order, alphabetical without regard to case, not in the order
// written. A missing file or section gives an empty list.
std::vector<std::string> ReadKeyNames(const std::string &file, const char *section) {
    std::vector<std::string> names;
    auto f = S().files.find(Resolve(file));
    if (f == S().files.end())
        return names;
    auto sec = f->second.find(section);
    if (sec == f->second.end())
        return names;
    for (const auto &kv : sec->second)
        names.push_back(kv.first);
    return names;
}

Access FileAccess(const std::string &path) {
    // Existence is asked first, so a read-only mark on a file that is not there still reads as
    // Missing.
    if (!native_profile::FileExists(path))
        return Access::Missing;
    return S().readOnly[Resolve(path)] ? Access::ReadOnly : Access::ReadWrite;
}

// Refuses every time, so a file marked read-only stays so and CheckIniFileAccess puts up its box.
bool ClearReadOnly(const std::string &path) { return false; }

std::string WindowsDirectory() { return S().windowsDir; }
std::string ModuleDirectory() { return S().moduleDir; }

std::string TodayMmDdYy() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[16];
    // tm_mon counts from 0 and tm_year from 1900: the year 2005 is held as 105 and prints as 05.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100);
    return buf;
}

// Nothing is displayed; the text is recorded for Boxes to return.
void ShowIniBox(const std::string &text) { S().boxes.push_back(text); }

}  // namespace profile_platform
