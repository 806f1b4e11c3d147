// QvFile: the container of the system's data files. A 596-byte header holds a table of up to 16
// typed sections; the sections' bytes follow it in the order they were written.
//
//   0  31  title "Quill Tone Data File.", zero filled      32 u32 magic 0x1F2E3D4C
//   31  1  0x1A                                            36 u32 version 1
//   40 u32 header size 596   44 u32 section count   48..79 reserved   80 16 x 32-byte entries
//   entry: id, start, end, length, user value (u32 each), 12 reserved bytes   592 u32 reserved
//
// Every operation reports by its result and never throws; error() and errorText() say what
// went wrong last. A section is written into memory and the whole file is then replaced in one
// step (qv/safesave.h), so a failed write never leaves a half-written file:
// the file holds its previous state, and Backup/Restore bring back the version before a save.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qv/bytestream.h"
#include "qv/qvfs.h"

struct FileStamp;

constexpr size_t kQvFileHeaderSize = 596;
constexpr uint32_t kQvFileMaxSections = 16;
constexpr uint32_t kQvFileMagic = 0x1F2E3D4C;
constexpr uint32_t kQvFileVersion = 1;
extern const char kQvFileTitle[];  // "Quill Tone Data File."

// Section ids the system uses.
enum : uint32_t {
    QVSEC_USERS = 6,
    QVSEC_OBJECTS = 7,
    QVSEC_VIEWINFO = 8,
    QVSEC_HEADER_CACHE = 12,
};

struct QvSectionEntry {
    uint32_t id = 0, start = 0, end = 0, length = 0, userValue = 0;
};

class QvFile {
public:
    explicit QvFile(std::string fileName);
    // A file about to be made anew (CreateInMemory): its header is not read.
    struct NotRead {};
    QvFile(std::string fileName, NotRead) : fileName_(std::move(fileName)) {}
    // Ends a section still being written as EndSection(0) does.
    ~QvFile();
    QvFile(const QvFile &) = delete;
    QvFile &operator=(const QvFile &) = delete;

    bool ReadHeader();
    bool Exists() const { return header_ != nullptr; }
    // A whole header with the title, magic, version, size and a count of at most 16.
    bool IsValid() const;
    bool IsWriteProtected() const;
    bool Create();
    bool WriteHeader();
    // A new file built in memory: like Create, but the header and the sections written after it
    // reach the disk only at WriteNewFile, in one write of the whole file to this name (meant for
    // a new file that is moved into place once complete). A failed write leaves no file.
    bool CreateInMemory();
    bool WriteNewFile();
    // The file built in memory takes this name's place whole, in the steps of safesave.h; with
    // `keepBackup` the old file stays as the ".BAK". A failure leaves the old file as it was.
    bool SaveWhole(bool keepBackup);
    // The same for a file this program read or saved as `expected` (safesave.h): a file changed
    // since is left as it is, fsResult() says Changed and `stamp` what is there now; after the
    // save `stamp` is the new file's.
    bool SaveWhole(bool keepBackup, const FileStamp &expected, FileStamp *stamp);

    // The stream of a new section, or null. The bytes reach the file at EndSection.
    ByteWriter *BeginSection(uint32_t id);
    bool EndSection(uint32_t userValue);
    void AbortSection();

    // A stream over exactly the section's bytes, or null (also for a table entry that does not
    // lie inside the file). `ordinal` counts sections of that id from 1 in table order.
    ByteReader *OpenSection(uint32_t id, int ordinal = 1);
    bool CloseSection();

    bool FindSection(uint32_t id, int ordinal, uint32_t *start, uint32_t *end, uint32_t *length,
                     uint32_t *userValue) const;
    bool LocateSection(uint32_t id, int ordinal, uint32_t *start, uint32_t *end, uint32_t *length) const;
    bool HasSection(uint32_t id, int ordinal = 1) const;
    bool GetSectionUserValue(uint32_t id, uint32_t *userValue, int ordinal = 1) const;
    uint32_t SectionCount() const;
    QvSectionEntry Entry(uint32_t index) const;  // a zero entry without a header
    // The table as writers leave it: every recorded section inside the file and behind the one
    // before it, so no two name the same bytes. Bytes behind the last section (an abandoned
    // section's) are no fault.
    bool CheckSectionTable() const;

    // The file becomes its ".BAK", replacing the previous one in one step. Refused, touching
    // nothing, for a file that is its own backup name or when the ".BAK" there is read-only.
    bool Backup();
    bool Restore();
    bool Commit();
    bool Remove();
    static bool RemoveFile(const std::string &path);
    static std::string MakeBackupName(const std::string &fileName);

    const std::string &fileName() const { return fileName_; }
    const std::string &backupName() const { return backupName_; }
    bool backedUp() const { return backedUp_; }
    // The file-error code (QVE_FILE_*) and text of the last failure, 0 and "" after success.
    int32_t error() const { return error_; }
    const std::string &errorText() const { return errorText_; }
    // The platform's reason for the last failed write, None otherwise.
    const FsResult &fsResult() const { return fsResult_; }
    // After SaveWhole with a backup: why the ".BAK" could not be kept (None when it was).
    const FsResult &backupResult() const { return backupResult_; }

    // The bytes of a fresh header (count 0, empty table).
    static std::array<uint8_t, kQvFileHeaderSize> FreshHeader();

private:
    using Header = std::array<uint8_t, kQvFileHeaderSize>;

    bool Fail(int32_t code, const std::string &text) const;
    bool FailHeader() const;  // records why the header is not valid
    void Succeed() const;
    bool ReadWhole(std::vector<uint8_t> *bytes) const;
    bool ReplaceWith(const std::vector<uint8_t> &bytes) const;
    bool FailWrite(const FsResult &r, const std::string &what) const;
    std::vector<FsPiece> MemoryPieces() const;
    bool EndSectionInMemory(std::unique_ptr<ByteWriter> w, uint32_t userValue);
    // The section being written enters the header's table (the caller checked its size).
    void AddPendingEntry(size_t length, uint32_t userValue);
    uint32_t Field(size_t offset) const;
    void SetField(size_t offset, uint32_t v);
    void SetEntry(uint32_t index, const QvSectionEntry &e);
    bool CheckEntry(const QvSectionEntry &e, uint64_t fileSize) const;

    std::unique_ptr<Header> header_;
    size_t headerBytes_ = 0;  // how much of the header the file held
    std::unique_ptr<ByteReader> reader_;
    std::vector<uint8_t> readerBytes_;
    std::unique_ptr<ByteWriter> writer_;
    QvSectionEntry pending_;
    // The sections of a file built in memory, in order; inMemory_ until it is written.
    std::vector<std::unique_ptr<ByteWriter>> memorySections_;
    uint64_t memorySize_ = 0;
    bool inMemory_ = false;
    std::string fileName_;
    std::string backupName_;
    bool backedUp_ = false;
    mutable int32_t error_ = 0;
    mutable std::string errorText_;
    mutable FsResult fsResult_;
    FsResult backupResult_;
};

namespace qvfile_test {
// Makes every file replacement after the next `count` fail, as a full disk would; -1 ends it.
void FailReplacementsAfter(int count);
}  // namespace qvfile_test
