/*
 * Finds the INI file and reads and writes its values by section and key, turning them into texts,
 * numbers, truth values and folders. Reads go through ReadValue, which supplies the default and
 * cuts the length; reads and writes alike ask LocateIniFile for the path. The directory found is
 * remembered in g_locations, so the search with its message boxes runs once per name until
 * FreeIniLocations drops the list. The Read and Write overloads for settings only unpack the
 * section, key and default and forward them.
 */
#include "qv/profile.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qv/profile_platform.h"
#include "qv/strtools.h"

namespace pp = profile_platform;

const char *const kIniFileName = "rt450.ini";

namespace {

// dir is put directly in front of name, so it is either empty or ends in a backslash.
struct IniLocation {
    std::string name;
    std::string dir;
};

std::vector<IniLocation> *g_locations = nullptr;

// Tries the WIN.INI entry, then the program directory, then falls back to the Windows directory. A
// bad WIN.INI entry is reported in a box, but the search goes on.
std::string SearchIniDirectory(const std::string &name) {
    std::string value = pp::ReadWinIni("Halcyra", name.c_str());
    if (!value.empty()) {
        if (!IsRootedDirectory(value))
            pp::ShowIniBox("QV.INI path error in WIN.INI:\n" + value + " not rooted.");
        else if (CheckIniFileAccess(value + name))
            return value;
        else
            pp::ShowIniBox("QV.INI path error in WIN.INI:\n" + value + name + " not accessible.");
    }
    std::string module = pp::ModuleDirectory();
    if (CheckIniFileAccess(module + name))
        return module;
    // Writing a first value is what brings the missing file into being.
    if (!CheckIniFileAccess(pp::WindowsDirectory() + name))
        pp::WriteString(name, "Date", "Created", pp::TodayMmDdYy().c_str());
    // With an empty directory the caller gets the bare name, which the profile functions look up
    // in the Windows directory.
    return std::string();
}

// The profile functions read at most size-1 characters of a value.
std::string ReadValue(const char *section, const char *key, const char *def, int size, bool *found) {
    std::string v;
    *found = pp::ReadString(LocateIniFile(), section, key, &v);
    if (!*found)
        v = def ? def : "";
    // The cut applies to the default too: size 10 keeps nine characters. A size of 0 or less cuts
    // nothing.
    if (size > 0 && v.size() > static_cast<size_t>(size - 1))
        v.resize(size - 1);
    return v;
}

}  // namespace

std::string LocateIniFile(const char *name) {
    std::string n = name ? name : "";
    if (!g_locations) {
        g_locations = new std::vector<IniLocation>;
        g_locations->reserve(64);
    }
    // A name that differs only in case matches, and the path comes back in the spelling used
    // first.
    for (const IniLocation &loc : *g_locations)
        if (EqualNoCase(loc.name, n))
            return loc.dir + loc.name;
    // Entered before the search, so a call for the same name made meanwhile gets the bare name
    // instead of starting another search. The back() below relies on no other name being added in
    // between.
    g_locations->push_back({n, std::string()});
    std::string dir = SearchIniDirectory(n);
    g_locations->back().dir = dir;
    return dir + n;
}

void FreeIniLocations() {
    delete g_locations;
    g_locations = nullptr;
}

bool CheckIniFileAccess(const std::string &path) {
    switch (pp::FileAccess(path)) {
    case pp::Access::Missing:
        return false;
    case pp::Access::ReadOnly:
        if (!pp::ClearReadOnly(path))
            pp::ShowIniBox("QV.INI error: " + path + " is read-only.");
        // True even when the file stayed read-only: it exists and can be read, and the box has
        // told the user.
        return true;
    case pp::Access::ReadWrite:
        return true;
    }
    return true;
}

bool IsRootedDirectory(const std::string &path) {
    // drive letter and colon, then a directory from backslash to backslash, nothing after it
    if (path.size() < 3 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':')
        return false;
    // "C:\data\" passes and "C:data\" does not. "C:\" passes as well, its one backslash being both
    // first and last.
    return path[2] == '\\' && path.back() == '\\';
}

int GetModuleDirectory(char *buf, int size) { return CopyToBuffer(pp::ModuleDirectory(), buf, size); }

std::string GetModuleDirectory() { return pp::ModuleDirectory(); }

int ReadSharedIniString(const char *section, const char *key, const char *def, char *buf, int size) {
    bool found;
    return CopyToBuffer(ReadValue(section, key, def, size, &found), buf, size);
}

