// The directory search and file tests over kernel32.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qv/qvfs.h"

void RunBetweenCreateSteps();  // qvfs.cpp: the test hook between Create's steps

class QvfsIterator::Search {
public:
    HANDLE handle = INVALID_HANDLE_VALUE;
    ~Search() {
        if (handle != INVALID_HANDLE_VALUE)
            FindClose(handle);
    }
};

QvfsIterator::QvfsIterator(const std::string &directory, const std::string &pattern)
    : directory_(AddTrailingBackslash(directory)), pattern_(pattern) {}

QvfsIterator::~QvfsIterator() = default;

bool QvfsIterator::FindRaw() {
    WIN32_FIND_DATAA fd;
    if (!started_) {
        started_ = true;
        search_ = std::make_unique<Search>();
        search_->handle = FindFirstFileA((directory_ + pattern_).c_str(), &fd);
        if (search_->handle == INVALID_HANDLE_VALUE)
            return false;
    } else if (!search_ || search_->handle == INVALID_HANDLE_VALUE || !FindNextFileA(search_->handle, &fd)) {
        return false;
    }
    find_ = QvFindData{};
    find_.attributes = fd.dwFileAttributes;
    find_.size = (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    FILETIME local;
    WORD date = 0, time = 0;
    if (FileTimeToLocalFileTime(&fd.ftLastWriteTime, &local) && FileTimeToDosDateTime(&local, &date, &time)) {
        find_.date = date;
        find_.time = time;
    }
    std::snprintf(find_.name, sizeof find_.name, "%s", fd.cFileName);
    return true;
}

std::string PlatformPath(const std::string &path) { return path; }

bool FileExists(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

NameKind LookAtName(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return NameKind::Missing;
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return NameKind::Folder;
    return (a & FILE_ATTRIBUTE_READONLY) ? NameKind::ReadOnlyFile : NameKind::File;
}

bool IsFileWritable(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_READONLY);
}

bool MoveFileReplacing(const std::string &from, const std::string &to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool DirectoryExists(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeDirectory(const std::string &path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool RemoveEmptyDirectory(const std::string &path) { return RemoveDirectoryA(path.c_str()) != 0; }

bool MakeFileWritable(const std::string &path) {
    DWORD a = GetFileAttributesA(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return SetFileAttributesA(path.c_str(), a & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) != 0;
}

bool QueryFileSize(const std::string &path, uint64_t *size) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d) ||
        (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    *size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    return true;
}

bool QueryFileVersion(const std::string &path, FileVersion *version) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d) ||
        (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    auto steps = [](const FILETIME &t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    version->size = (static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    version->writeTime = steps(d.ftLastWriteTime);
    version->ageMs = steps(now) > version->writeTime ? (steps(now) - version->writeTime) / 10000u : 0;
    return true;
}

QvFileHandle::QvFileHandle(const std::string &path, int flags, int mode) {
    handle = _open(path.c_str(), flags, mode);
    error = handle < 0 ? errno : 0;
}

QvFileHandle::~QvFileHandle() {
    if (handle >= 0)
        _close(handle);
}

std::string QvFileHandle::ErrorText() const { return std::strerror(error); }

bool QvFileHandle::LastWriteTime(std::time_t *when) const {
    struct _stat64 st;
    if (handle < 0 || _fstat64(handle, &st) != 0)
        return false;
    *when = static_cast<std::time_t>(st.st_mtime);
    return true;
}

FsFault ClassifyFsError(uint32_t code) {
    switch (code) {
    case ERROR_SUCCESS: return FsFault::None;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FsFault::ReadOnly;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FsFault::InUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FsFault::NoSpace;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return FsFault::NotFound;
    case ERROR_DIRECTORY: return FsFault::IsFolder;
    default: return FsFault::Other;
    }
}

FsResult LastFsResult() {
    FsResult r;
    r.code = GetLastError();
    r.fault = ClassifyFsError(r.code);
    if (r.fault == FsFault::None) {
        r.fault = FsFault::Other;  // a failure the call did not explain
        r.code = ERROR_GEN_FAILURE;
    }
    return r;
}

std::string PlatformErrorText(uint32_t code) {
    char buf[512] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                             sizeof buf, nullptr);
    return std::string(buf, n);
}

namespace {

// Access is refused for a read-only file, for a folder and, by some platforms, for a file
// another program holds open: the folder and the open file are named as such.
FsResult Explain(const std::string &path, FsResult r) {
    if (r.fault != FsFault::ReadOnly)
        return r;
    if (DirectoryExists(path))
        return {FsFault::IsFolder, r.code};
    if (IsFileWritable(path) && !CheckNotHeldOpen(path).ok())
        return {FsFault::InUse, ERROR_SHARING_VIOLATION};
    return r;
}

}  // namespace

// An open that shares nothing fails whatever sharing the other program's handle allows. A
// missing file, or a folder, fails to open for another reason.
FsResult CheckNotHeldOpen(const std::string &path) {
    HANDLE h = CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? FsResult{FsFault::InUse, ERROR_SHARING_VIOLATION} : FsResult{};
    CloseHandle(h);
    return {};
}

FsResult ExamineForReplace(const std::string &path, NameKind *kind, FileVersion *version,
                           const std::function<bool(const FileVersion &)> &wantBytes, std::vector<uint8_t> *bytes) {
    bytes->clear();
    *version = FileVersion{};
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            *kind = NameKind::File;
            return {FsFault::InUse, ERROR_SHARING_VIOLATION};
        }
        // A folder, or a file this program may not read: the slower looks tell.
        *kind = error == ERROR_FILE_NOT_FOUND ? NameKind::Missing : LookAtName(path);
        if (*kind == NameKind::File || *kind == NameKind::ReadOnlyFile) {
            FsResult held = CheckNotHeldOpen(path);
            if (!held.ok())
                return held;
            QueryFileVersion(path, version);
            version->ageMs = 0;
        }
        return {};
    }
    // Not GetFileInformationByHandle, whose volume serial is a slow look under Wine.
    FILE_BASIC_INFO basic;
    LARGE_INTEGER size;
    *kind = NameKind::File;
    if (GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) && GetFileSizeEx(h, &size)) {
        if (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)
            *kind = NameKind::ReadOnlyFile;
        version->size = static_cast<uint64_t>(size.QuadPart);
        version->writeTime = static_cast<uint64_t>(basic.LastWriteTime.QuadPart);
        if (wantBytes && wantBytes(*version) && version->size < (1u << 30)) {
            bytes->resize(static_cast<size_t>(version->size));
            DWORD n = 0;
            if (!ReadFile(h, bytes->data(), static_cast<DWORD>(bytes->size()), &n, nullptr) || n != bytes->size())
                bytes->clear();
        }
    }
    CloseHandle(h);
    return {};
}

namespace {

// The pieces in order from where the handle stands, flushed to the disk.
FsResult WritePieces(HANDLE h, const FsPiece *pieces, size_t count) {
    FsResult r;
    for (size_t i = 0; r.ok() && i < count; ++i) {
        const char *p = static_cast<const char *>(pieces[i].data);
        size_t left = pieces[i].size;
        while (r.ok() && left > 0) {
            DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left), done = 0;
            // A write that stops short where the disk fills succeeds without a reason: the
            // rest is written again, and that write says why, or writes nothing at all.
            if (!WriteFile(h, p, chunk, &done, nullptr))
                r = LastFsResult();
            else if (done == 0)
                r = {FsFault::NoSpace, ERROR_DISK_FULL};
            p += done;
            left -= done;
        }
    }
    if (r.ok() && !FlushFileBuffers(h))
        r = LastFsResult();
    return r;
}

}  // namespace

