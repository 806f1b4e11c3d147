// The directory search and file tests over POSIX calls, for the native build.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "qv/qvfs.h"

namespace {

std::string OsPath(std::string path) {
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

void PackDosTime(time_t t, uint16_t *time, uint16_t *date) {
    struct tm tm;
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900 - 1980;
    *date = static_cast<uint16_t>(((year < 0 ? 0 : year) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

}  // namespace

class QvfsIterator::Search {
public:
    explicit Search(const std::string &dir) : dir_(OsPath(dir)), d_(opendir(dir_.empty() ? "." : dir_.c_str())) {}
    ~Search() {
        if (d_)
            closedir(d_);
    }
    DIR *dir() const { return d_; }
    const std::string &path() const { return dir_; }

private:
    std::string dir_;
    DIR *d_;
};

QvfsIterator::QvfsIterator(const std::string &directory, const std::string &pattern)
    : directory_(AddTrailingBackslash(directory)), pattern_(pattern) {}

QvfsIterator::~QvfsIterator() = default;

bool QvfsIterator::FindRaw() {
    if (!started_) {
        started_ = true;
        search_ = std::make_unique<Search>(directory_);
    }
    if (!search_ || !search_->dir())
        return false;
    while (dirent *e = readdir(search_->dir())) {
        if (!MatchFilePattern(pattern_.c_str(), e->d_name))
            continue;
        struct stat st;
        if (stat((search_->path() + e->d_name).c_str(), &st) != 0)
            continue;
        find_ = QvFindData{};
        if (S_ISDIR(st.st_mode))
            find_.attributes |= QVFS_DIRECTORY;
        if (!(st.st_mode & S_IWUSR))
            find_.attributes |= QVFS_READONLY;
        find_.size = static_cast<uint64_t>(st.st_size);
        PackDosTime(st.st_mtime, &find_.time, &find_.date);
        std::snprintf(find_.name, sizeof find_.name, "%s", e->d_name);
        return true;
    }
    return false;
}

std::string PlatformPath(const std::string &path) { return OsPath(path); }

bool FileExists(const std::string &path) {
    struct stat st;
    return stat(OsPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The owner's write bit stands for the read-only attribute (and holds for root too).
bool IsFileWritable(const std::string &path) {
    struct stat st;
    return stat(OsPath(path).c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

bool DirectoryExists(const std::string &path) {
    struct stat st;
    return stat(OsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(const std::string &path) { return ::mkdir(OsPath(path).c_str(), 0777) == 0; }

bool RemoveEmptyDirectory(const std::string &path) { return ::rmdir(OsPath(path).c_str()) == 0; }

bool MakeFileWritable(const std::string &path) {
    struct stat st;
    if (stat(OsPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::chmod(OsPath(path).c_str(), st.st_mode | S_IWUSR) == 0;
}

bool MoveFileReplacing(const std::string &from, const std::string &to) {
    return std::rename(OsPath(from).c_str(), OsPath(to).c_str()) == 0;
}

QvFileHandle::QvFileHandle(const std::string &path, int flags, int mode) {
    handle = ::open(OsPath(path).c_str(), flags | O_CLOEXEC, mode);
    error = handle < 0 ? errno : 0;
}

QvFileHandle::~QvFileHandle() {
    if (handle >= 0)
        ::close(handle);
}

std::string QvFileHandle::ErrorText() const { return std::strerror(error); }

bool QvFileHandle::LastWriteTime(std::time_t *when) const {
    struct stat st;
    if (handle < 0 || fstat(handle, &st) != 0)
        return false;
    *when = st.st_mtime;
    return true;
}

bool QueryFileSize(const std::string &path, uint64_t *size) {
    struct stat st;
    if (stat(OsPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}