// On false, *value is left untouched. Text after the digits is ignored, so "12abc" gives 12.
bool ParseIniInt(const char *text, int *value) {
    if (!text)
        return false;
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = *p == '-';
    const char *digits = (*p == '-' || *p == '+') ? p + 1 : p;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    // Digit by digit in 64 bits, so both builds agree whatever their long is: a value outside
    // the 32-bit range is no number, as a text without digits is.
    const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
    // Checking the limit after each digit keeps n far below the 64-bit range however long the text
    // is. "-2147483648" is accepted, while "2147483648" is refused.
    int64_t n = 0;
    for (; std::isdigit(static_cast<unsigned char>(*digits)); ++digits) {
        n = n * 10 + (*digits - '0');
        if (n > limit)
            return false;
    }
    *value = static_cast<int>(negative ? -n : n);
    return true;
}

int ReadSharedIniInt(const char *section, const char *key, int def) {
    bool found;
    std::string v = ReadValue(section, key, nullptr, 64, &found);
    int n;
    // ParseIniInt runs only for a key that was found, and n is read only after it succeeded.
    return found && ParseIniInt(v.c_str(), &n) ? n : def;
}

std::string ReadSharedIniText(const char *section, const char *key, const char *def) {
    bool found;
    return ReadValue(section, key, def, 80, &found);
}

bool WriteSharedIniString(const char *section, const char *key, const char *value) {
    // A null value is stored as an empty text; passed on as null, it would delete the key.
    std::string copy = value ? value : "";
    return pp::WriteString(LocateIniFile(), section, key, copy.c_str());
}

bool DeleteSharedIniKey(const char *section, const char *key) {
    return pp::WriteString(LocateIniFile(), section, key, nullptr);
}

// The whole text has to match, so "yes" gives 1 but "yes " and "2" give the default.
int ParseIniBool(const char *text, int def) {
    if (!text)
        return def;
    static const char *const kTrue[] = {"TRUE", "ON", "1", "YES"};
    static const char *const kFalse[] = {"FALSE", "OFF", "0", "NO"};
    std::string up;
    for (const char *p = text; *p; ++p)
        up += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    for (const char *w : kTrue)
        if (up == w)
            return 1;
    for (const char *w : kFalse)
        if (up == w)
            return 0;
    return def;
}

int ReadSharedIniBool(const char *section, const char *key, int def) {
    bool found;
    // Nine characters are enough, as the longest word has five, and a longer value still matches
    // nothing after the cut. A missing key reads as "", which also leads to the default.
    return ParseIniBool(ReadValue(section, key, "", 10, &found).c_str(), def);
}

int ReadSharedIniDirectory(const char *key, const char *def, char *buf, int size) {
    bool found;
    std::string v = ReadValue("Directories", key, def, 260, &found);
    // The backslash comes first because IsRootedDirectory demands one at the end: "D:\data"
    // becomes "D:\data\" and stays as it is. A relative "DATA" becomes the program directory
    // followed by "DATA\", and an empty value the program directory itself.
    if (!v.empty() && v.back() != '\\')
        v += '\\';
    if (!IsRootedDirectory(v))
        v = pp::ModuleDirectory() + v;
    return CopyToBuffer(v, buf, size);
}

bool Read(const SharedBoolSetting &s) { return ReadSharedIniBool(s.section, s.key, s.def ? 1 : 0) != 0; }

void Write(const SharedBoolSetting &s, bool value) { WriteSharedIniString(s.section, s.key, value ? "TRUE" : "FALSE"); }

// An empty text is no truth word, so the next Read gives the setting's default.
void Clear(const SharedBoolSetting &s) { WriteSharedIniString(s.section, s.key, ""); }

int Read(const SharedIntSetting &s) { return ReadSharedIniInt(s.section, s.key, s.def); }

std::string Read(const SharedTextSetting &s) { return ReadSharedIniText(s.section, s.key, s.def); }

int Read(const SharedTextSetting &s, char *buf, int size) {
    return ReadSharedIniString(s.section, s.key, s.def, buf, size);
}

void Write(const SharedTextSetting &s, const std::string &value) {
    WriteSharedIniString(s.section, s.key, value.c_str());
}

std::string Read(const DirectorySetting &s) {
    char buf[260];
    ReadSharedIniDirectory(s.key, s.def, buf, sizeof buf);
    return buf;
}

int Read(const DirectorySetting &s, char *buf, int size) { return ReadSharedIniDirectory(s.key, s.def, buf, size); }
