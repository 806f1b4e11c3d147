#include <windows.h>

#include <cctype>
#include <cstdint>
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

namespace {

// Where the profile functions put the file: a bare name lives in the Windows directory.
std::string ProfilePath(const std::string &file) {
    return file.find_first_of("\\/:") == std::string::npos ? WindowsDirectory() + file : file;
}

// The system's own files, partly kept in the registry: only the platform's profile functions
// reach both halves.
bool IsSystemIni(const std::string &file) { return EqualNoCase(file, "win.ini") || EqualNoCase(file, "system.ini"); }

FsResult ReadWhole(const std::string &path, std::string *text);

// The platform's reader opens and checks the file again for every value, about 0.2 ms each under
// Wine, and a start reads a hundred values. A file's keys are read here once and answered from
// memory while the file's time and size stay as they were. A file written within the last
// moments is left to the platform's reader: a second write in the same tick of the file system's
// clock (two seconds on FAT) could keep both, and its time would not tell the change.
class IniCache {
public:
    // False when the cache cannot answer for the file; then the platform's reader does.
    bool Find(const std::string &path, const char *section, const char *key, bool *found, std::string *value) {
        Lock lock(&lock_);
        WIN32_FILE_ATTRIBUTE_DATA now;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &now) ||
            (now.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        Entry *entry = nullptr;
        for (Entry &e : entries_)
            if (EqualNoCase(e.path, path))
                entry = &e;
        if (entry && !Same(entry->attributes, now)) {
            Drop(path);
            entry = nullptr;
        }
        if (!entry) {
            if (!Settled(path, now))
                return false;
            std::string text;
            if (!ReadWhole(path, &text).ok() || !IsPlainIniText(text) || text.size() != now.nFileSizeLow ||
                now.nFileSizeHigh != 0)
                return false;
            // Read again after the bytes: a write in between leaves the entry out.
            WIN32_FILE_ATTRIBUTE_DATA after;
            if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &after) || !Same(after, now))
                return false;
            if (entries_.size() >= kMaxFiles)
                entries_.erase(entries_.begin());
            entries_.push_back({path, now, IniReader(text)});
            entry = &entries_.back();
        }
        *found = entry->reader.Find(section, key, value);
        return true;
    }

    void Forget(const std::string &path) {
        Lock lock(&lock_);
        Drop(path);
    }

private:
    // The platform's reader may be called from any thread; so may this one.
    struct Lock {
        explicit Lock(SRWLOCK *l) : l_(l) { AcquireSRWLockExclusive(l_); }
        ~Lock() { ReleaseSRWLockExclusive(l_); }
        SRWLOCK *l_;
    };

    void Drop(const std::string &path) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (EqualNoCase(entries_[i].path, path)) {
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    static constexpr size_t kMaxFiles = 8;
    // Well past a tick of the file systems' clocks (in 100 ns units), and past FAT's two seconds.
    static constexpr uint64_t kSettledTicks = 100ull * 10000ull;
    static constexpr uint64_t kSettledTicksFat = 3000ull * 10000ull;

    struct Entry {
        std::string path;
        WIN32_FILE_ATTRIBUTE_DATA attributes;
        IniReader reader;
    };

    static uint64_t Ticks(const FILETIME &t) {
        return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
    }
    static bool Same(const WIN32_FILE_ATTRIBUTE_DATA &a, const WIN32_FILE_ATTRIBUTE_DATA &b) {
        return Ticks(a.ftLastWriteTime) == Ticks(b.ftLastWriteTime) && a.nFileSizeLow == b.nFileSizeLow &&
               a.nFileSizeHigh == b.nFileSizeHigh;
    }
    static bool OnFat(const std::string &path) {
        char root[MAX_PATH], fs[32] = "";
        if (!GetVolumePathNameA(path.c_str(), root, sizeof root) ||
            !GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, fs, sizeof fs))
            return true;  // not known: the coarsest clock
        return _strnicmp(fs, "FAT", 3) == 0;
    }
    static bool Settled(const std::string &path, const WIN32_FILE_ATTRIBUTE_DATA &a) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        uint64_t written = Ticks(a.ftLastWriteTime);
        if (Ticks(now) <= written || Ticks(now) - written < kSettledTicks)
            return false;
        return Ticks(now) - written >= kSettledTicksFat || !OnFat(path);
    }

    SRWLOCK lock_ = SRWLOCK_INIT;
    std::vector<Entry> entries_;
};

IniCache &Cache() {
    static IniCache cache;
    return cache;
}

// A rooted path the cache may answer for: the system's own files are partly kept in the
// registry, and a relative name is the platform's to place.
bool Cacheable(const std::string &file) {
    if (IsSystemIni(file))
        return false;
    const std::string path = ProfilePath(file);
    return path.size() > 2 && ((path[1] == ':' && (path[2] == '\\' || path[2] == '/')) || path.rfind("\\\\", 0) == 0);
}

}  // namespace

bool ReadString(const std::string &file, const char *section, const char *key, std::string *value) {
    if (Cacheable(file)) {
        bool found = false;
        std::string v;
        if (Cache().Find(ProfilePath(file), section, key, &found, &v)) {
            if (found)
                *value = v.size() < kValueMax ? v : v.substr(0, kValueMax - 1);
            return found;
        }
    }
    std::vector<char> buf(kValueMax);
    GetPrivateProfileStringA(section, key, kMissing, buf.data(), kValueMax, file.c_str());
    if (std::string(buf.data()) == kMissing)
        return false;
    *value = buf.data();
    return true;
}

namespace {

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

// Two programs, or two threads, editing one file at once would each read it and the second
// replace would drop the first one's key. An edit takes the file's turn from the read to the
// replace: a byte-range lock on a file beside it, which programs in other sessions and on other
// machines sharing the folder see too.
class IniEditLock {
public:
    explicit IniEditLock(const std::string &path) {
        // Without the lock file (a folder that takes no new file) the edit goes ahead alone,
        // and fails itself for the same reason.
        timedOut_ = turn_.Take(path + ".~lock", kWaitMs).fault == FsFault::InUse;
    }

    // Another program has held the file far longer than an edit takes.
    bool TimedOut() const { return timedOut_; }

private:
    static constexpr uint32_t kWaitMs = 10000;
    FileTurn turn_;
    bool timedOut_ = false;
};

// The platform's profile writer rewrites the file in place, a section at a time: a crash or a
// full disk in between cuts it. The edit is made on a whole copy that then replaces the file.
bool WriteWhole(const std::string &file, const char *section, const char *key, const char *value) {
    if (IsSystemIni(file)) {
        // Write-protected is refused as the platform refuses it, whoever runs the program.
        const std::string path = ProfilePath(file);
        if (FileExists(path) && !IsFileWritable(path)) {
            ReportWriteFailure(path, {FsFault::ReadOnly, ERROR_ACCESS_DENIED});
            return false;
        }
        if (WritePrivateProfileStringA(section, key, value, file.c_str()))
            return true;
        ReportWriteFailure(path, LastFsResult());
        return false;
    }
    const std::string path = ProfilePath(file);
    IniEditLock lock(path);
    if (lock.TimedOut()) {
        ReportWriteFailure(path, {FsFault::InUse, ERROR_SHARING_VIOLATION});
        return false;
    }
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
    Cache().Forget(path);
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
