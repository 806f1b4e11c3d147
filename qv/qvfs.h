// Paths and directory walking. Paths use the backslash; like the platform's split and join,
// the helpers also take a forward slash as a separator, so native tests can use POSIX paths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Attribute bits of a found entry (the platform's values).
enum : uint32_t {
    QVFS_READONLY = 0x01,
    QVFS_HIDDEN = 0x02,
    QVFS_SYSTEM = 0x04,
    QVFS_DIRECTORY = 0x10,
    QVFS_ARCHIVE = 0x20,
};

// The find record of the entry the iterator stands on.
struct QvFindData {
    uint32_t attributes = 0;
    uint64_t size = 0;
    uint16_t time = 0;  // last write, packed as the FAT directory entry packs it
    uint16_t date = 0;
    char name[256] = {};
};

// Walks the entries of one directory that match a pattern. The attribute mask works as the old
// find-first did: hidden, system and directory entries are found only when the mask names them;
// other files are always found. Subclasses override Attributes and Accept.
class QvfsIterator {
public:
    QvfsIterator(const std::string &directory, const std::string &pattern);
    virtual ~QvfsIterator();
    QvfsIterator(const QvfsIterator &) = delete;
    QvfsIterator &operator=(const QvfsIterator &) = delete;

    virtual uint32_t Attributes() { return 0; }
    virtual bool Accept(const QvFindData &) { return true; }

    // Moves to the next accepted entry; false once the search has ended, and from then on.
    bool Next();
    std::string GetName() const { return find_.name; }
    std::string GetPath() const { return directory_ + find_.name; }
    const QvFindData &GetFindData() const { return find_; }
    const std::string &directory() const { return directory_; }
    const std::string &pattern() const { return pattern_; }

private:
    // The platform's search (qvfs_win.cpp, qvfs_native.cpp).
    class Search;
    // Fills find_ with the next entry of the search, starting it on the first call.
    bool FindRaw();

    QvFindData find_;
    std::string directory_;
    std::string pattern_;
    bool started_ = false;
    int finished_ = 0;
    std::unique_ptr<Search> search_;
};

// The text with a backslash appended unless it is empty or ends with a separator.
std::string AddTrailingBackslash(const std::string &text);

// The platform's split: drive "C:", directory with its leading and trailing separators,
// base name, extension with its dot. Parts that are absent are empty.
void SplitPath(const std::string &path, std::string *drive, std::string *dir, std::string *name,
               std::string *ext);
// The platform's join: a colon after a bare drive letter, a backslash after a directory that
// lacks one, a dot before an extension that lacks one.
std::string MergePath(const std::string &drive, const std::string &dir, const std::string &name,
                      const std::string &ext);

// The path as the platform's file calls take it: natively the backslashes become slashes.
std::string PlatformPath(const std::string &path);

bool FileExists(const std::string &path);  // a file (not a directory) of that path exists
// What one look at a name finds there.
enum class NameKind { Missing, File, ReadOnlyFile, Folder };
NameKind LookAtName(const std::string &path);
bool IsFileWritable(const std::string &path);  // exists and is not read-only
// Renames `from` to `to`, replacing a file of that name in one step.
bool MoveFileReplacing(const std::string &from, const std::string &to);

// Why a file call failed, in the classes a user can act on; Other keeps the platform's number.
// Changed is a save's own refusal: the file is no longer the one it was to replace.
enum class FsFault { None, ReadOnly, InUse, NoSpace, NotFound, IsFolder, Changed, Other };
struct FsResult {
    FsFault fault = FsFault::None;
    uint32_t code = 0;  // the platform's error number
    bool ok() const { return fault == FsFault::None; }
};
// The platform's last error, classed.
FsResult LastFsResult();
// The class of a platform error number (errno natively, the system's error code on Windows).
FsFault ClassifyFsError(uint32_t code);
// What went wrong, in words that fit after "because": "the file is in use by another program".
std::string FsResultText(const FsResult &r);
// Writes the pieces in order to `path`, created or truncated, and flushes them to the disk
// before the file is closed, so a move that follows finds all of it.
struct FsPiece {
    const void *data;
    size_t size;
};
FsResult WriteFileToDisk(const std::string &path, const FsPiece *pieces, size_t count);
// The same rename as MoveFileReplacing, with the reason of a failure; the move reaches the
// disk before it returns. A caller that knows `to` is no folder says so (`mayBeFolder`) and
// spares the look.
FsResult ReplaceFileByMove(const std::string &from, const std::string &to, bool mayBeFolder = true);
// A second name for an existing file: a hard link where the volume has them, else a copy. A
// file at `newName` is replaced, unless the caller knows the name is free.
FsResult MakeSecondName(const std::string &existing, const std::string &newName, bool nameIsFree = false);
// Why an existing name cannot be opened for reading (None when it can).
FsResult CheckReadable(const std::string &path);
// The bytes of an existing file. With a limit, reading stops once more than `limit` bytes are
// in, so a caller can refuse a file past its limit without reading all of it. Other programs
// may hold the file open for anything meanwhile.
FsResult ReadFileWhole(const std::string &path, std::vector<uint8_t> *bytes, uint64_t limit = UINT64_MAX);
// InUse when another program holds the existing file open, so that it cannot be replaced or
// given a second name that goes again; None otherwise (also for a missing file).
FsResult CheckNotHeldOpen(const std::string &path);
// A file this program holds: made under a name no file had, or an existing one opened, and
// locked with the platform's byte-range lock, which every program on every machine that reaches
// the folder sees, until it is closed (by the program's end too). A killed writer's file is
// thereby told from one that is still being written, and programs that share a file take turns.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    // Makes `path`, which must not exist, and holds it. The file appears under its name
    // already held: where files are opened with a share mode, made open to no one else and
    // locked at once (a program of another machine may see the lock alone), elsewhere made and
    // locked under a private name of this program's own first, "<path>.<pid>-<n>-<tick>" in
    // hexadecimal, which IsPrivateNameTail tells. Such a file is moved and removed only through
    // MoveTo and Remove.
    FsResult Create(const std::string &path);
    // The file made by Create moved over `to` in one replacing move, as ReplaceFileByMove, and
    // still held; `mayBeFolder` as there.
    FsResult MoveTo(const std::string &to, bool mayBeFolder = true);
    // The held file removed (from where it was made, opened or moved to), and let go.
    void Remove();
    // Opens `path` (made when missing, with `make`) and waits up to `waitMs` for its lock
    // (InUse when another program keeps it).
    FsResult Hold(const std::string &path, uint32_t waitMs, bool make = true);
    // Writes the pieces from the start of the file, ends it there and flushes it to the disk.
    FsResult Write(const FsPiece *pieces, size_t count);
    bool IsOpen() const;
    void Close();
    // True when the held file is the one now at `path` (not one removed since and made anew).
    bool IsAt(const std::string &path) const;
    // True when the held file is in no folder any more: removed, by this program or another.
    bool IsRemoved() const;

