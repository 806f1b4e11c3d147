// The directory search and file tests over kernel32.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include <cstdio>
#include <cstring>

#include "qv/qvfs.h"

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
