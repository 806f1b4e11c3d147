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

// Turns backslash paths into slash paths and carries out directory walks, file tests, moves, reads
// and writes with POSIX calls. Functions that return an FsResult take their reason from errno
// right after the failing call, before a clean-up call can overwrite it. A file is held through a
// lock on one byte of its open descriptor, so the hold follows the file through renames and ends
// when the descriptor closes. A save through a held file runs Create, Write, then MoveTo, which
// renames the file and flushes the folder entry.
void RunBetweenCreateSteps();  // qvfs.cpp: the test hook between Create's steps

namespace {

std::string OsPath(std::string path) {
    for (char &c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Packs local time in the FAT layout: years since 1980, month and day in the date; hours, minutes
// and two-second steps in the time. 15 March 2024, 14:30:10 gives date 44<<9 | 3<<5 | 15 = 0x586F
// and time 14<<11 | 30<<5 | 5 = 0x73C5. A year before 1980 is stored as 1980, with its month and
// day kept.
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
    // An empty directory opens "." while dir_ stays empty, so joining path() and an entry name
    // still gives a path relative to the current directory.
    explicit Search(const std::string &dir) : dir_(OsPath(dir)), d_(opendir(dir_.empty() ? "." : dir_.c_str())) {}
    ~Search() {
        if (d_)
            closedir(d_);
    }
    DIR *dir() const { return d_; }
    const std::string &path() const { return dir_; }

private:
    // Declared before d_ because members are initialised in this order and opening d_ reads dir_.
    std::string dir_;
    // Owned here; null when the directory could not be opened, which FindRaw treats as a search
    // without entries.
    DIR *d_;
};

QvfsIterator::QvfsIterator(const std::string &directory, const std::string &pattern)
    : directory_(AddTrailingBackslash(directory)), pattern_(pattern) {}

// Defined here, where Search is a complete type, as the unique_ptr needs in order to delete it.
QvfsIterator::~QvfsIterator() = default;

// Applies only the name pattern; the attribute mask and Accept play no part here. "." and ".."
// come through like other names when the pattern matches them.
bool QvfsIterator::FindRaw() {
    if (!started_) {
        // Set before the opening, so a directory that fails to open is not tried again on later
        // calls.
        started_ = true;
        search_ = std::make_unique<Search>(directory_);
    }
    if (!search_ || !search_->dir())
        return false;
    while (dirent *e = readdir(search_->dir())) {
        if (!MatchFilePattern(pattern_.c_str(), e->d_name))
            continue;
        struct stat st;
        // stat follows symbolic links, so a link is reported as its target. An entry that vanished
        // since readdir, or a link to nothing, is skipped and does not end the search.
        if (stat((search_->path() + e->d_name).c_str(), &st) != 0)
            continue;
        // Starts from a blank record because the attribute bits are OR-ed in; otherwise those of
        // the previous entry would stay.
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

// The process's umask takes its bits off 0777. A name that already exists gives false, even when
// it is a folder.
bool MakeDirectory(const std::string &path) { return ::mkdir(OsPath(path).c_str(), 0777) == 0; }

bool RemoveEmptyDirectory(const std::string &path) { return ::rmdir(OsPath(path).c_str()) == 0; }

bool MakeFileWritable(const std::string &path) {
    struct stat st;
    if (stat(OsPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // Adds only the owner's write bit, the one IsFileWritable tests, and keeps the other
    // permissions.
    return ::chmod(OsPath(path).c_str(), st.st_mode | S_IWUSR) == 0;
}

// rename works only within one file system. This form does not flush the folder entry to the disk;
// ReplaceFileByMove does.
bool MoveFileReplacing(const std::string &from, const std::string &to) {
    return std::rename(OsPath(from).c_str(), OsPath(to).c_str()) == 0;
}

QvFileHandle::QvFileHandle(const std::string &path, int flags, int mode) {
    // O_CLOEXEC keeps the descriptor from passing to a program this process starts. The mode
    // counts only when the flags create a file.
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

// Any failure of stat reads as Missing, so a path through a folder that may not be searched does
// too.
NameKind LookAtName(const std::string &path) {
    struct stat st;
    if (stat(OsPath(path).c_str(), &st) != 0)
        return NameKind::Missing;
    if (S_ISDIR(st.st_mode))
        return NameKind::Folder;
    return (st.st_mode & S_IWUSR) ? NameKind::File : NameKind::ReadOnlyFile;
}

bool QueryFileVersion(const std::string &path, FileVersion *version) {
    struct stat st;
    if (stat(OsPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // Counts 100 ns steps from the POSIX epoch of 1970: 3 s and 250 ns give 30,000,002. Windows
    // file times count from 1601, so the two builds' values cannot be compared.
    auto steps = [](const timespec &t) {
        return static_cast<uint64_t>(t.tv_sec) * 10000000u + static_cast<uint64_t>(t.tv_nsec) / 100u;
    };
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    version->size = static_cast<uint64_t>(st.st_size);
    version->writeTime = steps(st.st_mtim);
    // The test comes before the unsigned subtraction, which would wrap to a huge age for a time
    // still to come. One millisecond is 10,000 steps, so 25,000 steps give 2.
    version->ageMs = steps(now) > version->writeTime ? (steps(now) - version->writeTime) / 10000u : 0;
    return true;
}

FsResult ExamineForReplace(const std::string &path, NameKind *kind, FileVersion *version,
                           const std::function<bool(const FileVersion &)> &wantBytes, std::vector<uint8_t> *bytes) {
    bytes->clear();
    *version = FileVersion{};
    *kind = LookAtName(path);
    if ((*kind == NameKind::File || *kind == NameKind::ReadOnlyFile) && QueryFileVersion(path, version)) {
        version->ageMs = 0;
        // A read that fails partway leaves its earlier chunks in the vector; clearing them gives
        // the caller the whole file or nothing.
        if (wantBytes && wantBytes(*version) && !ReadFileWhole(path, bytes).ok())
            bytes->clear();
    }
    return {};
}

// EEXIST and EAGAIN have no class and come out as Other, so a caller that means InUse by EAGAIN
// sets the fault itself, as Hold does.
FsFault ClassifyFsError(uint32_t code) {
    switch (code) {
    case 0: return FsFault::None;
    case EACCES:
    case EPERM:
    case EROFS: return FsFault::ReadOnly;
    case ETXTBSY:
    case EBUSY: return FsFault::InUse;
    case ENOSPC:
    case EDQUOT: return FsFault::NoSpace;
    case ENOENT:
    case ENOTDIR: return FsFault::NotFound;
    case EISDIR: return FsFault::IsFolder;
    default: return FsFault::Other;
    }
}

FsResult LastFsResult() {
    FsResult r;
    r.code = static_cast<uint32_t>(errno);
    r.fault = ClassifyFsError(r.code);
    // With errno at 0 the result would be None and ok() would report success for a failed call.
    if (r.fault == FsFault::None) {
        r.fault = FsFault::Other;  // a failure the call did not explain
        r.code = EIO;
    }
    return r;
}

std::string PlatformErrorText(uint32_t code) { return std::strerror(static_cast<int>(code)); }

namespace {

// The directory of a path, for flushing a rename to the disk.
std::string ParentOf(const std::string &osPath) {
    size_t slash = osPath.rfind('/');
    // "name" gives ".", "/name" gives "/", and "/a/b" gives "/a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : osPath.substr(0, slash);
}

// A rename changes the folder, not the file, so syncing the file alone would not secure it.
// Failures here are ignored, since the move has already happened.
void SyncDirectoryOf(const std::string &osPath) {
    int fd = ::open(ParentOf(osPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// One write may take only part of the data, so the loop goes on from where it stopped and repeats
// a call broken off by a signal. A size of 0 succeeds without touching the data pointer.
bool WriteAll(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure; continuing would loop without progress.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FsResult WriteFileToDisk(const std::string &path, const FsPiece *pieces, size_t count) {
    std::string os = OsPath(path);
    struct stat st;
    if (stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {FsFault::IsFolder, static_cast<uint32_t>(EISDIR)};
    // The old content is gone from this point, and a later failure leaves whatever was written so
    // far.
    int fd = ::open(os.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return LastFsResult();
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i)
        ok = WriteAll(fd, pieces[i].data, pieces[i].size);
    // The chain stops at the first failure, so errno still belongs to it when the result is taken.
    ok = ok && ::fsync(fd) == 0;
    FsResult r = ok ? FsResult{} : LastFsResult();
    // Closing can report a delayed write error; it counts only when no earlier reason is already
    // recorded.
    if (::close(fd) != 0 && r.ok())
        r = LastFsResult();
    return r;
}

FsResult ReplaceFileByMove(const std::string &from, const std::string &to, bool mayBeFolder) {
    std::string osTo = OsPath(to);
    struct stat st;
    // rename would let a folder take the place of an empty folder, so this look refuses folders
    // first. For a file being moved, rename itself refuses a folder as target.
    if (mayBeFolder && stat(osTo.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {FsFault::IsFolder, static_cast<uint32_t>(EISDIR)};
    if (std::rename(OsPath(from).c_str(), osTo.c_str()) != 0)
        return LastFsResult();
    SyncDirectoryOf(osTo);
    return {};
}

FsResult MakeSecondName(const std::string &existing, const std::string &newName, bool nameIsFree) {
    std::string from = OsPath(existing), to = OsPath(newName);
    // link refuses a name in use, so the old file must go first. The two names must differ, or
    // this removes the file to be linked. A failure here is not reported: the link then fails too
    // and the copy is tried.
    if (!nameIsFree)
        ::unlink(to.c_str());
    // Both names now share one content: writing in place shows through both, while a replacing
    // move onto one leaves the other with the old content.
    if (::link(from.c_str(), to.c_str()) == 0)
        return {};
    // A volume without hard links: a copy, written to the disk like any new file.
    std::vector<uint8_t> bytes;
    FsResult r = ReadFileWhole(existing, &bytes);
    if (!r.ok())
        return r;
    FsPiece piece{bytes.data(), bytes.size()};
    return WriteFileToDisk(newName, &piece, 1);
}

void EndProcessAbruptly(int code) { ::_exit(code); }

// Files here are not locked by whoever holds them open.
FsResult CheckNotHeldOpen(const std::string &) { return {}; }

FsResult CheckReadable(const std::string &path) {
    std::string os = OsPath(path);
    struct stat st;
    // Opening a folder for reading succeeds on POSIX, so it has to be ruled out before the open.
    if (stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return {FsFault::IsFolder, static_cast<uint32_t>(EISDIR)};
    int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return LastFsResult();
    ::close(fd);
    return {};
}

FsResult ReadFileWhole(const std::string &path, std::vector<uint8_t> *bytes, uint64_t limit) {
    bytes->clear();
    int fd = ::open(OsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return LastFsResult();
    FsResult r;
    uint8_t chunk[65536];
    // The limit is checked between chunks, so the result can exceed it by up to one chunk. With a
    // limit of 100,000 and a large file read in full chunks, reading stops at 131,072 bytes. The
    // result is still ok: the caller compares the size with its limit.
    while (bytes->size() <= limit) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A folder opens but fails here with EISDIR, which is classed as IsFolder. The bytes read
        // before a failure stay in the vector.
        if (n < 0)
            r = LastFsResult();
        if (n <= 0)
            break;
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    ::close(fd);
    return r;
}

namespace {

// The byte the holder locks: far past the end of any file. Locks of the open file, not of the
// process, so that two holders in one program keep each other out as two programs do.
constexpr off_t kHeldOffset = static_cast<off_t>(1) << 40;

// The zeroed structure matters: locks of the open file require l_pid to be 0.
struct flock HeldByte(short type) {
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = kHeldOffset;
    l.l_len = 1;
    return l;
}

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK, kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK, kGetLock = F_GETLK;
#endif

// Never waits: when another holder has the byte it fails at once with EAGAIN or EACCES, and Hold
// does the waiting. A write lock needs a descriptor opened for writing.
bool LockHeldByte(int fd) {
    struct flock l = HeldByte(F_WRLCK);
    return ::fcntl(fd, kSetLock, &l) == 0;
}

}  // namespace

HeldFile::~HeldFile() { Close(); }

bool HeldFile::IsOpen() const { return handle_ != -1; }

// Closing the descriptor also releases the lock; the file itself stays.
void HeldFile::Close() {
    if (IsOpen())
        ::close(static_cast<int>(handle_));
    handle_ = -1;
}

FsResult HeldFile::Create(const std::string &path) {
    Close();
    static unsigned made = 0;
    const std::string os = OsPath(path);
    // The process id separates programs and the counter separates calls within one: process 4321
    // making "/a/b" first uses "/a/b.4321-1". Decimal digits are hexadecimal digits too, so the
    // tail has the form IsPrivateNameTail describes.
    const std::string own = os + "." + std::to_string(::getpid()) + "-" + std::to_string(++made);
    int fd = ::open(own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return LastFsResult();
    // Locked before the final name exists, so nobody finds the file there unheld. The lock belongs
    // to the file and stays when the private name goes. The result is not tested: without locks
    // the file is still made.
    LockHeldByte(fd);
    RunBetweenCreateSteps();
    // A second name that must be new, then the first goes: a rename would replace.
    FsResult r = ::link(own.c_str(), os.c_str()) == 0 ? FsResult{} : LastFsResult();
    ::unlink(own.c_str());
    // A name already taken arrives here with EEXIST, classed as Other, and the existing file is
    // untouched.
    if (!r.ok()) {
        ::close(fd);
        return r;
    }
    handle_ = fd;
    fresh_ = true;
    path_ = path;
    return {};
}

FsResult HeldFile::MoveTo(const std::string &to, bool mayBeFolder) {
    if (!IsOpen())
        return {FsFault::Other, static_cast<uint32_t>(EBADF)};
    FsResult r = ReplaceFileByMove(path_, to, mayBeFolder);
    // Updated only on success, so after a failed move Remove still deletes the file where it
    // really is.
    if (r.ok())
        path_ = to;
    return r;
}

void HeldFile::Remove() {
    // Removed while still held: no other save can have taken the name meanwhile.
    if (IsOpen())
        ::unlink(OsPath(path_).c_str());
    Close();
}

FsResult HeldFile::Hold(const std::string &path, uint32_t waitMs, bool make) {
    Close();
    // Opened without truncating, because another program may be using the content until the lock
    // is won.
    int fd = ::open(OsPath(path).c_str(), O_RDWR | (make ? O_CREAT : 0) | O_CLOEXEC, 0666);
    if (fd < 0)
        return LastFsResult();
    // Tries every 5 ms and counts only the sleeps. With waitMs 12 it tries at 0, 5, 10 and 15 and
    // then gives up; with 0 it tries once.
    for (uint32_t waited = 0; !LockHeldByte(fd); waited += 5) {
        // A file system without locks holds nothing: the file is had as it would be without them.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            break;
        if (waited >= waitMs) {
            ::close(fd);
            return {FsFault::InUse, static_cast<uint32_t>(EAGAIN)};
        }
        ::usleep(5000);
    }
    handle_ = fd;
    fresh_ = false;
    path_ = path;
    return {};
}

FsResult HeldFile::Write(const FsPiece *pieces, size_t count) {
    if (!IsOpen())
        return {FsFault::Other, static_cast<uint32_t>(EBADF)};
    int fd = static_cast<int>(handle_);
    // A file just made is empty and at its start.
    const bool fresh = fresh_;
    // Cleared before anything is written, so a second Write, even after a failed one, empties the
    // file first.
    fresh_ = false;
    // Truncating does not move the file position; without the seek the next write would start at
    // the old position and leave a gap of zeros before it.
    if (!fresh && (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0))
        return LastFsResult();
    bool ok = true;
    for (size_t i = 0; ok && i < count; ++i)
        ok = WriteAll(fd, pieces[i].data, pieces[i].size);
    ok = ok && ::fsync(fd) == 0;
    return ok ? FsResult{} : LastFsResult();
}

bool IsFileHeld(const std::string &path) {
    int fd = ::open(OsPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock l = HeldByte(F_WRLCK);
    // Asks whether a write lock could be placed, without taking one. The system sets l_type to
    // F_UNLCK when the byte is free and otherwise fills in the lock that stands in the way.
    bool held = ::fcntl(fd, kGetLock, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Device and inode number together identify a file. While the held file is open its inode cannot
// be given to a new one, so a match means the same file.
bool HeldFile::IsAt(const std::string &path) const {
    struct stat held, now;
    return IsOpen() && ::fstat(static_cast<int>(handle_), &held) == 0 && ::stat(OsPath(path).c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

// The link count drops to 0 when the last name is removed or another file is moved over it. A
// further hard link elsewhere keeps it above 0.
bool HeldFile::IsRemoved() const {
    struct stat held;
    return IsOpen() && ::fstat(static_cast<int>(handle_), &held) == 0 && held.st_nlink == 0;
}

// The product is 32-bit, so ms must not exceed 4,294,967.
void FsPause(uint32_t ms) { ::usleep(ms * 1000); }