private:
    intptr_t handle_ = -1;
    bool fresh_ = false;  // made by Create and not written yet: empty, at its start
    std::string path_;    // where Create made it, or MoveTo put it
};
// True while a program holds the existing file as a HeldFile.
bool IsFileHeld(const std::string &path);
// True when `tail` is what HeldFile::Create adds to a name for its private name: "." and two
// or more groups of hexadecimal digits joined by "-". A killed Create leaves that name behind.
bool IsPrivateNameTail(const std::string &tail);

// A turn at a file that the programs sharing it take one at a time, on every machine that
// reaches it: the lock of a small file beside it (`lockPath`), made for the turn and removed
// when the turn ends, so that no lock file stays. A turn taken on a lock file that another
// program removed meanwhile is taken again on the one now at that name.
class FileTurn {
public:
    FileTurn() = default;
    ~FileTurn() { End(); }
    FileTurn(const FileTurn &) = delete;
    FileTurn &operator=(const FileTurn &) = delete;

    // Waits up to `waitMs` (InUse when another program keeps its turn). A folder that takes no
    // new file gives no turn and its reason.
    FsResult Take(const std::string &lockPath, uint32_t waitMs);
    bool Taken() const { return file_.IsOpen(); }
    void End();

private:
    HeldFile file_;
    std::string path_;
};
// Ends the process at once, as a kill would: no destructor, no flush of the C runtime.
[[noreturn]] void EndProcessAbruptly(int code);
// Directories of the device library: whether one exists, making one (its parent must exist),
// removing an empty one (false when it still holds entries or cannot be removed).
bool DirectoryExists(const std::string &path);
bool MakeDirectory(const std::string &path);
bool RemoveEmptyDirectory(const std::string &path);
// Clears the read-only attribute of an existing file.
bool MakeFileWritable(const std::string &path);
// Size of an existing file; false when it cannot be examined.
bool QueryFileSize(const std::string &path, uint64_t *size);
// An existing file's size and last write, the time in the platform's 100 ns steps, and how
// long before now by this machine's clock it was written (0 for a time still to come); false
// when it is missing or cannot be examined. One look, without opening the file.
struct FileVersion {
    uint64_t size = 0, writeTime = 0, ageMs = 0;
};
bool QueryFileVersion(const std::string &path, FileVersion *version);
// What a save that is to replace `path` must know of it, from one open that shares nothing:
// InUse when another program holds it open (as CheckNotHeldOpen), what is at the name and, for
// a file, its version (ageMs left 0); when `wantBytes` says so for that version, its bytes too
// (an empty `bytes` when they could not be read).
FsResult ExamineForReplace(const std::string &path, NameKind *kind, FileVersion *version,
                           const std::function<bool(const FileVersion &)> &wantBytes, std::vector<uint8_t> *bytes);

// Matches a name against a find pattern with * and ?, ignoring case; "*.*" matches every name.
bool MatchFilePattern(const char *pattern, const char *name);

// A path held in fixed buffers, as the settings archives use it.
struct QvPathName {
    static constexpr size_t kFull = 260, kDrive = 3, kPart = 256;

    explicit QvPathName(const std::string &path);

    // full = the join of the parts. A join that does not fit in `full` leaves it empty and
    // returns false: a cut path would name another file.
    bool Rebuild();
    bool SetName(const std::string &text);
    bool SetExt(const std::string &text);
    bool SetDrive(const std::string &text);
    bool SetDir(const std::string &text);

    char full[kFull] = {};
    char drive[kDrive] = {};
    char dir[kPart] = {};
    char name[kPart] = {};
    char ext[kPart] = {};
};

// A file opened through the C runtime with its open flags and permission mode, and the error
// number that opening left (0 when it worked). The handle is closed with the record.
class QvFileHandle {
public:
    QvFileHandle(const std::string &path, int flags, int mode = 0);
    ~QvFileHandle();
    QvFileHandle(const QvFileHandle &) = delete;
    QvFileHandle &operator=(const QvFileHandle &) = delete;

    bool IsValid() const { return handle >= 0; }
    // The platform's text for the opening's error number.
    std::string ErrorText() const;
    // The file's last write; false without a valid handle.
    bool LastWriteTime(std::time_t *when) const;

    int handle = -1;
    int error = 0;
};
