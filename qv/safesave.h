// Putting a complete new file in the place of an old one, with or without keeping the old one
// as its ".BAK". The file's own name holds a whole file at every instant, so a crash at any
// point leaves it old or new, never missing and never cut:
//
//   write    the new content goes to "<name>.~new" beside the target and to the disk
//   backup   a second name of the old file (a hard link, or a copy) is made as "<bak>.~new";
//            the old file keeps its own name
//   move     the new file replaces the target in one replacing move
//   keep     the second name replaces the previous ".BAK" in one move
//
// A failed backup means a save without one (the previous ".BAK" stays). A failed write or move
// leaves the target and its ".BAK" as they were and removes what the save made. A failed keep
// leaves the save done and the previous ".BAK" in place. What a crash leaves beside the target
// ("<name>.~new", "<bak>.~new") is removed by the next save, or by the next open of a view.
#pragma once
#include <cstddef>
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

// The name a new file is written under before it replaces `target`.
std::string NewFileName(const std::string &target);
// The name the second link of the old file is made under before it becomes the ".BAK".
std::string BackupLinkName(const std::string &backupName);
// Removes what an interrupted save left beside `target`.
void RemoveSaveLeftovers(const std::string &target);

// Writes the pieces to the new-file name of `target`, to the disk.
FsResult WriteNewFile(const std::string &target, const FsPiece *pieces, size_t count);
// Moves `newFile`, complete, to `target` (steps backup, move, keep). With `keepBackup` the old
// file becomes its ".BAK", unless that is its own name or the ".BAK" there is write-protected
// (then no backup is made). On failure the new file is deleted and the target is as it was.
// `backup`, when given, says why a backup that was to be kept was not (a folder in the way of
// the ".BAK", a failed link or move); None when it was kept or none was to be.
FsResult PlaceNewFile(const std::string &newFile, const std::string &target, bool keepBackup,
                      FsResult *backup = nullptr);
// All steps for content held in memory.
FsResult SaveFileWhole(const std::string &target, const FsPiece *pieces, size_t count, bool keepBackup,
                       FsResult *backup = nullptr);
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
