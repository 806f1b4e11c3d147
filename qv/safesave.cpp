#include "qv/safesave.h"

#include <memory>

#include "qv/qvfile.h"
#include "qv/strtools.h"

namespace {

unsigned g_failing = 0;
int g_failSkip = 0;
unsigned g_ending = 0;
int g_endCode = 0;
int g_endSkip = 0;

// Saves of one file at the same time, from this program or others: each takes the first free
// name of the numbered row "<name>.~new", "<name>.~new2", ...
constexpr int kNames = 16;

std::string Numbered(const std::string &first, int n) { return n == 1 ? first : first + std::to_string(n); }

// The number a name of the row adds to its first name: none, or 2 to 16.
bool IsRowNumber(const std::string &number) {
    if (number.empty())
        return true;
    if (number.size() > 2 || number[0] == '0' || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int n = std::stoi(number);
    return n >= 2 && n <= kNames;
}

// A failure the test hook makes, as the platform would report a full disk.
FsResult Injected() { return {FsFault::NoSpace, 0}; }

bool Fails(unsigned step) { return (g_failing & step) != 0 && g_failSkip-- <= 0; }

// True when the hook ends the process at this coming of the step.
bool EndsHere(unsigned step) {
    if ((g_ending & step) == 0)
        return false;
    return g_endSkip-- <= 0;
}

void MaybeEnd(unsigned step) {
    if (EndsHere(step))
        EndProcessAbruptly(g_endCode);
}

// This save's new file, held from its making until it has taken the target's place or gone.
struct NewFile {
    std::string name;
    HeldFile file;
    int number = 0;  // in the row
};

// A name of a target's rows that is there: its number in the row (0 for a private name a killed
// save left), and whether a folder holds it.
struct RowName {
    std::string path;
    int number = 0;
    bool folder = false;
};
// The names of a target's two rows that are there, from one look at the folder: under Wine each
// look at a single name is a trip to the server.
struct Rows {
    std::vector<RowName> newFiles, links;
    static bool Has(const std::vector<RowName> &row, int n, bool folder) {
        for (const RowName &r : row)
            if (r.number == n && r.folder == folder)
                return true;
        return false;
    }
};

// Folders among the entries too: one in the way of a name is named as such.
class RowSearch : public QvfsIterator {
public:
    using QvfsIterator::QvfsIterator;
    uint32_t Attributes() override { return QVFS_DIRECTORY; }
};

// `found` as a name of the row whose first name has the base name `base`: its number, 0 for a
// private name; -1 when it is none of the row's.
int RowNumber(const std::string &found, const std::string &base) {
    if (found.size() < base.size() || !EqualNoCase(found.substr(0, base.size()), base))
        return -1;
    const std::string rest = found.substr(base.size());
    const size_t dot = rest.find('.');
    const std::string number = rest.substr(0, dot);
    if (!IsRowNumber(number))
        return -1;
    if (dot != std::string::npos)
        return IsPrivateNameTail(rest.substr(dot)) ? 0 : -1;
    return number.empty() ? 1 : std::stoi(number);
}

std::string BaseName(const std::string &path) {
    std::string name, ext;
    SplitPath(path, nullptr, nullptr, &name, &ext);
    return name + ext;
}

// Both rows share the target's name up to its extension ("mix.qvw.~new", "mix.BAK.~new").
Rows LookAtRows(const std::string &target) {
    std::string drive, dir, stem;
    SplitPath(target, &drive, &dir, &stem, nullptr);
    const std::string newBase = BaseName(NewFileName(target));
    const std::string linkBase = IsOwnBackupName(target) ? "" : BaseName(BackupLinkName(QvFile::MakeBackupName(target)));
    Rows rows;
    RowSearch it(drive + dir, stem + ".*");
    while (it.Next()) {
        const std::string found = it.GetName();
        const bool folder = (it.GetFindData().attributes & QVFS_DIRECTORY) != 0;
        int n = RowNumber(found, newBase);
        if (n >= 0)
            rows.newFiles.push_back({it.GetPath(), n, folder});
        else if (!linkBase.empty() && (n = RowNumber(found, linkBase)) >= 0)
            rows.links.push_back({it.GetPath(), n, folder});
    }
    return rows;
}

// Makes and holds the first name of the row that no other save holds (what a killed save left
// there goes first), passing over a number whose second name `link` is there: a save that has
// just moved its new file may be about to keep it. Another save's file is never touched. What
// is there is known from `rows`.
FsResult ClaimName(const std::string &first, const std::string &link, const Rows &rows, NewFile *out) {
    HeldFile *file = &out->file;
    for (int n = 1; n <= kNames; ++n) {
        const std::string path = Numbered(first, n);
        if (Rows::Has(rows.newFiles, n, true))
            return {FsFault::IsFolder, 0};
        if (!link.empty() && n < kNames && Rows::Has(rows.links, n, false))
            continue;
        if (Rows::Has(rows.newFiles, n, false)) {
            if (IsFileHeld(path))
                continue;
            QvFile::RemoveFile(path);
        }
        FsResult r = file->Create(path);
        if (r.ok()) {
            out->name = path;
            out->number = n;
            return r;
        }
        // Another save made it first.
        if (FileExists(path) && !DirectoryExists(path))
            continue;
        return r;
    }
    return {FsFault::InUse, 0};
}

// The old file's second name, or why there is none. None is made for a file that is its own
// ".BAK" or when the ".BAK" is the user's (read-only); a folder in its way or a failed link is a
// backup that could not be kept (`why`). Its name has the number of the save's new file.
// `linkFree`: no file is known to be at the link's name.
bool MakeBackupLink(const std::string &target, const std::string &backup, const std::string &link, bool linkFree,
                    FsResult *why) {
    if (IsOwnBackupName(target))
        return false;
    const NameKind there = LookAtName(backup);
    if (there == NameKind::ReadOnlyFile)
        return false;
    if (there == NameKind::Folder) {
        *why = {FsFault::IsFolder, 0};
        return false;
    }
    MaybeEnd(SaveStepBackup);
    FsResult r = Fails(SaveStepBackup) ? Injected() : MakeSecondName(target, link, linkFree);
    if (!r.ok()) {
        QvFile::RemoveFile(link);
        *why = r;
        return false;
    }
    return true;
}

// Writes half of the bytes and ends the process, for the hook that kills during the write.
[[noreturn]] void EndHalfWritten(HeldFile &file, const FsPiece *pieces, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += pieces[i].size;
    std::vector<FsPiece> half;
    for (size_t i = 0, left = total / 2; i < count && left > 0; ++i) {
        size_t n = pieces[i].size < left ? pieces[i].size : left;
        half.push_back({pieces[i].data, n});
        left -= n;
    }
    file.Write(half.data(), half.size());
    EndProcessAbruptly(g_endCode);
}

// Writes the pieces to a new file of `target`, to the disk; a failure leaves nothing.
FsResult WriteNewFile(const std::string &target, const FsPiece *pieces, size_t count, const Rows &rows,
                      NewFile *out) {
    const std::string link = IsOwnBackupName(target) ? "" : BackupLinkName(QvFile::MakeBackupName(target));
    FsResult r = ClaimName(NewFileName(target), link, rows, out);
    if (!r.ok())
        return r;
    if (EndsHere(SaveStepWrite))
        EndHalfWritten(out->file, pieces, count);
    r = Fails(SaveStepWrite) ? Injected() : out->file.Write(pieces, count);
    // Removed while still held: no other save can have taken the name meanwhile.
    if (!r.ok()) {
        out->file.Remove();
        out->name.clear();
    }
    return r;
}

// Moves the new file, complete, to `target`, which holds `targetKind` (steps backup, move, keep). With `keepBackup` the
// old file becomes its ".BAK", unless that is its own name or the ".BAK" there is
// write-protected (then no backup is made). On failure the new file is deleted and the target
// is as it was.
FsResult PlaceNewFile(NewFile &newFile, const std::string &target, NameKind targetKind, bool keepBackup,
                      const Rows &rows, FsResult *backupOut) {
    FsResult unused, &why = backupOut ? *backupOut : unused;
    why = {};
    const std::string backup = QvFile::MakeBackupName(target);
    auto drop = [&newFile] { newFile.file.Remove(); };
    // "<name>.~newN" gives "<bak>.~newN".
    const std::string link = BackupLinkName(backup) + newFile.name.substr(NewFileName(target).size());
    const bool linkFree = !Rows::Has(rows.links, newFile.number, false);
    const bool targetIsFile = targetKind == NameKind::File || targetKind == NameKind::ReadOnlyFile;
    bool linked = keepBackup && targetIsFile && MakeBackupLink(target, backup, link, linkFree, &why);
    MaybeEnd(SaveStepMove);
    FsResult r = Fails(SaveStepMove) ? Injected() : newFile.file.MoveTo(target, targetKind == NameKind::Folder);
    if (!r.ok()) {
        drop();
        if (linked)
            QvFile::RemoveFile(link);
        why = {};
        return r;
    }
    newFile.file.Close();
    if (linked) {
        MaybeEnd(SaveStepKeep);
        // The ".BAK" was looked at: no folder.
        FsResult kept = Fails(SaveStepKeep) ? Injected() : ReplaceFileByMove(link, backup, false);
        if (!kept.ok())
            why = kept;
        // What did not become the ".BAK" goes (a move onto another name of the same file leaves
        // both names on some platforms).
        if (FileExists(link))
            QvFile::RemoveFile(link);
    }
    return {};
}

}  // namespace

void qvfile_test::FailSaveSteps(unsigned steps, int skip) {
    g_failing = steps;
    g_failSkip = skip;
}

void qvfile_test::EndProcessAtStep(SaveStep step, int code, int skip) {
    g_ending = step;
    g_endCode = code;
    g_endSkip = skip;
}

bool IsOwnBackupName(const std::string &fileName) {
    return EqualNoCase(QvFile::MakeBackupName(fileName), fileName);
}

std::string NewFileName(const std::string &target) { return target + ".~new"; }

std::string BackupLinkName(const std::string &backupName) { return backupName + ".~new"; }

namespace {

// Saves of one file take turns, from the sweep of what killed saves left to the keep of the
// backup: a second name made by one save is never taken by another for a leftover.
std::string SaveTurnName(const std::string &target) { return target + ".~turn"; }

// The turn, or why there is none: another program saving the file for longer than a save takes.
// A folder that takes no turn file saves without one (and fails for its own reason).
FsResult TakeSaveTurn(const std::string &target, FileTurn *turn) {
    constexpr uint32_t kWaitMs = 10000;
    FsResult r = turn->Take(SaveTurnName(target), kWaitMs);
    return r.fault == FsFault::InUse ? r : FsResult{};
}

// What killed saves left beside the target. Second names are removed only while no save holds
// a new file of the target (one that does may have made its second name already). `rows` are
// what is there, and then what is left.
void RemoveSaveLeftovers(Rows *rows) {
    bool saving = false;
    // False for a folder, which is the user's, and for a file a running save holds.
    auto removeUnheld = [&saving](const RowName &r) {
        if (r.folder)
            return false;
        if (IsFileHeld(r.path)) {
            saving = true;
            return false;
        }
        return QvFile::RemoveFile(r.path);
    };
    for (auto it = rows->newFiles.begin(); it != rows->newFiles.end();)
        it = removeUnheld(*it) ? rows->newFiles.erase(it) : it + 1;
    for (auto it = rows->links.begin(); !saving && it != rows->links.end();)
        it = removeUnheld(*it) ? rows->links.erase(it) : it + 1;
}

bool HasFiles(const std::vector<RowName> &row) {
    for (const RowName &r : row)
        if (!r.folder)
            return true;
    return false;
}

}  // namespace

SavedCopies RecoverSavedFile(const std::string &target, const std::function<bool(const std::string &)> &isWhole) {
    SavedCopies saved;
    if (FileExists(target)) {
        Rows rows = LookAtRows(target);
        // While another program saves the file, what is beside it is that save's.
        FileTurn turn;
        if ((HasFiles(rows.newFiles) || HasFiles(rows.links)) && turn.Take(SaveTurnName(target), 0).fault != FsFault::InUse)
            RemoveSaveLeftovers(&rows);
        return saved;
    }
    // The name is missing: what the saves left is all there is, and stays.
    for (int n = 1; n <= kNames && saved.lastSaved.empty(); ++n) {
        const std::string path = Numbered(NewFileName(target), n);
        if (FileExists(path) && !IsFileHeld(path) && isWhole(path))
            saved.lastSaved = path;
    }
    const std::string backup = QvFile::MakeBackupName(target);
    if (!IsOwnBackupName(target) && FileExists(backup))
        saved.backup = backup;
    return saved;
}

namespace {

// Within this long of its last write a file may be written again with the same time: volumes
// keep times to two seconds at worst.
constexpr uint64_t kRecentMs = 2000;

// FNV-1a, 64 bits.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Add(const void *data, size_t size) {
        for (const uint8_t *p = static_cast<const uint8_t *>(data), *end = p + size; p < end; ++p)
            value = (value ^ *p) * 1099511628211ull;
    }
};

