// Saves of one file at the same time: another save's new file and turn, and what killed saves
// left, as the next save and the recovery of the name treat them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "tests/qv/scratch.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kOld = {'o', 'l', 'd'}, kMine = {'m', 'i', 'n', 'e'}, kTheirs = {'t', 'h', 'e', 'i', 'r', 's'};

std::vector<std::string> Names(const ScratchFolder &dir) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir.root()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Another program's save holds its new file under the first name while it writes: a save or a
// recovery of the name meanwhile leaves it as it is, and the save takes the next name. Once
// that program is gone (its file no longer held), what it left goes.
TEST(SaveTogether, AnotherSavesNewFileIsNeverTouched) {
    ScratchFolder dir("safesave_held");
    const std::string target = dir.Path("mix.qvw"), theirs = NewFileName(target);
    auto whole = [](const std::string &) { return true; };
    struct Case {
        const char *what;
        std::function<void()> step;
        Bytes target;
    } cases[] = {
        {"a save", [&] { ASSERT_TRUE(SaveFileWhole(target, kMine, true).ok()); }, kMine},
        {"a recovery of the name", [&] { EXPECT_TRUE(RecoverSavedFile(target, whole).lastSaved.empty()); }, kOld},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(target, kOld);
        {
            HeldFile other;
            ASSERT_TRUE(other.Create(theirs).ok());
            FsPiece piece{kTheirs.data(), kTheirs.size()};
            ASSERT_TRUE(other.Write(&piece, 1).ok());
            EXPECT_TRUE(IsFileHeld(theirs));
            c.step();
            EXPECT_TRUE(FileExists(theirs));
            EXPECT_EQ(ReadBytes(target), c.target);
        }
        EXPECT_FALSE(IsFileHeld(theirs));
        // Read once let go: a held new file is open to no one else where the platform can say so.
        EXPECT_EQ(ReadBytes(theirs), kTheirs);
        RecoverSavedFile(target, whole);
        EXPECT_FALSE(FileExists(theirs));
        QvFile::RemoveFile(QvFile::MakeBackupName(target));
        EXPECT_EQ(Names(dir), std::vector<std::string>{"mix.qvw"});
    }
}

// A new file is held from its making to its letting go: moved over the target it is still held
// there; a move onto a folder is refused and leaves it where it was; removed, nothing of it
// stays.
TEST(SaveTogether, ANewFileStaysHeldWhereItsHolderMovesIt) {
    ScratchFolder dir("safesave_move");
    const std::string target = dir.Path("mix.qvw"), fresh = NewFileName(target), folder = dir.Path("sub");
    WriteBytes(target, kOld);
    std::filesystem::create_directory(folder);
    {
        HeldFile file;
        ASSERT_TRUE(file.Create(fresh).ok());
        EXPECT_TRUE(IsFileHeld(fresh));
        FsPiece piece{kMine.data(), kMine.size()};
        ASSERT_TRUE(file.Write(&piece, 1).ok());
        EXPECT_EQ(file.MoveTo(folder).fault, FsFault::IsFolder);
        EXPECT_TRUE(IsFileHeld(fresh));
        ASSERT_TRUE(file.MoveTo(target).ok());
        EXPECT_FALSE(FileExists(fresh));
        EXPECT_TRUE(IsFileHeld(target));
    }
    EXPECT_FALSE(IsFileHeld(target));
    EXPECT_EQ(ReadBytes(target), kMine);
    {
        HeldFile file;
        ASSERT_TRUE(file.Create(fresh).ok());
        file.Remove();
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"mix.qvw", "sub"}));
}

