// Plain files read and written whole through the operating system, an LZ-expanding reader on
// top, and the exception both throw. (The sectioned data files are QvFile, qvfile.h.)
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qv/qverror.h"

// Code 35 with the path and an error number: a negative one is an LZ expansion result, a
// positive one the operating system's error number (the MS-DOS extended-error numbering).
// The text is "\nQvFile error on PATH - REASON".
class QvfileError : public Qverror {
public:
    QvfileError(const std::string &path, int32_t errorNumber);
    ~QvfileError() override;

    int32_t errorNumber;
    std::string path;
};

// What QvfileError says after the " - " for an error number ("" for 0).
std::string QvfileErrorReason(int32_t errorNumber);

// LZ expansion results.
enum : int32_t {
    QVLZ_BAD_IN_HANDLE = -1,
    QVLZ_BAD_OUT_HANDLE = -2,
    QVLZ_READ = -3,
    QVLZ_WRITE = -4,
    QVLZ_GLOBAL_ALLOC = -5,
    QVLZ_GLOBAL_LOCK = -6,
    QVLZ_BAD_VALUE = -7,
    QVLZ_UNKNOWN_ALGORITHM = -8,
};

enum QvfileMode : int { QvfileRead = 0, QvfileWrite = 1 };

// Mode 0 opens an existing file for reading, mode 1 creates or truncates it for writing;
// neither shares the file. A failed open, read or write throws QvfileError.
class Qvfile {
public:
    Qvfile(const std::string &path, int mode);
    virtual ~Qvfile();
    Qvfile(const Qvfile &) = delete;
    Qvfile &operator=(const Qvfile &) = delete;

    // The bytes transferred; fewer than asked at the end of the file.
    virtual size_t Read(void *buffer, size_t count);
    size_t Write(const void *buffer, size_t count);
    const std::string &Path() const { return path_; }

protected:
    std::string path_;
    intptr_t handle_ = -1;  // the platform's file handle; -1 when none
    void CloseHandle();
};

// Reads the file expanded when it was compressed with the LZ (SZDD) compressor and plainly
// when it was not. An LZ header naming another algorithm throws QvfileError(-8).
class QvLZfile : public Qvfile {
public:
    QvLZfile(const std::string &path, int mode);
    ~QvLZfile() override;

    size_t Read(void *buffer, size_t count) override;
    // The expanded size; the read position stays where it was.
    uint32_t Size();

private:
    int32_t lz_ = -1;  // the LZ handle (the platform's; natively a marker)
    // The native build expands the whole file at opening.
    bool compressed_ = false;
    std::vector<uint8_t> expanded_;
    size_t position_ = 0;
    uint32_t expandedSize_ = 0;
};

// The LZ (SZDD) format: "SZDD" 88 F0 27 33, algorithm 'A', the last character of the original
// name, the expanded length (u32), then the data. False when `bytes` holds no such header
// (a plain file); otherwise *result is 0 with the expansion (cut at the expanded length) or
// a negative LZ result.
bool ExpandLZ(const uint8_t *bytes, size_t size, std::vector<uint8_t> *out, uint32_t *expandedSize,
              int32_t *result);
