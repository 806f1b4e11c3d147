// The ZIP container of the settings archives and the help files, over zlib's deflate.
//
// Archives are written with local headers, deflated members under bare names, the central
// directory and its end record: no data descriptors, extra fields, comments, ZIP64 or
// encryption, so standard unzip tools read them. The reader works from the central directory,
// takes stored and deflated members (archives also come from other writers), checks sizes and
// CRCs, and never writes outside the paths its caller chose: a member whose name holds a path
// part ("\", "/", ":", "..") or a control character is refused.
//
// Failures are statuses with a text of their own (ZipStatusText), which the settings commands
// show as their reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ZipStatus {
    Ok,
    NoFiles,         // the file patterns matched no file
    CannotReadFile,  // a file to be archived could not be read
    CannotCreate,
    WriteFailed,
    CannotOpen,
    ReadFailed,
    TooLarge,
    NotAnArchive,
    Damaged,
    Unsupported,  // a compression method other than stored or deflated, ZIP64, spanning
    Encrypted,
    BadName,  // a member to extract has a path part in its name
    CrcMismatch,
    CompressFailed,
    CannotWriteMember,
};

const char *ZipStatusText(ZipStatus status);

// Limits that keep a damaged or hostile archive from exhausting memory.
constexpr uint64_t kZipMaxArchiveSize = 64u << 20;
constexpr uint32_t kZipMaxMemberSize = 16u << 20;

constexpr uint16_t kZipStored = 0;
constexpr uint16_t kZipDeflated = 8;

struct ZipMember {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;  // DOS time and date of the member's file
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t dataOffset = 0;  // where the member's data starts in the archive
    // Set by the caller to extract the member to that path; empty members are skipped.
    std::string outputPath;
};

// A file to archive under a bare name, or, when `inMemory`, the bytes of `content`.
struct ZipSource {
    std::string path;
    std::string name;
    uint16_t time = 0;
    uint16_t date = (1 << 5) | 1;  // 1980-01-01
    bool inMemory = false;
    std::string content{};  // initialised, so that a source may name its path and name alone
};

// True when the name is a bare file name: not empty, no "\", "/", ":", "..", no control byte.
bool IsBareMemberName(const std::string &name);

// The files of a comma-separated list of patterns, each a directory and a name in which "?"
// stands for exactly one character and "*" for any run; each pattern's files in
// directory-listing order.
std::vector<ZipSource> ExpandFilePatterns(const std::string &patterns);

// Writes an archive of the files; a failure leaves the path as it was. No files at all
// is the failure NoFiles, and the path is not touched.
ZipStatus CreateZipArchive(const std::string &path, const std::vector<ZipSource> &files);
// The bytes of such an archive.
ZipStatus BuildZipArchive(const std::vector<ZipSource> &files, std::vector<uint8_t> *out);

// Reads the member list of an archive file.
ZipStatus ReadZipDirectory(const std::string &path, std::vector<ZipMember> *members);
// Extracts the members that have an output path, replacing files there. Every member is
// inflated and checked before the first file is replaced, so a damaged archive changes nothing.
ZipStatus ExtractZipMembers(const std::string &path, const std::vector<ZipMember> &members);

// The same over archive bytes in memory.
ZipStatus ParseZipDirectory(const uint8_t *data, size_t size, std::vector<ZipMember> *members);
ZipStatus InflateZipMember(const uint8_t *data, size_t size, const ZipMember &member,
                           std::vector<uint8_t> *out);