bool HashOfFile(const std::string &path, uint64_t *hash) {
    std::vector<uint8_t> bytes;
    if (!ReadFileWhole(path, &bytes).ok())
        return false;
    Hash h;
    h.Add(bytes.data(), bytes.size());
    *hash = h.value;
    return true;
}

// The stamp of the file at `path`; its hash comes from `pieces` when they are given (the bytes
// just written there), else from the file.
FileStamp Stamp(const std::string &path, const FsPiece *pieces, size_t count) {
    FileStamp stamp;
    stamp.known = true;
    FileVersion v;
    if (!QueryFileVersion(path, &v))
        return stamp;
    stamp.existed = true;
    stamp.size = v.size;
    stamp.writeTime = v.writeTime;
    stamp.recent = v.ageMs < kRecentMs;
    if (!stamp.recent)
        return stamp;
    Hash h;
    for (size_t i = 0; i < count; ++i)
        h.Add(pieces[i].data, pieces[i].size);
    // Unreadable now, it is compared by its size and time alone.
    if (!pieces && !HashOfFile(path, &h.value))
        stamp.recent = false;
    stamp.hash = h.value;
    return stamp;
}

bool SameSizeAndTime(const FileStamp &stamp, const FileVersion &v) {
    return stamp.known && stamp.existed && v.size == stamp.size && v.writeTime == stamp.writeTime;
}

