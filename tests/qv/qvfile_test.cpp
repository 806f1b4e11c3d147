/*
 * Tests a container file made of a 596-byte header with a table of up to 16 sections, followed by
 * the section data. Expected bytes are built by hand so that a layout mistake cannot hide in both
 * writer and reader. Sections are written between BeginSection and EndSection, one at a time, and
 * each EndSection replaces the file on disk. qvfile_test::FailReplacementsAfter makes such a
 * replacement fail, which drives the tests of backup, restore and the survival of the old file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "tests/qv/scratch.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Overwrites four bytes in place, lowest first; the vector must already reach to at + 4.
void Put32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A header made from the layout table, not from the code under test.
Bytes HandHeader(uint32_t count) {
    Bytes h(596, 0);
    const char title[] = "Quill Tone Data File.";
    // The title's 21 characters are copied without their zero; the zero-filled vector supplies it
    // at offset 21.
    std::memcpy(h.data(), title, sizeof title - 1);
    h[31] = 0x1A;
    // The magic 0x1F2E3D4C, version 1 and the header size 0x0254 = 596, each with the low byte
    // first.
    const uint8_t fixed[] = {0x4C, 0x3D, 0x2E, 0x1F, 1, 0, 0, 0, 0x54, 0x02, 0, 0};
    std::memcpy(h.data() + 32, fixed, sizeof fixed);
    Put32(h, 44, count);
    return h;
}

void HandEntry(Bytes &h, int i, uint32_t id, uint32_t start, uint32_t end, uint32_t user) {
    // The table starts at 80 with 32 bytes per entry, so entry 1 lies at 112. The five values fill
    // 20 bytes and the rest stays zero. The end is exclusive.
    size_t at = 80 + 32 * static_cast<size_t>(i);
    Put32(h, at, id);
    Put32(h, at + 4, start);
    Put32(h, at + 8, end);
    Put32(h, at + 12, end - start);
    Put32(h, at + 16, user);
}

// Writes one section through the file and ends it.
bool WriteSection(QvFile &f, uint32_t id, const Bytes &payload, uint32_t user) {
    // A null writer means the section was refused, and then there is nothing to end.
    ByteWriter *w = f.BeginSection(id);
    if (!w)
        return false;
    w->Bytes(payload.data(), payload.size());
    return f.EndSection(user);
}

Bytes SectionBytes(QvFile &f, uint32_t id, int ordinal = 1) {
    ByteReader *r = f.OpenSection(id, ordinal);
    // A section that cannot be opened gives the same empty result as one without data, so callers
    // compare against non-empty bytes.
    if (!r)
        return {};
    Bytes out(r->size());
    r->Bytes(out.data(), out.size(), "section");
    f.CloseSection();
    return out;
}

class QvFileTest : public ::testing::Test {
protected:
    // The failure setting is global. Resetting it here also covers a test that stops early at an
    // ASSERT, which would otherwise break the tests after it.
    void TearDown() override { qvfile_test::FailReplacementsAfter(-1); }
    ScratchFolder dir{"qvfile"};
    // A file with an 8 section "info" (user 0) and a 7 section "tree!" (user 3).
    std::string MakeSample(const std::string &name) {
        // The payloads of 4 and 5 bytes lie at 596 to 600 and 600 to 605, numbers that other tests
        // rely on. The QvFile is closed when the function returns.
        std::string path = dir.Path(name);
        QvFile f(path);
        EXPECT_TRUE(f.Create());
        EXPECT_TRUE(WriteSection(f, 8, {'i', 'n', 'f', 'o'}, 0));
        EXPECT_TRUE(WriteSection(f, 7, {'t', 'r', 'e', 'e', '!'}, 3));
        return path;
    }
};

}  // namespace

TEST_F(QvFileTest, WrittenBytesMatchTheLayoutAndReadBack) {
    std::string path = MakeSample("show.qvw");
    Bytes expected = HandHeader(2);
    HandEntry(expected, 0, 8, 596, 600, 0);
    HandEntry(expected, 1, 7, 600, 605, 3);
    for (char c : std::string("infotree!"))
        expected.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(ReadBytes(path), expected);

    QvFile f(path);
    ASSERT_TRUE(f.IsValid()) << f.errorText();
    EXPECT_EQ(f.SectionCount(), 2u);
    uint32_t user = 99, start, end, length;
    EXPECT_TRUE(f.GetSectionUserValue(7, &user));
    EXPECT_EQ(user, 3u);
    EXPECT_TRUE(f.LocateSection(8, 1, &start, &end, &length));
    EXPECT_EQ(start, 596u);
    EXPECT_EQ(length, end - start);
    EXPECT_EQ(SectionBytes(f, 8), (Bytes{'i', 'n', 'f', 'o'}));
    // The section stream ends with the section: the next section's bytes are not reachable.
    ByteReader *r = f.OpenSection(8);
    ASSERT_NE(r, nullptr);
    r->Skip(4, "info");
    EXPECT_THROW(r->U8("beyond"), StreamError);
    f.CloseSection();
    EXPECT_EQ(SectionBytes(f, 7), (Bytes{'t', 'r', 'e', 'e', '!'}));
}

TEST_F(QvFileTest, FileBuiltInMemoryIsWrittenOnceWithTheSameBytes) {
    // The file written step by step is the reference; the one built in memory must match it byte
    // for byte.
    Bytes stepwise = ReadBytes(MakeSample("steps.qvw"));
    std::string path = dir.Path("whole.qvw");
    {
        QvFile f(path);
        ASSERT_TRUE(f.CreateInMemory());
        EXPECT_TRUE(WriteSection(f, 8, {'i', 'n', 'f', 'o'}, 0));
        EXPECT_TRUE(WriteSection(f, 7, {'t', 'r', 'e', 'e', '!'}, 3));
        EXPECT_FALSE(FileExists(path));  // nothing reaches the disk before the write
        EXPECT_EQ(f.SectionCount(), 2u);
        ASSERT_TRUE(f.WriteNewFile()) << f.errorText();
        EXPECT_FALSE(f.WriteNewFile());  // written once
    }
    EXPECT_EQ(ReadBytes(path), stepwise);

    // A failed write leaves no file; one dropped before its write leaves none either.
    std::string failed = dir.Path("failed.qvw"), dropped = dir.Path("dropped.qvw");
    {
        QvFile f(failed);
        ASSERT_TRUE(f.CreateInMemory());
        EXPECT_TRUE(WriteSection(f, 7, {'x'}, 0));
        // With 0 the very next replacement fails, here the single write of the whole file.
        qvfile_test::FailReplacementsAfter(0);
        EXPECT_FALSE(f.WriteNewFile());
        EXPECT_NE(f.error(), 0);
        QvFile g(dropped);
        ASSERT_TRUE(g.CreateInMemory());
        EXPECT_NE(g.BeginSection(7), nullptr);  // ended by the destructor, never written
    }
    EXPECT_FALSE(FileExists(failed));
    EXPECT_FALSE(FileExists(dropped));
    // The folder "none" was not created, so building in memory works and only the write fails.
    QvFile nowhere(dir.Path("none/x.qvw"));
    ASSERT_TRUE(nowhere.CreateInMemory());
    EXPECT_FALSE(nowhere.WriteNewFile());
}

TEST_F(QvFileTest, FreshFileIsTheBareHeader) {
    std::string path = dir.Path("new.dat");
    QvFile f(path);
    EXPECT_FALSE(f.Exists());
    EXPECT_FALSE(f.IsValid());
    ASSERT_TRUE(f.Create());
    EXPECT_TRUE(f.Exists());
    // Create puts the header on disk at once, with a count of 0 and an empty table.
    EXPECT_EQ(ReadBytes(path), HandHeader(0));
    EXPECT_FALSE(f.HasSection(7));
}

TEST_F(QvFileTest, HeaderValidity) {
    std::string good = MakeSample("valid.qvw");
    Bytes original = ReadBytes(good);
    // The title with its zero, the magic, the version and the header size must match exactly, and
    // the count may be at most 16. Bytes 22 to 31 are not checked, so a change there leaves the
    // file valid.
    struct {
        const char *what;
        size_t offset;
        uint32_t value;  // written as one byte, or as a u32 when `word`
        bool word;
        bool valid;
    } cases[] = {
        {"title's first byte", 0, 'X', false, false},
        {"title's terminating zero", 21, 'X', false, false},
        {"filler after the title", 22, 'X', false, true},
        {"last filler byte", 30, 'X', false, true},
        {"end-of-text mark", 31, 0, false, true},
        {"magic", 32, 0x1F2E3D4D, true, false},
        {"version", 36, 2, true, false},
        {"header size", 40, 597, true, false},
        {"count of 16", 44, 16, true, true},
        {"count of 17", 44, 17, true, false},
        {"count of 0xFFFFFFFF", 44, 0xFFFFFFFF, true, false},
    };
    for (auto &c : cases) {
        // Each case damages a new copy, so one change cannot hide behind an earlier one.
        Bytes b = original;
        if (c.word)
            Put32(b, c.offset, c.value);
        else
            b[c.offset] = static_cast<uint8_t>(c.value);
        std::string path = dir.Path("case.qvw");
        WriteBytes(path, b);
        QvFile f(path);
        EXPECT_TRUE(f.Exists()) << c.what;
        EXPECT_EQ(f.IsValid(), c.valid) << c.what;
        if (!c.valid) {
            EXPECT_EQ(f.error(), QVE_FILE_CORRUPT) << c.what;
            // With an invalid header neither lookup, reading nor writing goes ahead, although the
            // section table itself is intact.
            EXPECT_FALSE(f.HasSection(7)) << c.what;
            EXPECT_EQ(f.OpenSection(7), nullptr) << c.what;
            EXPECT_EQ(f.BeginSection(9), nullptr) << c.what;
        }
    }
}

TEST_F(QvFileTest, DamagedFilesGiveFileErrors) {
    Bytes good = ReadBytes(MakeSample("good.qvw"));
    // Patches the second table entry, that of section 7, and leaves section 8 sound for the check
    // at the end of the loop.
    auto withEntry1 = [&](uint32_t start, uint32_t end, uint32_t length) {
        Bytes b = good;
        Put32(b, 80 + 32 + 4, start);
        Put32(b, 80 + 32 + 8, end);
        Put32(b, 80 + 32 + 12, length);
        return b;
    };
    // Files too short for a header give a read error; bad section bounds give a corrupt-file
    // error. In "end before start" the length 0xFFFFFFFB is 600 - 605 in 32 bits, so comparing
    // lengths alone would accept it. In "huge bounds" the length is consistent too, and only the
    // file's size exposes it.
    struct {
        const char *what;
        Bytes bytes;
        bool valid;     // the header passes
        int32_t error;  // of the header, or of opening section 7
    } cases[] = {
        {"zero-length file", {}, false, QVE_FILE_READ},
        {"short header", Bytes(good.begin(), good.begin() + 300), false, QVE_FILE_READ},
        {"header only, one byte short", Bytes(good.begin(), good.begin() + 595), false, QVE_FILE_READ},
        {"section cut off at the end", Bytes(good.begin(), good.end() - 1), true, QVE_FILE_CORRUPT},
        {"section past the end", withEntry1(600, 700, 100), true, QVE_FILE_CORRUPT},
        {"section starting inside the header", withEntry1(500, 505, 5), true, QVE_FILE_CORRUPT},
        {"end before start", withEntry1(605, 600, 0xFFFFFFFB), true, QVE_FILE_CORRUPT},
        {"length not end minus start", withEntry1(600, 605, 4), true, QVE_FILE_CORRUPT},
        {"huge bounds", withEntry1(0xFFFFFFF0, 0xFFFFFFFF, 15), true, QVE_FILE_CORRUPT},
    };
    for (auto &c : cases) {
        std::string path = dir.Path("damaged.qvw");
        WriteBytes(path, c.bytes);
        QvFile f(path);
        EXPECT_TRUE(f.Exists()) << c.what;
        EXPECT_EQ(f.IsValid(), c.valid) << c.what;
        // Section bounds are checked here, not by IsValid, which passes a file whose header alone
        // is in order.
        EXPECT_EQ(f.OpenSection(7), nullptr) << c.what;
        EXPECT_EQ(f.error(), c.error) << c.what << ": " << f.errorText();
        EXPECT_FALSE(f.errorText().empty()) << c.what;
        if (c.valid) {  // the sound section still reads
            EXPECT_EQ(SectionBytes(f, 8), (Bytes{'i', 'n', 'f', 'o'})) << c.what;
        }
    }
    QvFile missing(dir.Path("nothing.qvw"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(missing.error(), QVE_FILE_NOT_FOUND);
}

TEST_F(QvFileTest, SectionsWithTheSameIdAreFoundByOrdinal) {
    std::string path = dir.Path("ordinals.dat");
    QvFile f(path);
    ASSERT_TRUE(f.Create());
    ASSERT_TRUE(WriteSection(f, 7, {1}, 10));
    ASSERT_TRUE(WriteSection(f, 8, {2}, 20));
    ASSERT_TRUE(WriteSection(f, 7, {3}, 30));
    uint32_t user = 0;
    // Ordinals count from 1 among the sections of one id, in the order they were written, so the
    // second 7 is the third section. Ordinal 0 finds nothing.
    EXPECT_TRUE(f.GetSectionUserValue(7, &user, 2));
    EXPECT_EQ(user, 30u);
    EXPECT_EQ(SectionBytes(f, 7, 2), Bytes{3});
    EXPECT_EQ(SectionBytes(f, 7, 1), Bytes{1});
    EXPECT_FALSE(f.HasSection(7, 3));
    EXPECT_FALSE(f.HasSection(7, 0));
    EXPECT_FALSE(f.HasSection(12));
}

TEST_F(QvFileTest, BeginSectionRefusals) {
    // No file created first: no valid header.
    QvFile none(dir.Path("none.dat"));
    EXPECT_EQ(none.BeginSection(7), nullptr);

    QvFile f(dir.Path("full.dat"));
    ASSERT_TRUE(f.Create());
    // Left open on purpose: until it is ended, neither a second section nor a read is allowed.
    ASSERT_NE(f.BeginSection(1), nullptr);
    EXPECT_EQ(f.BeginSection(2), nullptr);  // one open at a time
    EXPECT_EQ(f.OpenSection(1), nullptr);
    ASSERT_TRUE(f.EndSection(0));
    // Ids 2 to 16 add 15 sections to the first and fill the table, so the next BeginSection is
    // refused.
    for (uint32_t id = 2; id <= 16; ++id)
        ASSERT_TRUE(WriteSection(f, id, {static_cast<uint8_t>(id)}, id));
    EXPECT_EQ(f.SectionCount(), 16u);
    EXPECT_EQ(f.BeginSection(17), nullptr);
    // A new object reads the count from disk, which shows that the refused section left no trace
    // there.
    EXPECT_EQ(QvFile(dir.Path("full.dat")).SectionCount(), 16u);
}

TEST_F(QvFileTest, WriteProtectedFileIsLeftAlone) {
    std::string path = MakeSample("locked.qvw");
    Bytes before = ReadBytes(path);
    SetReadOnly(path, true);
    {
        // The scope ends while the file is still protected, so the destructor is covered by the
        // comparison below as well.
        QvFile f(path);
        EXPECT_TRUE(f.IsWriteProtected());
        EXPECT_FALSE(f.Create());
        EXPECT_EQ(f.error(), QVE_FILE_ACCESS);
        EXPECT_EQ(f.BeginSection(9), nullptr);
        EXPECT_FALSE(f.Backup());
        EXPECT_FALSE(f.Remove());
        EXPECT_FALSE(f.WriteHeader());
    }
    SetReadOnly(path, false);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(QvFileTest, DestructorRecordsAnOpenSectionWithUserValueZero) {
    std::string path = dir.Path("dtor.dat");
    {
        QvFile f(path);
        ASSERT_TRUE(f.Create());
        ByteWriter *w = f.BeginSection(7);
        ASSERT_NE(w, nullptr);
        // Neither EndSection nor AbortSection follows; leaving the scope has to record these four
        // bytes, low byte first.
        w->U32(0xDEADBEEF);
    }
    QvFile f(path);
    // Starts away from 0, so the stored user value must really be read.
    uint32_t user = 5;
    ASSERT_TRUE(f.GetSectionUserValue(7, &user));
    EXPECT_EQ(user, 0u);
    EXPECT_EQ(SectionBytes(f, 7), (Bytes{0xEF, 0xBE, 0xAD, 0xDE}));
}

TEST_F(QvFileTest, AbortedSectionLeavesTheFileAsItWas) {
    std::string path = MakeSample("abort.qvw");
    Bytes before = ReadBytes(path);
    QvFile f(path);
    ByteWriter *w = f.BeginSection(12);
    ASSERT_NE(w, nullptr);
    w->Zeros(50);
    f.AbortSection();
    // The 50 zeros never reached the disk, as section data is held back until EndSection.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(f.EndSection(1));
    // The next section starts where the last recorded one ended.
    ASSERT_TRUE(WriteSection(f, 12, {9}, 1));
    uint32_t start = 0;
    ASSERT_TRUE(f.LocateSection(12, 1, &start, nullptr, nullptr));
    // 605 is the end of "tree!"; 655 would mean that the aborted bytes had left a gap.
    EXPECT_EQ(start, 605u);
}

TEST_F(QvFileTest, BackupNameReplacesTheExtension) {
    // Only the last extension is replaced, and a name without one gets .BAK added. The old
    // extension is lost, so files that differ only in it share one backup.
    struct {
        const char *file, *backup;
    } cases[] = {
        {"C:\\views\\show.qvw", "C:\\views\\show.BAK"},
        {"C:\\views\\show", "C:\\views\\show.BAK"},
        {"dir.x\\a.b.dvc", "dir.x\\a.b.BAK"},
        {"/tmp/q/a.qvw", "/tmp/q/a.BAK"},
    };
    for (auto &c : cases)
        EXPECT_EQ(QvFile::MakeBackupName(c.file), c.backup);
}

// The writer's calling order: back up, create, write; a failure part way restores the backup.
TEST_F(QvFileTest, FailedSaveRestoresTheBackup) {
    std::string path = MakeSample("a.qvw");
    Bytes original = ReadBytes(path);
    // Create and each EndSection replace the file once, so 0, 1 and 2 let the failure fall on
    // Create, section 8 and section 7. Each round starts from the file that the round before
    // restored.
    struct {
        const char *what;
        int replacementsBeforeFailure;  // -1: the caller's own writing fails
    } cases[] = {{"the caller's record writing throws", -1},
                 {"the disk fails at Create", 0},
                 {"the disk fails at the first section", 1},
                 {"the disk fails at the second section", 2}};
    for (auto &c : cases) {
        QvFile f(path);
        ASSERT_TRUE(f.Exists());
        ASSERT_TRUE(f.Backup()) << c.what;
        // Backup moves the file away rather than copying it, so until Create or Restore there is
        // no file under the original name.
        EXPECT_FALSE(f.Exists());
        EXPECT_EQ(ReadBytes(dir.Path("a.BAK")), original);
        qvfile_test::FailReplacementsAfter(c.replacementsBeforeFailure);
        bool ok = f.Create() && WriteSection(f, 8, {'n', 'e', 'w'}, 0);
        if (ok) {
            ByteWriter *w = f.BeginSection(7);
            ok = w != nullptr;
            try {
                if (w) {
                    WriteString(*w, "tree");
                    // No disk failure is set in this case; the string of 40000 characters is what
                    // makes WriteString throw.
                    if (c.replacementsBeforeFailure < 0)
                        WriteString(*w, std::string(40000, 'x'));
                    ok = f.EndSection(1);
                }
            } catch (const Qverror &) {
                ok = false;
                // The exception skipped EndSection, so the section is still open and has to be
                // dropped before the restore.
                f.AbortSection();
            }
        }
        EXPECT_FALSE(ok) << c.what;
        // Failures are switched off first, so that Restore is judged by itself.
        qvfile_test::FailReplacementsAfter(-1);
        EXPECT_TRUE(f.Restore()) << c.what;
        EXPECT_FALSE(f.backedUp());
        EXPECT_TRUE(f.IsValid()) << c.what;
        EXPECT_EQ(ReadBytes(path), original) << c.what;
        // New contents go to a side file with this ending before they replace the old one; a
        // failed save must not leave it behind.
        EXPECT_FALSE(FileExists(path + ".~new")) << c.what;
    }
}

TEST_F(QvFileTest, FailedWriteKeepsThePreviousFileWithoutBackup) {
    std::string path = MakeSample("plain.qvw");
    Bytes before = ReadBytes(path);
    QvFile f(path);
    qvfile_test::FailReplacementsAfter(0);
    EXPECT_FALSE(WriteSection(f, 12, Bytes(100, 7), 4));
    EXPECT_EQ(f.error(), QVE_FILE_WRITE);
    // The failure setting still applies. A Create that fails must not have put an empty header
    // over the old file.
    EXPECT_FALSE(f.Create());
    qvfile_test::FailReplacementsAfter(-1);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(f.SectionCount(), 2u);  // the table in memory matches the file
    EXPECT_FALSE(f.HasSection(12));
    EXPECT_FALSE(FileExists(path + ".~new"));
}

TEST_F(QvFileTest, SuccessfulSaveKeepsTheBackupBeside) {
    std::string qvw = MakeSample("a.qvw");
    Bytes first = ReadBytes(qvw);
    {
        QvFile f(qvw);
        ASSERT_TRUE(f.Backup());
        ASSERT_TRUE(f.Create());
        ASSERT_TRUE(WriteSection(f, 7, {1, 2}, 1));
    }
    // No Commit was called, so the backup outlives the object that made it.
    EXPECT_EQ(ReadBytes(dir.Path("a.BAK")), first);
    // A device file of the same base name shares the backup name and replaces it.
    std::string dvc = MakeSample("a.dvc");
    // One byte shorter than the view file, so the size tells whose backup a.BAK is.
    WriteBytes(dvc, Bytes(first.begin(), first.end() - 1));
    QvFile d(dvc);
    ASSERT_TRUE(d.Backup());
    EXPECT_EQ(ReadBytes(dir.Path("a.BAK")).size(), first.size() - 1);
    // Commit ends the save by deleting the backup.
    EXPECT_TRUE(d.Commit());
    EXPECT_FALSE(FileExists(dir.Path("a.BAK")));
}

// A backup that would delete the file itself, or replace a read-only ".BAK", is refused and
// touches nothing.
TEST_F(QvFileTest, BackupRefusesItsOwnNameAndAReadOnlyBak) {
    // The second name differs from its backup name only in case, which Windows treats as the same
    // file.
    for (const char *name : {"own.BAK", "own.bak"}) {
        SCOPED_TRACE(name);
        std::string path = MakeSample(name);
        Bytes before = ReadBytes(path);
        QvFile f(path);
        EXPECT_FALSE(f.Backup());
        EXPECT_EQ(f.error(), QVE_FILE_ACCESS);
        EXPECT_FALSE(f.backedUp());
        EXPECT_TRUE(f.IsValid());
        EXPECT_EQ(ReadBytes(path), before);
        // Removed so that the next round does not find a file whose name differs only in case.
        QvFile::RemoveFile(path);
    }
    std::string path = MakeSample("b.qvw"), bak = dir.Path("b.BAK");
    Bytes before = ReadBytes(path);
    WriteBytes(bak, {'o', 'l', 'd'});
    // The read-only flag on the old backup is what blocks the new one; the file to be saved is
    // itself writable.
    SetReadOnly(bak, true);
    {
        QvFile f(path);
        EXPECT_FALSE(f.Backup());
        EXPECT_TRUE(f.IsValid());
    }
    SetReadOnly(bak, false);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(ReadBytes(bak), (Bytes{'o', 'l', 'd'}));
}

TEST_F(QvFileTest, RestoreAndRemoveWithoutABackup) {
    std::string path = MakeSample("r.qvw");
    QvFile f(path);
    // Restore and Commit report success when there is no backup, so a caller need not keep track
    // of whether one was made.
    EXPECT_TRUE(f.Restore());  // nothing backed up: nothing happens
    EXPECT_TRUE(f.IsValid());
    EXPECT_TRUE(f.Commit());
    EXPECT_TRUE(f.Remove());
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(f.Exists());
    // A file that is already gone counts as removed.
    EXPECT_TRUE(QvFile::RemoveFile(path));  // no file to begin with
}
