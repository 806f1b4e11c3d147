// Putting a complete new file in the place of an old one, with or without keeping the old one
// as its ".BAK". The steps run in an order where a failure at any of them leaves the old file
// readable, under its own name or as the ".BAK":
//
//   backup   the previous ".BAK" is set aside, then the old file becomes the ".BAK"
//   move     the new file takes the old file's name, replacing whatever is there in one step
//   commit   the previous ".BAK" that was set aside is deleted
//
// A failed backup puts the previous ".BAK" back and the save goes on without a backup: the old
// file is then replaced only by the complete new one. A failed move brings the old file back
// from the ".BAK" and the previous ".BAK" back beside it; the new file is deleted. A failed
// commit leaves the save done and the set-aside file behind (the next save replaces it).
#pragma once
#include <string>

// The steps, as bits, for injecting failures in tests.
enum SaveStep : unsigned {
    SaveStepBackup = 1,   // the old file becoming the ".BAK"
    SaveStepMove = 2,     // the new file taking its place
    SaveStepRestore = 4,  // the old file coming back after a failed move
    SaveStepCommit = 8,   // deleting the previous ".BAK"
};

// A file whose ".BAK" name is its own name (compared without case, as the platform's names
// are): "mix.BAK" or "mix.bak". Such a file is never backed up, as that would delete it.
bool IsOwnBackupName(const std::string &fileName);

// The name the previous ".BAK" is set aside under while a save runs.
std::string SetAsideName(const std::string &backupName);

// Moves `newFile`, complete, to `target`. With `keepBackup` an existing target becomes its
// ".BAK" first, unless that is its own name or the ".BAK" there is write-protected (then no
// backup is made). True when the new file is in place; false when the target is as it was
// (or, when even bringing it back failed, readable as the ".BAK"), with the new file deleted.
bool PlaceNewFile(const std::string &newFile, const std::string &target, bool keepBackup);

namespace qvfile_test {
// Makes the steps named by the bits fail as the platform's calls would, until set to 0.
void FailSaveSteps(unsigned steps);
}  // namespace qvfile_test
