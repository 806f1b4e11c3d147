#include "qv/safesave.h"

#include "qv/qvfile.h"
#include "qv/strtools.h"

namespace {

unsigned g_failing = 0;
int g_failSkip = 0;
unsigned g_ending = 0;
int g_endCode = 0;
int g_endSkip = 0;

// Only a file is a save's leftover: a folder of that name is the user's.
void RemoveLeftover(const std::string &path) {
    if (FileExists(path))
        QvFile::RemoveFile(path);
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

// The old file's second name, or why there is none. None is made for a file that is its own
// ".BAK" or when the ".BAK" is the user's (read-only); a folder in its way or a failed link
// is a backup that could not be kept (`why`).
bool MakeBackupLink(const std::string &target, const std::string &backup, FsResult *why) {
    if (!FileExists(target) || IsOwnBackupName(target) || (FileExists(backup) && !IsFileWritable(backup)))
        return false;
    if (DirectoryExists(backup)) {
        *why = {FsFault::IsFolder, 0};
        return false;
    }
    MaybeEnd(SaveStepBackup);
    FsResult r = Fails(SaveStepBackup) ? Injected() : MakeSecondName(target, BackupLinkName(backup));
    if (!r.ok()) {
        QvFile::RemoveFile(BackupLinkName(backup));
        *why = r;
        return false;
    }
    return true;
}

// Writes half of the bytes and ends the process, for the hook that kills during the write.
[[noreturn]] void EndHalfWritten(const std::string &path, const FsPiece *pieces, size_t count) {
    size_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += pieces[i].size;
    std::vector<FsPiece> half;
    for (size_t i = 0, left = total / 2; i < count && left > 0; ++i) {
        size_t n = pieces[i].size < left ? pieces[i].size : left;
        half.push_back({pieces[i].data, n});
        left -= n;
    }
    WriteFileToDisk(path, half.data(), half.size());
    EndProcessAbruptly(g_endCode);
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


void RemoveSaveLeftovers(const std::string &target) {
    RemoveLeftover(NewFileName(target));
    if (!IsOwnBackupName(target))
        RemoveLeftover(BackupLinkName(QvFile::MakeBackupName(target)));
}

FsResult WriteNewFile(const std::string &target, const FsPiece *pieces, size_t count) {
    const std::string path = NewFileName(target);
    if (EndsHere(SaveStepWrite))
        EndHalfWritten(path, pieces, count);
    FsResult r = Fails(SaveStepWrite) ? Injected() : WriteFileToDisk(path, pieces, count);
    if (!r.ok())
        QvFile::RemoveFile(path);
    return r;
}

FsResult PlaceNewFile(const std::string &newFile, const std::string &target, bool keepBackup, FsResult *backupOut) {
    FsResult unused, &why = backupOut ? *backupOut : unused;
    why = {};
    const std::string backup = QvFile::MakeBackupName(target), link = BackupLinkName(backup);
    // A second name of a file another program holds open could not be removed again.
    FsResult held = CheckNotHeldOpen(target);
    if (!held.ok()) {
        QvFile::RemoveFile(newFile);
        return held;
    }
    bool linked = keepBackup && MakeBackupLink(target, backup, &why);
    MaybeEnd(SaveStepMove);
    FsResult r = Fails(SaveStepMove) ? Injected() : ReplaceFileByMove(newFile, target);
    if (!r.ok()) {
        QvFile::RemoveFile(newFile);
        if (linked)
            QvFile::RemoveFile(link);
        why = {};
        return r;
    }
    if (linked) {
        MaybeEnd(SaveStepKeep);
        FsResult kept = Fails(SaveStepKeep) ? Injected() : ReplaceFileByMove(link, backup);
        if (!kept.ok())
            why = kept;
        // What did not become the ".BAK" goes (a move onto another name of the same file leaves
        // both names on some platforms).
        RemoveLeftover(link);
    }
    return {};
}

FsResult SaveFileWhole(const std::string &target, const FsPiece *pieces, size_t count, bool keepBackup,
                       FsResult *backup) {
    if (backup)
        *backup = {};
    RemoveSaveLeftovers(target);
    FsResult r = WriteNewFile(target, pieces, count);
    return r.ok() ? PlaceNewFile(NewFileName(target), target, keepBackup, backup) : r;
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

void RemoveAll(const std::vector<NewContent> &files) {
    for (const NewContent &f : files) {
        QvFile::RemoveFile(NewFileName(f.target));
        QvFile::RemoveFile(OldCopyName(f.target));
    }
}

}  // namespace

FsResult ReplaceFilesTogether(const std::vector<NewContent> &files) {
    FsResult r;
    std::vector<bool> existed(files.size(), false);
    for (size_t i = 0; r.ok() && i < files.size(); ++i) {
        RemoveSaveLeftovers(files[i].target);
        FsPiece piece{files[i].bytes.data(), files[i].bytes.size()};
        r = WriteNewFile(files[i].target, &piece, 1);
        existed[i] = FileExists(files[i].target);
        if (r.ok() && existed[i])
            r = MakeSecondName(files[i].target, OldCopyName(files[i].target));
    }
    size_t moved = 0;
    for (; r.ok() && moved < files.size(); ++moved) {
        MaybeEnd(SaveStepMove);
        r = Fails(SaveStepMove) ? Injected() : ReplaceFileByMove(NewFileName(files[moved].target), files[moved].target);
        if (!r.ok())
            break;
    }
    if (!r.ok())
        PutBack(files, existed, moved);
    RemoveAll(files);
    return r;
}