FsResult WriteFileToDisk(const std::string &path, const FsPiece *pieces, size_t count) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Explain(path, LastFsResult());
    FsResult r = WritePieces(h, pieces, count);
    CloseHandle(h);
    return r;
}

FsResult ReplaceFileByMove(const std::string &from, const std::string &to, bool mayBeFolder) {
    if (mayBeFolder && DirectoryExists(to))
        return {FsFault::IsFolder, ERROR_DIRECTORY};
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Explain(to, LastFsResult());
    return {};
}

FsResult MakeSecondName(const std::string &existing, const std::string &newName, bool nameIsFree) {
    if (!nameIsFree)
        DeleteFileA(newName.c_str());
    if (CreateHardLinkA(newName.c_str(), existing.c_str(), nullptr))
        return {};
    // A volume without hard links (FAT, some shares): a copy.
    if (!CopyFileA(existing.c_str(), newName.c_str(), FALSE))
        return LastFsResult();
    return {};
}

void EndProcessAbruptly(int code) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    for (;;)
        Sleep(INFINITE);
}

FsResult CheckReadable(const std::string &path) {
    if (DirectoryExists(path))
        return {FsFault::IsFolder, ERROR_DIRECTORY};
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return LastFsResult();
    CloseHandle(h);
    return {};
}

