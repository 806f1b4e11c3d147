#include <windows.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "qv/appctx.h"
#include "qv/msgbox_win.h"
#include "qv/profile.h"
#include "qv/profile_platform.h"

namespace profile_platform {

namespace {
// The profile functions cut values at the buffer; the longest value they can return
// is bounded by what a line can hold.
constexpr DWORD kValueMax = 32768;
const char kMissing[] = "\x01missing\x01";
}  // namespace

std::string ReadWinIni(const char *section, const char *key) {
    char buf[260];
    GetProfileStringA(section, key, "", buf, sizeof buf);
    return buf;
}

bool ReadString(const std::string &file, const char *section, const char *key, std::string *value) {
    std::vector<char> buf(kValueMax);
    GetPrivateProfileStringA(section, key, kMissing, buf.data(), kValueMax, file.c_str());
    if (std::string(buf.data()) == kMissing)
        return false;
    *value = buf.data();
    return true;
}

bool WriteString(const std::string &file, const char *section, const char *key, const char *value) {
    return WritePrivateProfileStringA(section, key, value, file.c_str()) != 0;
}

bool DeleteKey(const std::string &file, const char *section, const char *key) {
    return WritePrivateProfileStringA(section, key, nullptr, file.c_str()) != 0;
}

std::vector<std::string> ReadKeyNames(const std::string &file, const char *section) {
    // The call returns size - 2 when the names did not fit: grow until they do.
    std::vector<char> buf(4096);
    DWORD n;
    for (;;) {
        n = GetPrivateProfileStringA(section, nullptr, "", buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
        if (n + 2 < buf.size() || buf.size() >= (1u << 24))
            break;
        buf.resize(buf.size() * 4);
    }
    std::vector<std::string> names;
    for (DWORD i = 0; i < n && buf[i];) {
        std::string name(&buf[i]);
        i += static_cast<DWORD>(name.size()) + 1;
        names.push_back(name);
    }
    return names;
}

Access FileAccess(const std::string &path) {
    DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY))
        return Access::Missing;
    return (attr & FILE_ATTRIBUTE_READONLY) ? Access::ReadOnly : Access::ReadWrite;
}

bool ClearReadOnly(const std::string &path) {
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES &&
           SetFileAttributesA(path.c_str(), attr & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

std::string WindowsDirectory() {
    char buf[MAX_PATH];
    UINT n = GetWindowsDirectoryA(buf, sizeof buf);
    std::string s(buf, n < sizeof buf ? n : 0);
    if (s.empty() || s.back() != '\\')
        s += '\\';
    return s;
}

std::string ModuleDirectory() {
    std::string path = GetProgramFileName();
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TodayMmDdYy() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02u", t.wMonth, t.wDay, t.wYear % 100);
    return buf;
}

void ShowIniBox(const std::string &text) { ShowTextBox(text, nullptr, MB_OK | MB_ICONEXCLAMATION); }

}  // namespace profile_platform