// Whether the file found (`exists`, `v`, and its bytes when they were read) is another than the
// one stamped. Bytes that could not be read leave the size and the time to tell.
bool Differs(const FileStamp &stamp, bool exists, const FileVersion &v, const std::vector<uint8_t> &bytes) {
    if (!stamp.known || !exists)
        return false;
    if (!SameSizeAndTime(stamp, v))
        return true;
    if (!stamp.recent || (bytes.empty() && v.size != 0))
        return false;
    Hash h;
    h.Add(bytes.data(), bytes.size());
    return h.value != stamp.hash;
}

}  // namespace

FileStamp StampFile(const std::string &path) { return Stamp(path, nullptr, 0); }

bool FileChangedSince(const std::string &path, const FileStamp &stamp, bool readBytes) {
    FileVersion v;
    const bool exists = QueryFileVersion(path, &v);
    std::vector<uint8_t> bytes;
    if (readBytes && exists && SameSizeAndTime(stamp, v) && stamp.recent)
        ReadFileWhole(path, &bytes);
    return Differs(stamp, exists, v, bytes);
}

FsResult SaveFileWhole(const std::string &target, const FsPiece *pieces, size_t count, bool keepBackup,
                       FsResult *backup, const FileStamp &expected, FileStamp *stamp) {
    if (backup)
        *backup = {};
    FileTurn turn;
    FsResult waited = TakeSaveTurn(target, &turn);
    if (!waited.ok())
        return waited;
    // One look at the target for all the save must know of it: a second name of a file another
    // program holds open could not be removed again, and a file changed since it was read is
    // not written over.
    NameKind targetKind = NameKind::Missing;
    FileVersion version;
    std::vector<uint8_t> bytes;
    FsResult held = ExamineForReplace(
        target, &targetKind, &version,
        [&expected](const FileVersion &v) { return SameSizeAndTime(expected, v) && expected.recent; }, &bytes);
    if (!held.ok())
        return held;
    if (Differs(expected, targetKind == NameKind::File || targetKind == NameKind::ReadOnlyFile, version, bytes)) {
        if (stamp)
            *stamp = StampFile(target);
        return {FsFault::Changed, 0};
    }
    Rows rows = LookAtRows(target);
    RemoveSaveLeftovers(&rows);
    NewFile newFile;
    FsResult r = WriteNewFile(target, pieces, count, rows, &newFile);
    r = r.ok() ? PlaceNewFile(newFile, target, targetKind, keepBackup, rows, backup) : r;
    if (r.ok() && stamp)
        *stamp = Stamp(target, pieces, count);
    return r;
}

