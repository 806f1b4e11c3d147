// Plain files over kernel32 and LZ files over the system's LZ expansion functions.
#include <windows.h>
#include <lzexpand.h>

#include <algorithm>

#include "qv/plainfile.h"

namespace {

// The class keeps its handle as an integer so that its header needs no Windows types; this turns
// it back.
HANDLE H(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// What LZInit hands back for a file that is not compressed: the file handle itself.
bool IsLzHandle(int32_t lz, intptr_t file) { return lz >= 0 && lz != static_cast<int32_t>(file); }

}  // namespace

// The share mode of 0 refuses other openings of the file while this handle is open.
Qvfile::Qvfile(const std::string &path, int mode) : path_(path) {
    if (mode != QvfileRead && mode != QvfileWrite)
        QV_THROW(QvfileError(path, ERROR_INVALID_ACCESS));
    HANDLE h = mode == QvfileRead
                   ? CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                   : CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error number is fetched at once, before another system call can replace it.
    if (h == INVALID_HANDLE_VALUE)
        QV_THROW(QvfileError(path, static_cast<int32_t>(GetLastError())));
    // INVALID_HANDLE_VALUE is -1 as an integer, the same value the member uses for "none".
    handle_ = reinterpret_cast<intptr_t>(h);
}

Qvfile::~Qvfile() { CloseHandle(); }

void Qvfile::CloseHandle() {
    // The leading :: picks the system function; without it the name would mean this member
    // function.
    if (handle_ != -1)
        ::CloseHandle(H(handle_));
    handle_ = -1;
}

size_t Qvfile::Read(void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        // ReadFile takes a 32-bit count, so a larger request is split into pieces of at most
        // 0x40000000 bytes (1 GiB).
        DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 0x40000000)), got = 0;
        if (!ReadFile(H(handle_), static_cast<char *>(buffer) + done, want, &got, nullptr))
            QV_THROW(QvfileError(path_, static_cast<int32_t>(GetLastError())));
        // A successful read of zero bytes is the end of the file.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

size_t Qvfile::Write(const void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 0x40000000)), put = 0;
        if (!WriteFile(H(handle_), static_cast<const char *>(buffer) + done, want, &put, nullptr))
            QV_THROW(QvfileError(path_, static_cast<int32_t>(GetLastError())));
        // Without this stop, a write that succeeds but takes nothing would loop forever. The
        // caller then gets a count below what was asked.
        if (put == 0)
            break;
        done += put;
    }
    return done;
}

QvLZfile::QvLZfile(const std::string &path, int mode) : Qvfile(path, mode) {
    // The LZ functions take the file handle in the old integer form.
    INT lz = LZInit(static_cast<INT>(handle_));
    // The base has already opened the file, so throwing here still closes it through ~Qvfile.
    if (lz < 0)
        QV_THROW(QvfileError(path, lz));
    lz_ = lz;
    // Settles who closes the file: LZClose for a compressed one, the base class for a plain one.
    compressed_ = IsLzHandle(lz_, handle_);
}

QvLZfile::~QvLZfile() {
    if (compressed_) {
        LZClose(lz_);  // closes the file handle with it
        // Keeps ~Qvfile, which runs next, from closing the same handle a second time.
        handle_ = -1;
    }
}

// LZRead also accepts the plain file handle, so both kinds of file take this path. A negative
// return is an LZ result and goes into the exception unchanged.
size_t QvLZfile::Read(void *buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        INT want = static_cast<INT>(std::min<size_t>(count - done, 0x40000000));
        INT got = LZRead(lz_, static_cast<char *>(buffer) + done, want);
        if (got < 0)
            QV_THROW(QvfileError(path_, got));
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

// Seeks to the end to learn the size, then back to where it was; the last argument is 0 for the
// start, 1 for the current position and 2 for the end. A failed first seek is carried into end, so
// one test covers both.
uint32_t QvLZfile::Size() {
    LONG at = LZSeek(lz_, 0, 1);
    LONG end = at < 0 ? at : LZSeek(lz_, 0, 2);
    if (end < 0)
        QV_THROW(QvfileError(path_, static_cast<int32_t>(end)));
    LZSeek(lz_, at, 0);
    return static_cast<uint32_t>(end);
}