// While another program has its turn at the file, the recovery of the name removes nothing
// (what is beside the file may be that save's); a turn ends with its lock file gone.
TEST(SaveTogether, ATurnKeepsOthersOutUntilItEnds) {
    ScratchFolder dir("safesave_turn");
    const std::string target = dir.Path("mix.qvw"), lock = dir.Path("mix.qvw.~turn");
    WriteBytes(target, kOld);
    WriteBytes(NewFileName(target), kTheirs);
    FileTurn first, second;
    ASSERT_TRUE(first.Take(lock, 0).ok());
    EXPECT_EQ(second.Take(lock, 50).fault, FsFault::InUse);
    RecoverSavedFile(target, [](const std::string &) { return true; });
    EXPECT_TRUE(FileExists(NewFileName(target)));
    first.End();
    EXPECT_FALSE(FileExists(lock));
    ASSERT_TRUE(second.Take(lock, 0).ok());
    second.End();
    RecoverSavedFile(target, [](const std::string &) { return true; });
    EXPECT_EQ(Names(dir), std::vector<std::string>{"mix.qvw"});
}

// A missing name: the first whole new file of the row that nobody holds is the last saved
// version, whichever number it has; one cut short, or one still being written, is not.
TEST(SaveTogether, AMissingNameIsRecoveredFromAnyWholeNewFile) {
    ScratchFolder dir("safesave_missing");
    const std::string target = dir.Path("mix.qvw"), first = NewFileName(target), second = first + "2";
    auto whole = [](const std::string &path) { return ReadBytes(path) == kMine; };
    WriteBytes(first, {'c', 'u', 't'});
    WriteBytes(second, kMine);
    EXPECT_EQ(RecoverSavedFile(target, whole).lastSaved, second);
    HeldFile writing;
    QvFile::RemoveFile(second);
    ASSERT_TRUE(writing.Create(second).ok());
    FsPiece piece{kMine.data(), kMine.size()};
    ASSERT_TRUE(writing.Write(&piece, 1).ok());
    SavedCopies saved = RecoverSavedFile(target, whole);
    EXPECT_TRUE(saved.lastSaved.empty());
    EXPECT_TRUE(saved.backup.empty());
    writing.Close();
    WriteBytes(QvFile::MakeBackupName(target), kOld);
    saved = RecoverSavedFile(target, whole);
    EXPECT_EQ(saved.lastSaved, second);
    EXPECT_EQ(saved.backup, QvFile::MakeBackupName(target));
    // Nothing goes while the name is missing.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"mix.BAK", "mix.qvw.~new", "mix.qvw.~new2"}));
}

// A save that finds the file no longer what it was read as writes nothing and leaves nothing
// beside it; given what it found, it overwrites that, and what it wrote compares as unchanged.
// A file that is gone holds nothing to lose.
TEST(SaveTogether, AFileChangedSinceItWasReadIsNotWrittenOver) {
    ScratchFolder dir("safesave_changed");
    const std::string target = dir.Path("mix.qvw");
    FsPiece mine{kMine.data(), kMine.size()};
    WriteBytes(target, kOld);
    FileStamp read = StampFile(target), found, saved;
    EXPECT_FALSE(FileChangedSince(target, read));
    WriteBytes(target, kTheirs);
    EXPECT_TRUE(FileChangedSince(target, read));
    EXPECT_EQ(SaveFileWhole(target, &mine, 1, true, nullptr, read, &found).fault, FsFault::Changed);
    EXPECT_EQ(ReadBytes(target), kTheirs);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"mix.qvw"});
    ASSERT_TRUE(SaveFileWhole(target, &mine, 1, true, nullptr, found, &saved).ok());
    EXPECT_EQ(ReadBytes(target), kMine);
    EXPECT_FALSE(FileChangedSince(target, saved));
    EXPECT_TRUE(FileChangedSince(target, found));
    QvFile::RemoveFile(target);
    EXPECT_FALSE(FileChangedSince(target, saved));
    // A file made where there was none is a change.
    FileStamp none = StampFile(target);
    WriteBytes(target, kOld);
    EXPECT_TRUE(FileChangedSince(target, none));
    EXPECT_FALSE(FileChangedSince(target, FileStamp{}));
}

}  // namespace
