// Plain files over POSIX, with the errors numbered as the operating system of the product
// numbers them; LZ files are expanded here at opening.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "qv/plainfile.h"
#include "qv/qvfs.h"

namespace {

// Translates errno into the numbers QvfileErrorReason has texts for, so ENOENT becomes 2, "File
// not found". Values not listed become 31.
int32_t SystemErrorNumber(int e) {
    switch (e) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 19;
    case EWOULDBLOCK: return 32;
    case ENOSPC: return 39;
    case EEXIST: return 80;
    case EINVAL: return 87;
    default: return 31;  // general failure
    }
}

}  // namespace

// A constructor that throws does not run ~Qvfile, so the descriptor is closed by hand when the
// lock fails, and handle_ is set only once both steps have succeeded.
Qvfile::Qvfile(const std::string &path, int mode) : path_(path) {
    if (mode != QvfileRead && mode != QvfileWrite)
        QV_THROW(QvfileError(path, 12));  // invalid access code
    const std::string os = PlatformPath(path);
    int fd = mode == QvfileRead ? ::open(os.c_str(), O_RDONLY | O_CLOEXEC)
                                : ::open(os.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        QV_THROW(QvfileError(path, SystemErrorNumber(errno)));
    // No sharing: another opening of the file while this one holds it is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        int e = errno;
        ::close(fd);
        QV_THROW(QvfileError(path, e == EWOULDBLOCK ? 32 : SystemErrorNumber(e)));
    }
    handle_ = fd;
}

Qvfile::~Qvfile() { CloseHandle(); }

// Resetting the handle makes a second call do nothing.
void Qvfile::CloseHandle() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
    handle_ = -1;
}

// One read may deliver less than was asked, so the loop goes on until the count is met or the file
// ends. A call interrupted by a signal is simply repeated.
size_t Qvfile::Read(void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(static_cast<int>(handle_), static_cast<char *>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            QV_THROW(QvfileError(path_, SystemErrorNumber(errno)));
        // Zero bytes means the end of the file; the caller sees it as a short count, not as an
        // error.
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// A partial write continues from where it stopped, so a normal return means that all count bytes
// were accepted.
size_t Qvfile::Write(const void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(static_cast<int>(handle_), static_cast<const char *>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            QV_THROW(QvfileError(path_, SystemErrorNumber(errno)));
        done += static_cast<size_t>(n);
    }
    return done;
}

// Takes in the raw bytes, then lets ExpandLZ decide whether they are compressed. In write mode
// nothing is read, and the empty input counts as a plain file of size 0.
QvLZfile::QvLZfile(const std::string &path, int mode) : Qvfile(path, mode) {
    std::vector<uint8_t> bytes;
    if (mode == QvfileRead) {
        uint8_t buf[65536];
        size_t n;
        // Qualified to get the raw bytes from the base class; this class's own Read serves from
        // expanded_, which is still empty here.
        while ((n = Qvfile::Read(buf, sizeof buf)) > 0)
            bytes.insert(bytes.end(), buf, buf + n);
    }
    int32_t result = 0;
    compressed_ = ExpandLZ(bytes.data(), bytes.size(), &expanded_, &expandedSize_, &result);
    // The base part is complete by now, so its destructor closes the file when this throws.
    if (compressed_ && result < 0)
        QV_THROW(QvfileError(path, result));
    if (!compressed_) {  // a plain file reads as it is
        expanded_ = std::move(bytes);
        // Taken from expanded_, since bytes has just been moved from.
        expandedSize_ = static_cast<uint32_t>(expanded_.size());
    }
    lz_ = 0;
}

QvLZfile::~QvLZfile() = default;

// Serves from memory and never touches the file. At the end n is 0, and the buffer is left alone.
size_t QvLZfile::Read(void *buffer, size_t count) {
    size_t n = position_ < expanded_.size() ? std::min(count, expanded_.size() - position_) : 0;
    if (n)
        std::memcpy(buffer, expanded_.data() + position_, n);
    position_ += n;
    return n;
}

// For a compressed file this is the length its header announces. Data that was cut short yields
// fewer bytes, and Read stops at those.
uint32_t QvLZfile::Size() { return expandedSize_; }
