#include "qv/safesave.h"

#include <cctype>

#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/strtools.h"

namespace {

unsigned g_failing = 0;

bool Fails(unsigned step) { return (g_failing & step) != 0; }

bool Move(unsigned step, const std::string &from, const std::string &to) {
    return !Fails(step) && MoveFileReplacing(from, to);
}

// The old file becomes the ".BAK" with the previous ".BAK" set aside. False, with both where
// they were, when that cannot be done.
bool BackUp(const std::string &target, const std::string &backup, const std::string &aside, bool *setAside) {
    *setAside = false;
    if (FileExists(backup)) {
        // A read-only ".BAK" is the user's: it is neither replaced nor moved.
        if (!IsFileWritable(backup) || !MoveFileReplacing(backup, aside))
            return false;
        *setAside = true;
    }
    if (Move(SaveStepBackup, target, backup))
        return true;
    if (*setAside)
        MoveFileReplacing(aside, backup);
    *setAside = false;
    return false;
}

}  // namespace

void qvfile_test::FailSaveSteps(unsigned steps) { g_failing = steps; }

bool IsOwnBackupName(const std::string &fileName) {
    return EqualNoCase(QvFile::MakeBackupName(fileName), fileName);
}

std::string SetAsideName(const std::string &backupName) { return backupName + ".~old"; }

bool PlaceNewFile(const std::string &newFile, const std::string &target, bool keepBackup) {
    const std::string backup = QvFile::MakeBackupName(target), aside = SetAsideName(backup);
    bool backedUp = false, setAside = false;
    if (keepBackup && FileExists(target) && !IsOwnBackupName(target))
        backedUp = BackUp(target, backup, aside, &setAside);
    if (!Move(SaveStepMove, newFile, target)) {
        QvFile::RemoveFile(newFile);
        // The previous ".BAK" goes back only once the old file has left that name.
        if (backedUp && Move(SaveStepRestore, backup, target) && setAside)
            MoveFileReplacing(aside, backup);
        return false;
    }
    if (setAside && !Fails(SaveStepCommit))
        QvFile::RemoveFile(aside);
    return true;
}
