/*
 * Keeps a table of sections in a 596-byte header held in memory and moves section bytes between
 * that container and the disk. Writing runs from BeginSection through a ByteWriter to EndSection,
 * which either replaces the whole file on disk or, after CreateInMemory, queues the section until
 * WriteNewFile or SaveWhole. Reading runs from OpenSection to CloseSection over a private copy of
 * the section's bytes. One reader or one writer can be open at a time, and both share the header.
 * Failures go through Fail, which leaves a code and text for the caller.
 */
#include "qv/qvfile.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "qv/qverror.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets others link to this one.
const char kQvFileTitle[] = "Quill Tone Data File.";

namespace {

// Byte offsets in the header. Entry i starts at 80 + 32 * i, so entry 1 is at 112 and the
// sixteenth ends at 592; the last 4 bytes bring the header to 596.
enum : size_t {
    // FreshHeader writes this byte, but IsValid does not look at it.
    kOffMark = 31,
    kOffMagic = 32,
    kOffVersion = 36,
    kOffSize = 40,
    kOffCount = 44,
    kOffTable = 80,
    kEntrySize = 32,
};

// The title and its terminating zero are what identify the file.
constexpr size_t kTitleCheck = sizeof kQvFileTitle;
static_assert(kTitleCheck == 22, "the header check covers offsets 0-21");
static_assert(kOffTable + kQvFileMaxSections * kEntrySize + 4 == kQvFileHeaderSize, "header layout");

// Negative means off. With 2, two writes pass while the count drops to 0, and from then on each
// write fails until the value is set again.
int g_replacementsLeft = -1;

std::string Num(uint64_t v) { return std::to_string(v); }

// The test hook: true when this write is to fail as on a full disk.
bool HookFailsWrite() {
    if (g_replacementsLeft == 0)
        return true;
    if (g_replacementsLeft > 0)
        --g_replacementsLeft;
    return false;
}

}  // namespace

void qvfile_test::FailReplacementsAfter(int count) { g_replacementsLeft = count; }

std::array<uint8_t, kQvFileHeaderSize> QvFile::FreshHeader() {
    Header h{};
    std::memcpy(h.data(), kQvFileTitle, sizeof kQvFileTitle);
    h[kOffMark] = 0x1A;
    ByteWriter w;
    w.U32(kQvFileMagic);
    w.U32(kQvFileVersion);
    w.U32(kQvFileHeaderSize);
    w.U32(0);
    // The four fields lie back to back from offset 32, in the order they were written above, so
    // one copy places them all.
    std::memcpy(h.data() + kOffMagic, w.data().data(), w.size());
    return h;
}

// An empty name leaves the object without a header. The result of ReadHeader is not passed on, so
// callers ask Exists, IsValid or error.
QvFile::QvFile(std::string fileName) : fileName_(std::move(fileName)) {
    if (!fileName_.empty())
        ReadHeader();
}

QvFile::~QvFile() {
    // Nobody can see the result here. A caller that needs to know whether the section was saved
    // calls EndSection itself, and one that wants it dropped calls AbortSection. For a file still
    // in memory, nothing reaches the disk.
    if (writer_)
        EndSection(0);
    // readerBytes_ is declared after reader_ and would be destroyed first, so the reader is
    // dropped while its bytes still exist.
    reader_.reset();
}

// Returns false so that callers can fail and return in one statement. It also clears fsResult_, so
// a platform reason has to be stored after this call, as FailWrite does.
bool QvFile::Fail(int32_t code, const std::string &text) const {
    fsResult_ = FsResult{};
    error_ = code;
    errorText_ = fileName_ + ": " + text;
    return false;
}

void QvFile::Succeed() const {
    fsResult_ = FsResult{};
    error_ = 0;
    errorText_.clear();
}

// Needs a header: header_ is dereferenced unchecked, so callers test it first.
uint32_t QvFile::Field(size_t offset) const {
    ByteReader r(header_->data() + offset, 4);
    return r.U32("header field");
}

