/*
 * Thin wrappers over profile_platform that read, write, delete and count keys in the Windows
 * start-up files; counting matters because a section may hold the same key several times.
 */
#include "shell/options/sysini.h"

#include <cctype>

#include "qv/profile_platform.h"

const char *const kWinIni = "win.ini";
const char *const kSystemIni = "system.ini";

std::string ReadSystemIniValue(const char *file, const char *section, const char *key, const char *def) {
    std::string v;
    // A null def becomes "", since a std::string must not be built from a null pointer.
    if (!profile_platform::ReadString(file, section, key, &v))
        return def ? def : "";
    return v;
}

bool WriteSystemIniValue(const char *file, const char *section, const char *key, const std::string &value) {
    return profile_platform::WriteString(file, section, key, value.c_str());
}

bool WriteOrDeleteSystemIniValue(const char *file, const char *section, const char *key, const std::string &value) {
    if (value.empty())
        return profile_platform::DeleteKey(file, section, key);
    return WriteSystemIniValue(file, section, key, value);
}

// Compares without regard to case. For the key EMMExclude, the names "emmexclude" and
// "EMMExclude=C800-CBFF" count, but "EMMExcludeX" does not, because the character after the match
// must be a blank or "=".
int CountKeyNames(const std::vector<std::string> &names, const char *key) {
    std::string k = key ? key : "";
    int count = 0;
    for (const std::string &name : names) {
        if (name.size() < k.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < k.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(k[i]));
        if (same && (name.size() == k.size() || name[k.size()] == ' ' || name[k.size()] == '='))
            ++count;
    }
    return count;
}

int CountIniKeys(const char *section, const char *key, const char *file) {
    return CountKeyNames(profile_platform::ReadKeyNames(file, section), key);
}
