// Putting a complete new file in the place of an old one, with or without keeping the old one
// as its ".BAK". The file's own name holds a whole file at every instant, so a crash at any
// point leaves it old or new, never missing and never cut:
//
//   write    the new content goes to a new file beside the target and to the disk
//   backup   a second name of the old file (a hard link, or a copy) is made beside the ".BAK";
//            the old file keeps its own name
//   move     the new file replaces the target in one replacing move
//   keep     the second name replaces the previous ".BAK" in one move
//
// Saves of one file may be made at once, in this program or in others on other machines. They
// take turns at the file ("<name>.~turn", a FileTurn), from the removal of what killed saves
// left to the keep. Each save's new file takes the first free name of the row "<name>.~new",
// "<name>.~new2", ... and is held (qvfs.h) until it has been moved or removed; its second name
// has the same number ("<bak>.~new", "<bak>.~new2", ...). A held file is another save's and is
// never touched; a file that nobody holds is what a killed save left.
//
// A failed backup means a save without one (the previous ".BAK" stays). A failed write or move
// leaves the target and its ".BAK" as they were and removes what the save made. A failed keep
// leaves the save done and the previous ".BAK" in place. What a killed save left beside the
// target is removed by the next save, or by RecoverSavedFile.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "qv/qvfs.h"

// The steps, as bits, for the test hooks.
enum SaveStep : unsigned {
    SaveStepWrite = 1,
    SaveStepBackup = 2,
    SaveStepMove = 4,
    SaveStepKeep = 8,
};

// A file whose ".BAK" name is its own name (compared without case, as the platform's names
// are): "mix.BAK" or "mix.bak". Such a file is never backed up, as that would delete it.
bool IsOwnBackupName(const std::string &fileName);

// The first name of the row a new file is written under before it replaces `target` (the one
// name that older runs used).
std::string NewFileName(const std::string &target);
// The first name of the row the second link of the old file is made under before it becomes
// the ".BAK".
std::string BackupLinkName(const std::string &backupName);

// What a name can be had back from when it is missing.
struct SavedCopies {
    std::string lastSaved;  // a whole new file a save left: the last saved version
    std::string backup;     // the ".BAK", the version before the last save
};
// Recovers `target`'s name after saves that were killed. When the file is there, what they
// left beside it that no running save holds is removed, and nothing is returned. When it is
// missing nothing is removed: what is left is named, `isWhole` telling a complete new file
// from one cut short.
SavedCopies RecoverSavedFile(const std::string &target, const std::function<bool(const std::string &)> &isWhole);

// What a file was when this program last read or wrote it, so that a save can tell that
// another program, or a person, has put something else under the name since.
struct FileStamp {
    bool known = false;  // false: nothing to compare with, a save goes ahead
    bool existed = false;
    uint64_t size = 0, writeTime = 0;
    // Written so shortly before it was stamped that a rewrite within the resolution of the
    // volume's times could keep the size and the time: the bytes' hash tells them apart then.
    bool recent = false;
    uint64_t hash = 0;
};
// The file now at `path`; its bytes are read only when it is recent.
FileStamp StampFile(const std::string &path);
// True when the file at `path` is not the one stamped. An unknown stamp, and a file that is
// gone (it holds nothing a save could lose), are no change. Without `readBytes` a recent file of
// the stamped size and time counts as unchanged: a quick look, before a save's own.
bool FileChangedSince(const std::string &path, const FileStamp &stamp, bool readBytes = true);

// Writes the pieces to a new file, then moves it to `target` (steps write, backup, move, keep).
// With `keepBackup` the old file becomes its ".BAK", unless that is its own name or the ".BAK"
// there is write-protected (then no backup is made). On failure the new file is deleted and the
// target is as it was. `backup`, when given, says why a backup that was to be kept was not (a
// folder in the way of the ".BAK", a failed link or move); None when it was kept or none was
// to be.
FsResult SaveFileWhole(const std::string &target, const FsPiece *pieces, size_t count, bool keepBackup,
                       FsResult *backup = nullptr);
// The same, for a file this program read or saved as `expected`: in its turn, before anything is
// written, a file changed since is refused (Changed) and `stamp` is then what is there now, to
// be given as `expected` when the user chooses to overwrite it. After a save `stamp` is the new
// file's.
FsResult SaveFileWhole(const std::string &target, const FsPiece *pieces, size_t count, bool keepBackup,
                       FsResult *backup, const FileStamp &expected, FileStamp *stamp);
FsResult SaveFileWhole(const std::string &target, const std::vector<uint8_t> &bytes, bool keepBackup);

// Several files replaced together: each is written whole beside its target first, and the
// targets are replaced only when every new file is complete. A failed move puts back the files
// already replaced (from second names made before the first move), so the targets are all old
// or all new, except after a crash in the middle of the moves.
struct NewContent {
    std::string target;
    std::vector<uint8_t> bytes;
};
FsResult ReplaceFilesTogether(const std::vector<NewContent> &files);

namespace qvfile_test {
// Makes the steps named by the bits fail as the platform's calls would (as a full disk), until
// set to 0; the `skip` first times a step comes it still works.
void FailSaveSteps(unsigned steps, int skip = 0);
// Ends the process abruptly with `code` at the step, as a kill would: before it runs, or, for
// the write, when half the bytes are written. The `skip` first times the step comes are let by.
void EndProcessAtStep(SaveStep step, int code, int skip = 0);
}  // namespace qvfile_test