FsResult SaveFileWhole(const std::string &target, const FsPiece *pieces, size_t count, bool keepBackup,
                       FsResult *backup) {
    return SaveFileWhole(target, pieces, count, keepBackup, backup, FileStamp{}, nullptr);
}

FsResult SaveFileWhole(const std::string &target, const std::vector<uint8_t> &bytes, bool keepBackup) {
    FsPiece piece{bytes.data(), bytes.size()};
    return SaveFileWhole(target, &piece, 1, keepBackup);
}

namespace {

std::string OldCopyName(const std::string &target) { return target + ".~old"; }

// Puts back the first `moved` targets from their second names; a target that did not exist
// before is removed again.
void PutBack(const std::vector<NewContent> &files, const std::vector<bool> &existed, size_t moved) {
    for (size_t i = 0; i < moved; ++i) {
        if (existed[i])
            ReplaceFileByMove(OldCopyName(files[i].target), files[i].target);
        else
            QvFile::RemoveFile(files[i].target);
    }
}

}  // namespace

FsResult ReplaceFilesTogether(const std::vector<NewContent> &files) {
    FsResult r;
    std::vector<bool> existed(files.size(), false);
    std::vector<std::unique_ptr<NewFile>> made;
    std::vector<std::unique_ptr<FileTurn>> turns;
    for (size_t i = 0; r.ok() && i < files.size(); ++i) {
        turns.push_back(std::make_unique<FileTurn>());
        r = TakeSaveTurn(files[i].target, turns.back().get());
        if (!r.ok())
            break;
        Rows rows = LookAtRows(files[i].target);
        RemoveSaveLeftovers(&rows);
        FsPiece piece{files[i].bytes.data(), files[i].bytes.size()};
        made.push_back(std::make_unique<NewFile>());
        r = WriteNewFile(files[i].target, &piece, 1, rows, made.back().get());
        existed[i] = FileExists(files[i].target);
        if (r.ok() && existed[i])
            r = MakeSecondName(files[i].target, OldCopyName(files[i].target));
    }
    size_t moved = 0;
    for (; r.ok() && moved < files.size(); ++moved) {
        MaybeEnd(SaveStepMove);
        r = Fails(SaveStepMove) ? Injected() : made[moved]->file.MoveTo(files[moved].target);
        if (!r.ok())
            break;
        // The name is free now for another save to take.
        made[moved]->name.clear();
        made[moved]->file.Close();
    }
    if (!r.ok())
        PutBack(files, existed, moved);
    for (size_t i = 0; i < made.size(); ++i) {
        if (!made[i]->name.empty())
            made[i]->file.Remove();
        made[i]->file.Close();
        QvFile::RemoveFile(OldCopyName(files[i].target));
    }
    return r;
}