void QvFile::SetField(size_t offset, uint32_t v) {
    // Low byte first: 596 is 0x254 and is stored as 54 02 00 00. This changes the header in
    // memory; the disk sees it at the next replacement.
    for (int i = 0; i < 4; ++i)
        (*header_)[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

QvSectionEntry QvFile::Entry(uint32_t index) const {
    QvSectionEntry e;
    // The bound is the table's capacity, not the section count, so an index past the count yields
    // whatever that slot holds.
    if (!header_ || index >= kQvFileMaxSections)
        return e;
    size_t at = kOffTable + index * kEntrySize;
    e.id = Field(at);
    e.start = Field(at + 4);
    e.end = Field(at + 8);
    e.length = Field(at + 12);
    e.userValue = Field(at + 16);
    return e;
}

void QvFile::SetEntry(uint32_t index, const QvSectionEntry &e) {
    size_t at = kOffTable + index * kEntrySize;
    // Also zeroes the 12 reserved bytes, so nothing from an earlier use of the slot stays behind
    // the five fields.
    std::memset(header_->data() + at, 0, kEntrySize);
    SetField(at, e.id);
    SetField(at + 4, e.start);
    SetField(at + 8, e.end);
    SetField(at + 12, e.length);
    SetField(at + 16, e.userValue);
}

// True means that all 596 bytes were read, not that they are valid: a foreign file gives true with
// error() set. A short file gives false, yet Exists() is true afterwards.
bool QvFile::ReadHeader() {
    header_.reset();
    headerBytes_ = 0;
    inMemory_ = false;
    memorySections_.clear();
    FILE *f = std::fopen(PlatformPath(fileName_).c_str(), "rb");
    if (!f)
        return Fail(QVE_FILE_NOT_FOUND, "cannot open the file for reading");
    // The buffer starts out as a fresh header, so the part a short file lacks holds default
    // values. headerBytes_ is what tells such a header from a real one.
    header_ = std::make_unique<Header>(FreshHeader());
    headerBytes_ = std::fread(header_->data(), 1, kQvFileHeaderSize, f);
    std::fclose(f);
    if (headerBytes_ < kQvFileHeaderSize)
        return FailHeader();
    // The header was read; error() tells why it is not valid, when it is not.
    if (IsValid())
        Succeed();
    else
        FailHeader();
    return true;
}

bool QvFile::FailHeader() const {
    if (!header_)
        return Fail(QVE_FILE_NOT_FOUND, "the file does not exist or cannot be read");
    if (headerBytes_ < kQvFileHeaderSize)
        return Fail(QVE_FILE_READ, "header of " + Num(headerBytes_) + " bytes, " + Num(kQvFileHeaderSize) +
                                       " expected");
    uint32_t count = Field(kOffCount);
    bool titled = std::memcmp(header_->data(), kQvFileTitle, kTitleCheck) == 0;
    // The count is blamed only when the title matches; in a foreign file those four bytes could
    // hold anything.
    return Fail(QVE_FILE_CORRUPT, titled && count > kQvFileMaxSections
                                      ? "header claims " + Num(count) + " sections, at most 16 fit"
                                      : "not a data file of this system");
}

// The size test comes before the fields are compared. Table entries are not examined here;
// CheckEntry does that when a section is opened or the table is checked.
bool QvFile::IsValid() const {
    // A short file is not a file with default fields: a zero-length file is damaged, not empty.
    return header_ && headerBytes_ == kQvFileHeaderSize &&
           std::memcmp(header_->data(), kQvFileTitle, kTitleCheck) == 0 && Field(kOffMagic) == kQvFileMagic &&
           Field(kOffVersion) == kQvFileVersion && Field(kOffSize) == kQvFileHeaderSize &&
           Field(kOffCount) <= kQvFileMaxSections;
}

// Without a header the disk is not asked, so a new file can be created. If the write is then
// refused as read-only, FailWrite still reports QVE_FILE_ACCESS.
bool QvFile::IsWriteProtected() const { return header_ && !IsFileWritable(fileName_); }

// Gives the raw field, which may exceed 16 in a damaged header, so loops over it test IsValid
// first.
uint32_t QvFile::SectionCount() const { return header_ ? Field(kOffCount) : 0; }

bool QvFile::ReadWhole(std::vector<uint8_t> *bytes) const {
    FsResult r = ReadFileWhole(fileName_, bytes);
    if (r.ok())
        return true;
    // Only a fault past the open is a read error; the rest leave the file unopened.
    return Fail(r.fault == FsFault::Other ? QVE_FILE_READ : QVE_FILE_OPEN,
                "cannot read the file: " + FsResultText(r));
}

bool QvFile::FailWrite(const FsResult &r, const std::string &what) const {
    Fail(r.fault == FsFault::ReadOnly ? QVE_FILE_ACCESS : QVE_FILE_WRITE, what + ": " + FsResultText(r));
    fsResult_ = r;
    return false;
}

// Touches the disk and the error state but not the held header, so callers decide whether their
// header changes stand or are taken back.
bool QvFile::ReplaceWith(const std::vector<uint8_t> &bytes) const {
    FsResult r = HookFailsWrite() ? FsResult{FsFault::NoSpace, 0} : SaveFileWhole(fileName_, bytes, false);
    if (!r.ok())
        return FailWrite(r, "cannot replace the file");
    Succeed();
    return true;
}

bool QvFile::Create() {
    if (IsWriteProtected())
        return Fail(QVE_FILE_ACCESS, "the file is write-protected");
    Header fresh = FreshHeader();
    if (!ReplaceWith(std::vector<uint8_t>(fresh.begin(), fresh.end())))
        return false;  // the file and the header held stay as they were
    // From here the old state is given up: a section being written is lost, and a stream handed
    // out earlier is no longer valid.
    inMemory_ = false;
    memorySections_.clear();
    reader_.reset();
    writer_.reset();
    header_ = std::make_unique<Header>(fresh);
    headerBytes_ = kQvFileHeaderSize;
    return true;
}

bool QvFile::WriteHeader() {
    if (!header_)
        return Fail(QVE_FILE_WRITE, "no header to write");
    if (IsWriteProtected())
        return Fail(QVE_FILE_ACCESS, "the file is write-protected");
    std::vector<uint8_t> bytes;
    if (!ReadWhole(&bytes))
        return false;
    // A shorter file is padded with zeros; otherwise the copy below would run past the end of the
    // vector.
    if (bytes.size() < kQvFileHeaderSize)
        bytes.resize(kQvFileHeaderSize);
    std::memcpy(bytes.data(), header_->data(), kQvFileHeaderSize);
    return ReplaceWith(bytes);
}

bool QvFile::CreateInMemory() {
    if (IsWriteProtected()) {
        Fail(QVE_FILE_ACCESS, "the file is write-protected");
        fsResult_ = {FsFault::ReadOnly, 0};  // the reason a caller names
        return false;
    }
    reader_.reset();
    writer_.reset();
    header_ = std::make_unique<Header>(FreshHeader());
    headerBytes_ = kQvFileHeaderSize;
    memorySections_.clear();
    // The size counts the header, so the first section starts at 596.
    memorySize_ = kQvFileHeaderSize;
    inMemory_ = true;
    Succeed();
    return true;
}

std::vector<FsPiece> QvFile::MemoryPieces() const {
    // The pieces refer to the header and the finished sections where they lie, so both must stay
    // unchanged until the write is over. Their order matches the start offsets in the table.
    std::vector<FsPiece> pieces{{header_->data(), kQvFileHeaderSize}};
    for (const auto &section : memorySections_)
        pieces.push_back({section->data().data(), section->size()});
    return pieces;
}

bool QvFile::WriteNewFile() {
    // An open section is refused because its bytes are in neither the table nor the pieces.
    if (!inMemory_ || writer_)
        return Fail(QVE_FILE_WRITE, "no file built in memory to write");
    std::vector<FsPiece> pieces = MemoryPieces();
    FsResult r = HookFailsWrite() ? FsResult{FsFault::NoSpace, 0}
                                  : WriteFileToDisk(fileName_, pieces.data(), pieces.size());
    if (!r.ok()) {
        // Whatever stands at the name goes, even a file from before the call. The sections stay in
        // memory, so the write can be tried again.
        std::remove(PlatformPath(fileName_).c_str());
        return FailWrite(r, "write failure");
    }
    // The disk now matches the header, so later sections are read from and appended to the file
    // itself.
    inMemory_ = false;
    memorySections_.clear();
    Succeed();
    return true;
}

bool QvFile::SaveWhole(bool keepBackup) { return SaveWhole(keepBackup, FileStamp{}, nullptr); }

bool QvFile::SaveWhole(bool keepBackup, const FileStamp &expected, FileStamp *stamp) {
    if (!inMemory_ || writer_)
        return Fail(QVE_FILE_WRITE, "no file built in memory to write");
    std::vector<FsPiece> pieces = MemoryPieces();
    // When the test hook fails the save, neither backupResult_ nor `stamp` is touched. After a
    // failure the sections stay in memory for another try.
    FsResult r = HookFailsWrite() ? FsResult{FsFault::NoSpace, 0}
                                  : SaveFileWhole(fileName_, pieces.data(), pieces.size(), keepBackup, &backupResult_,
                                                  expected, stamp);
    if (!r.ok())
        return FailWrite(r, "the new file could not take the place of the old");
    inMemory_ = false;
    memorySections_.clear();
    Succeed();
    return true;
}

// The object owns the stream; the pointer is valid until EndSection or AbortSection.
ByteWriter *QvFile::BeginSection(uint32_t id) {
    if (!IsValid()) {
        FailHeader();
        return nullptr;
    }
    if (reader_ || writer_) {
        Fail(QVE_FILE_WRITE, "a section is open");
        return nullptr;
    }
    if (!inMemory_ && IsWriteProtected()) {
        Fail(QVE_FILE_ACCESS, "the file is write-protected");
        return nullptr;
    }
    if (SectionCount() >= kQvFileMaxSections) {
        Fail(QVE_FILE_WRITE, "the section table is full");
        return nullptr;
    }
    uint64_t size = memorySize_;
    // A failed query becomes a size too large for the 32-bit offsets, so the test below rejects
    // both cases.
    if (!inMemory_ && !QueryFileSize(fileName_, &size))
        size = UINT64_MAX;
    if (size > UINT32_MAX) {
        Fail(QVE_FILE_OPEN, "cannot open the file to append a section");
        return nullptr;
    }
    pending_ = QvSectionEntry{};
    pending_.id = id;
    // New sections go at the current end, behind any bytes that no entry names.
    pending_.start = static_cast<uint32_t>(size);
    writer_ = std::make_unique<ByteWriter>();
    Succeed();
    return writer_.get();
}

bool QvFile::EndSection(uint32_t userValue) {
    if (!writer_)
        return Fail(QVE_FILE_WRITE, "no section is being written");
    // Taken out first, so the section is closed whatever happens next. After a failure its bytes
    // are gone and it must be written again from BeginSection.
    std::unique_ptr<ByteWriter> w = std::move(writer_);
    if (inMemory_)
        return EndSectionInMemory(std::move(w), userValue);
    std::vector<uint8_t> bytes;
    if (!ReadWhole(&bytes))
        return false;
    // The start offset was fixed in BeginSection. If the file has another length now, the entry
    // would point at the wrong bytes. The sum is limited because `end` has 32 bits.
    if (bytes.size() != pending_.start || bytes.size() + w->size() > UINT32_MAX)
        return Fail(QVE_FILE_WRITE, "the file changed while a section was written");
    Header before = *header_;
    // The entry enters the header before the header is copied over the old one, so table and bytes
    // reach the disk in one replacement. In an empty container, 100 bytes give start 596, end 696,
    // length 100 and a 696-byte file.
    AddPendingEntry(w->size(), userValue);
    bytes.insert(bytes.end(), w->data().begin(), w->data().end());
    std::memcpy(bytes.data(), header_->data(), kQvFileHeaderSize);
    if (!ReplaceWith(bytes)) {
        *header_ = before;  // the file kept its previous state; so does the table
        return false;
    }
    return true;
}

void QvFile::AddPendingEntry(size_t length, uint32_t userValue) {
    QvSectionEntry e = pending_;
    e.end = static_cast<uint32_t>(e.start + length);
    e.length = e.end - e.start;
    e.userValue = userValue;
    uint32_t count = SectionCount();
    // The old count is the index of the first free slot; BeginSection made sure it is below 16.
    SetEntry(count, e);
    SetField(kOffCount, count + 1);
}

bool QvFile::EndSectionInMemory(std::unique_ptr<ByteWriter> w, uint32_t userValue) {
    if (memorySize_ + w->size() > UINT32_MAX)
        return Fail(QVE_FILE_WRITE, "the file would grow past 4 GB");
    AddPendingEntry(w->size(), userValue);
    // Must come before the move below, which leaves `w` null. The sum is the start of the next
    // section.
    memorySize_ += w->size();
    memorySections_.push_back(std::move(w));
    Succeed();
    return true;
}

// The table is untouched, since an entry is added only when a section ends.
void QvFile::AbortSection() { writer_.reset(); }

bool QvFile::CheckEntry(const QvSectionEntry &e, uint64_t fileSize) const {
    std::string which = "section " + Num(e.id);
    // Testing the order of the bounds first keeps the subtraction below from wrapping: 700..650
    // would give a length of 4294967246.
    if (e.start < kQvFileHeaderSize || e.end < e.start)
        return Fail(QVE_FILE_CORRUPT, which + " has bad bounds " + Num(e.start) + ".." + Num(e.end));
    if (e.length != e.end - e.start)
        return Fail(QVE_FILE_CORRUPT, which + " length " + Num(e.length) + " does not match its bounds");
    if (e.end > fileSize)
        return Fail(QVE_FILE_CORRUPT, which + " runs past the end of the file (end " + Num(e.end) + ", size " +
                                          Num(fileSize) + ")");
    return true;
}

bool QvFile::CheckSectionTable() const {
    if (!IsValid())
        return FailHeader();
    uint64_t size;
    if (!QueryFileSize(fileName_, &size))
        return Fail(QVE_FILE_OPEN, "cannot open the file for reading");
    uint32_t behind = kQvFileHeaderSize;
    for (uint32_t i = 0; i < SectionCount(); ++i) {
        QvSectionEntry e = Entry(i);
        if (!CheckEntry(e, size))
            return false;
        // Gaps are allowed, overlaps are not: after 596..696, a start of 696 or 700 passes and 650
        // fails.
        if (e.start < behind)
            return Fail(QVE_FILE_CORRUPT, "section " + Num(e.id) + " (entry " + Num(i) +
                                              ") overlaps the section before it");
        behind = e.end;
    }
    return true;
}

ByteReader *QvFile::OpenSection(uint32_t id, int ordinal) {
    if (!IsValid()) {
        FailHeader();
        return nullptr;
    }
    if (reader_ || writer_) {
        Fail(QVE_FILE_READ, "a section is open");
        return nullptr;
    }
    QvSectionEntry e;
    e.id = id;
    if (!FindSection(id, ordinal, &e.start, &e.end, &e.length, &e.userValue)) {
        Fail(QVE_FILE_CORRUPT, "no section " + Num(id));
        return nullptr;
    }
    uint64_t size;
    if (!QueryFileSize(fileName_, &size)) {
        Fail(QVE_FILE_OPEN, "cannot open the file for reading");
        return nullptr;
    }
    if (!CheckEntry(e, size))
        return nullptr;
    // fseek takes a long. Where that has 32 bits, starts above 2147483647 are refused; where it
    // has 64, the cast gives 4294967295 and nothing is refused.
    if (e.start > static_cast<uint32_t>(LONG_MAX)) {
        Fail(QVE_FILE_READ, "section " + Num(id) + " lies beyond the reach of this reader");
        return nullptr;
    }
    FILE *f = std::fopen(PlatformPath(fileName_).c_str(), "rb");
    if (!f) {
        Fail(QVE_FILE_OPEN, "cannot open the file for reading");
        return nullptr;
    }
    // CheckEntry has already held the length to the file's size, so a damaged entry cannot ask for
    // more memory than the file has bytes. An empty section reads 0 of 0 bytes and succeeds.
    readerBytes_.assign(e.length, 0);
    bool ok = std::fseek(f, static_cast<long>(e.start), SEEK_SET) == 0 &&
              std::fread(readerBytes_.data(), 1, e.length, f) == e.length;
    std::fclose(f);
    if (!ok) {
        readerBytes_.clear();
        Fail(QVE_FILE_READ, "section " + Num(id) + " could not be read");
        return nullptr;
    }
    reader_ = std::make_unique<ByteReader>(readerBytes_);
    Succeed();
    return reader_.get();
}

bool QvFile::CloseSection() {
    reader_.reset();
    readerBytes_.clear();
    return true;
}

bool QvFile::FindSection(uint32_t id, int ordinal, uint32_t *start, uint32_t *end, uint32_t *length,
                         uint32_t *userValue) const {
    if (!IsValid())
        return false;
    int seen = 0;
    for (uint32_t i = 0; i < SectionCount(); ++i) {
        QvSectionEntry e = Entry(i);
        // `seen` goes up only when the id matches. With ids 6, 7, 6, the second 6 is entry 2. An
        // ordinal below 1 finds nothing, and the outputs are then left alone.
        if (e.id != id || ++seen != ordinal)
            continue;
        if (start)
            *start = e.start;
        if (end)
            *end = e.end;
        if (length)
            *length = e.length;
        if (userValue)
            *userValue = e.userValue;
        return true;
    }
    return false;
}

bool QvFile::LocateSection(uint32_t id, int ordinal, uint32_t *start, uint32_t *end, uint32_t *length) const {
    return FindSection(id, ordinal, start, end, length, nullptr);
}

bool QvFile::HasSection(uint32_t id, int ordinal) const {
    return FindSection(id, ordinal, nullptr, nullptr, nullptr, nullptr);
}

bool QvFile::GetSectionUserValue(uint32_t id, uint32_t *userValue, int ordinal) const {
    return FindSection(id, ordinal, nullptr, nullptr, nullptr, userValue);
}

// The extension is replaced, not extended, so files that differ only in extension share one
// backup: a.x and a.y both give a.BAK.
std::string QvFile::MakeBackupName(const std::string &fileName) {
    std::string drive, dir, name, ext;
    SplitPath(fileName, &drive, &dir, &name, &ext);
    return MergePath(drive, dir, name, ".BAK");
}

bool QvFile::Backup() {
    // A second call returns true without moving anything, so the backup stays the version from
    // before the first save.
    if (!header_ || backedUp_ || IsWriteProtected())
        return backedUp_;
    backupName_ = MakeBackupName(fileName_);
    // Clearing the backup name first would delete a file that is its own backup name.
    if (IsOwnBackupName(fileName_)) {
        Fail(QVE_FILE_ACCESS, "the file is its own backup name");
        return false;
    }
    if (FileExists(backupName_) && !IsFileWritable(backupName_)) {
        Fail(QVE_FILE_ACCESS, "the backup " + backupName_ + " is write-protected");
        return false;
    }
    // One replacing move: when it fails, the previous backup is still there.
    if (MoveFileReplacing(fileName_, backupName_)) {
        backedUp_ = true;
        // Nothing stands at the name now, so the header goes too; Create or CreateInMemory has to
        // come before new sections.
        header_.reset();
        headerBytes_ = 0;
    } else {
        Fail(QVE_FILE_ACCESS, "cannot rename the file to " + backupName_);
    }
    return backedUp_;
}

bool QvFile::Restore() {
    if (!backedUp_)
        return true;
    writer_.reset();
    reader_.reset();
    header_.reset();
    headerBytes_ = 0;
    // One replacing rename: the name never stands empty, whatever the failed save left there.
    if (MoveFileReplacing(backupName_, fileName_))
        backedUp_ = false;
    // Read again whether or not the move worked, so the object describes what is at the name now.
    // If the move failed, backedUp_ stays true and Restore can be called again.
    ReadHeader();
    return !backedUp_;
}

bool QvFile::Commit() {
    // Once the backup is given up, Restore has nothing to bring back and returns true at once.
    if (backedUp_) {
        RemoveFile(backupName_);
        backedUp_ = false;
    }
    return true;
}

bool QvFile::Remove() {
    if (IsWriteProtected())
        return Fail(QVE_FILE_ACCESS, "the file is write-protected");
    std::remove(PlatformPath(fileName_).c_str());
    // Success is judged by the file being gone, so one that was already missing counts as removed.
    if (FileExists(fileName_))
        return Fail(QVE_FILE_ACCESS, "the file could not be deleted");
    header_.reset();
    headerBytes_ = 0;
    return true;
}

bool QvFile::RemoveFile(const std::string &path) {
    std::remove(PlatformPath(path).c_str());
    return !FileExists(path);
}