FsResult ReadFileWhole(const std::string &path, std::vector<uint8_t> *bytes, uint64_t limit) {
    bytes->clear();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Explain(path, LastFsResult());
    FsResult r;
    uint8_t chunk[65536];
    for (DWORD n = 0; bytes->size() <= limit;) {
        if (!ReadFile(h, chunk, sizeof chunk, &n, nullptr)) {
            r = LastFsResult();
            break;
        }
        if (n == 0)
            break;
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    CloseHandle(h);
    return r;
}

namespace {

// The byte the holder locks: far past the end of any file, where no reader reads and a lock
// never stops a write.
constexpr DWORD kHeldOffsetHigh = 0x100;

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

bool LockHeldByte(HANDLE h) {
    OVERLAPPED at = {};
    at.OffsetHigh = kHeldOffsetHigh;
    return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

// Opened sharing everything, so that the holder can still move the file and others read it.
HANDLE OpenShared(const std::string &path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

HeldFile::~HeldFile() { Close(); }

bool HeldFile::IsOpen() const { return handle_ != -1; }

void HeldFile::Close() {
    if (IsOpen())
        CloseHandle(AsHandle(handle_));
    handle_ = -1;
}

FsResult HeldFile::Create(const std::string &path) {
    Close();
    // Shared with no one: every other open of it fails, which IsFileHeld tells as held, from
    // the instant it has a name; so no private name and no move to its own are needed. The
    // holder moves and removes it through its handle. The lock is for programs that see
    // another's locks but not its share modes (under Wine, those of another wineserver).
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Explain(path, LastFsResult());
    // The file is new and no one else can have it: the lock cannot be refused.
    LockHeldByte(h);
    handle_ = reinterpret_cast<intptr_t>(h);
    fresh_ = true;
    path_ = path;
    RunBetweenCreateSteps();
    return {};
}

namespace {

// The native path of a name, as a rename through a handle wants it: "\??\C:\..." or
// "\??\UNC\server\share\...".
bool NativePathOf(const std::string &path, std::wstring *out) {
    char full[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return false;
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    int wide = MultiByteToWideChar(codePage, 0, full, static_cast<int>(n), nullptr, 0);
    if (wide <= 0)
        return false;
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(codePage, 0, full, static_cast<int>(n), &w[0], wide);
    if (w.compare(0, 4, L"\\\\?\\") == 0 || w.compare(0, 4, L"\\\\.\\") == 0)
        *out = L"\\??\\" + w.substr(4);
    else if (w.compare(0, 2, L"\\\\") == 0)
        *out = L"\\??\\UNC\\" + w.substr(2);
    else
        *out = L"\\??\\" + w;
    return true;
}

}  // namespace

FsResult HeldFile::MoveTo(const std::string &to, bool mayBeFolder) {
    if (!IsOpen())
        return {FsFault::Other, ERROR_INVALID_HANDLE};
    if (mayBeFolder && DirectoryExists(to))
        return {FsFault::IsFolder, ERROR_DIRECTORY};
    std::wstring name;
    if (!NativePathOf(to, &name))
        return {FsFault::NotFound, ERROR_BAD_PATHNAME};
    // One call to the server where a move by name opens, asks and closes the file besides.
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), info->FileNameLength);
    if (!SetFileInformationByHandle(AsHandle(handle_), FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
        return Explain(to, LastFsResult());
    path_ = to;
    return {};
}

void HeldFile::Remove() {
    if (!IsOpen())
        return;
    // Through the handle: no one else can open a file that Create made, and for a held one it
    // spares the removal's own open and close. A file held without the right to remove it
    // through its handle is removed by name, still held.
    FILE_DISPOSITION_INFO gone{TRUE};
    if (!SetFileInformationByHandle(AsHandle(handle_), FileDispositionInfo, &gone, sizeof gone))
        DeleteFileA(path_.c_str());
    Close();
}

FsResult HeldFile::Hold(const std::string &path, uint32_t waitMs, bool make) {
    Close();
    // With DELETE, for Remove, where the folder grants it.
    const DWORD disposition = make ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE h = OpenShared(path, GENERIC_READ | GENERIC_WRITE | DELETE, disposition);
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = OpenShared(path, GENERIC_READ | GENERIC_WRITE, disposition);
    if (h == INVALID_HANDLE_VALUE)
        return Explain(path, LastFsResult());
    for (DWORD start = GetTickCount(); !LockHeldByte(h);) {
        DWORD error = GetLastError();
        // A volume without locks holds nothing: the file is had as it would be without them.
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING && error != ERROR_SHARING_VIOLATION)
            break;
        if (GetTickCount() - start >= waitMs) {
            CloseHandle(h);
            return {FsFault::InUse, ERROR_LOCK_VIOLATION};
        }
        Sleep(5);
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    fresh_ = false;
    path_ = path;
    return {};
}

FsResult HeldFile::Write(const FsPiece *pieces, size_t count) {
    if (!IsOpen())
        return {FsFault::Other, ERROR_INVALID_HANDLE};
    HANDLE h = AsHandle(handle_);
    // A file just made is empty and at its start: each call spared is a trip to the server.
    const bool fresh = fresh_;
    fresh_ = false;
    if (!fresh && (SetFilePointer(h, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(h)))
        return LastFsResult();
    FsResult r = WritePieces(h, pieces, count);
    if (r.ok() && !fresh && !SetEndOfFile(h))
        r = LastFsResult();
    return r;
}

bool IsFileHeld(const std::string &path) {
    HANDLE h = OpenShared(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        h = OpenShared(path, GENERIC_READ, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    bool held = !LockHeldByte(h) && GetLastError() == ERROR_LOCK_VIOLATION;
    CloseHandle(h);  // closing lets a lock this test took go
    return held;
}

namespace {

// The file's number on its volume, from the file's own record: GetFileInformationByHandle adds
// the volume's serial, which under Wine is a slow look at the volume. False where the call is
// not had.
bool FileNumberOf(HANDLE h, int64_t *number) {
    struct InternalInformation {
        LARGE_INTEGER IndexNumber;
    };
    struct StatusBlock {
        union {
            LONG Status;
            PVOID Pointer;
        };
        ULONG_PTR Information;
    };
    using Query = LONG(WINAPI *)(HANDLE, StatusBlock *, PVOID, ULONG, int);
    constexpr int kFileInternalInformation = 6;
    static const Query query =
        reinterpret_cast<Query>(reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
    StatusBlock io{};
    InternalInformation info{};
    if (!query || query(h, &io, &info, sizeof info, kFileInternalInformation) < 0)
        return false;
    *number = info.IndexNumber.QuadPart;
    return true;
}

}  // namespace

bool HeldFile::IsAt(const std::string &path) const {
    if (!IsOpen())
        return false;
    HANDLE h = OpenShared(path, 0, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // Both are files of one folder, so of one volume: their numbers tell them apart.
    int64_t heldNumber = 0, nowNumber = 0;
    bool same;
    if (FileNumberOf(AsHandle(handle_), &heldNumber) && FileNumberOf(h, &nowNumber)) {
        same = heldNumber == nowNumber;
    } else {
        BY_HANDLE_FILE_INFORMATION held, now;
        same = GetFileInformationByHandle(AsHandle(handle_), &held) && GetFileInformationByHandle(h, &now) &&
               now.dwVolumeSerialNumber == held.dwVolumeSerialNumber && now.nFileIndexHigh == held.nFileIndexHigh &&
               now.nFileIndexLow == held.nFileIndexLow;
    }
    CloseHandle(h);
    return same;
}

namespace {

// From the file's own record: GetFileInformationByHandle adds the volume's serial. False where
// the call is not had.
bool StandardInfoOf(HANDLE h, bool *removed) {
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))
        return false;
    // A removed file that others still hold open waits for its last handle to go.
    *removed = standard.NumberOfLinks == 0 || standard.DeletePending;
    return true;
}

}  // namespace

bool HeldFile::IsRemoved() const {
    if (!IsOpen())
        return false;
    bool removed;
    if (StandardInfoOf(AsHandle(handle_), &removed))
        return removed;
    BY_HANDLE_FILE_INFORMATION held;
    return GetFileInformationByHandle(AsHandle(handle_), &held) && held.nNumberOfLinks == 0;
}


void FsPause(uint32_t ms) { Sleep(ms); }
