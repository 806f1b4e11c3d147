#include <windows.h>

#include <cstdio>
#include <ctime>
#include <vector>

#include "qv/appctx.h"
#include "qv/initext.h"
#include "qv/msgbox_win.h"
#include "qv/profile.h"
#include "qv/profile_platform.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "qv/strtools.h"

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

namespace {

// Where the profile functions put the file: a bare name lives in the Windows directory.
std::string ProfilePath(const std::string &file) {
    return file.find_first_of("\\/:") == std::string::npos ? WindowsDirectory() + file : file;
}

// The whole file, or why it cannot be read; a missing file reads as empty.
FsResult ReadWhole(const std::string &path, std::string *text) {
    std::vector<uint8_t> bytes;
    FsResult r = ReadFileWhole(path, &bytes);
    text->assign(bytes.begin(), bytes.end());
    return r.fault == FsFault::NotFound ? FsResult{} : r;
}

// One box for a run of failed writes of a file: the writes of one dialog's OK that follow a
// failure fail for the same reason, and the user has been told.
void ReportWriteFailure(const std::string &path, const FsResult &r) {
    static std::string lastText;
    static DWORD lastClosed = 0;
    std::string text = "QV.INI error: " + path + " could not be written because " + FsResultText(r) + ".";
    if (text == lastText && GetTickCount() - lastClosed < 2000)
        return;
    ShowIniBox(text);
    lastText = text;
    lastClosed = GetTickCount();
}

// The platform's profile writer rewrites the file in place, a section at a time: a crash or a
// full disk in between cuts it. The edit is made on a whole copy that then replaces the file.
bool WriteWhole(const std::string &file, const char *section, const char *key, const char *value) {
    // The system's own files are partly kept in the registry: only its writer reaches both.
    if (EqualNoCase(file, "win.ini") || EqualNoCase(file, "system.ini"))
        return WritePrivateProfileStringA(section, key, value, file.c_str()) != 0;
    const std::string path = ProfilePath(file);
    std::string old;
    FsResult r = ReadWhole(path, &old);
    bool existed = FileExists(path);
    if (r.ok() && existed && !IsFileWritable(path))
        r = {FsFault::ReadOnly, ERROR_ACCESS_DENIED};
    if (r.ok()) {
        std::string text = EditIniText(old, section, key, value);
        if (text == old && (existed || text.empty()))
            return true;
        std::vector<uint8_t> bytes(text.begin(), text.end());
        r = SaveFileWhole(path, bytes, false);
    }
    // The profile functions keep what they read; they read the new file from now on.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
    if (!r.ok())
        ReportWriteFailure(path, r);
    return r.ok();
}

}  // namespace

bool WriteString(const std::string &file, const char *section, const char *key, const char *value) {
    return WriteWhole(file, section, key, value);
}

bool DeleteKey(const std::string &file, const char *section, const char *key) {
    return WriteWhole(file, section, key, nullptr);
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
