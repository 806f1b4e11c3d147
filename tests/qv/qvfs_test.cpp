/*
 * Checks path splitting and joining, file patterns, directory iteration and file handles against
 * fixed expectations. The path and pattern tests work on strings alone, so the drives and folders
 * they name need not exist. The iterator and handle tests mostly build real files in a
 * ScratchFolder and compare what comes back with what was written there.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#ifdef _WIN32
#include <sys/utime.h>
#else
#include <utime.h>
#endif

#include <cerrno>
#include <cstring>

#include <algorithm>

#include "qv/qvfs.h"
#include "tests/qv/scratch.h"

// The parts keep their punctuation: the colon stays with the drive, the last separator with the
// directory and the dot with the extension, so joining them gives back the exact input. Only a dot
// after the last separator starts an extension, which is why "\\a.b\\c" has none, and only the
// last such dot counts, so "x.tar.gz" splits into "x.tar" and ".gz".
TEST(Paths, SplitAndMerge) {
    struct {
        const char *path, *drive, *dir, *name, *ext;
    } cases[] = {
        {"C:\\views\\show.qvw", "C:", "\\views\\", "show", ".qvw"},
        {"C:show.qvw", "C:", "", "show", ".qvw"},
        {"\\a.b\\c", "", "\\a.b\\", "c", ""},
        {"rel/dir\\x.tar.gz", "", "rel/dir\\", "x.tar", ".gz"},
        {"noext", "", "", "noext", ""},
        {"", "", "", "", ""},
    };
    for (auto &c : cases) {
        std::string d, di, n, e;
        SplitPath(c.path, &d, &di, &n, &e);
        EXPECT_EQ(d, c.drive) << c.path;
        EXPECT_EQ(di, c.dir) << c.path;
        EXPECT_EQ(n, c.name) << c.path;
        EXPECT_EQ(e, c.ext) << c.path;
        EXPECT_EQ(MergePath(d, di, n, e), c.path) << c.path;
    }
    // Parts without their punctuation get it in the join: a colon after "D", a backslash after
    // "views" and a dot before "BAK".
    EXPECT_EQ(MergePath("D", "views", "a", "BAK"), "D:views\\a.BAK");
}

TEST(Paths, TrailingBackslash) {
    // An empty directory has to stay empty, since a lone backslash would name the root instead.
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("C:\\views"), "C:\\views\\");
    EXPECT_EQ(AddTrailingBackslash("C:\\views\\"), "C:\\views\\");
}

TEST(Paths, PathRecord) {
    QvPathName p("C:\\views\\show.qvw");
    EXPECT_STREQ(p.full, "C:\\views\\show.qvw");
    EXPECT_TRUE(p.SetExt(".BAK"));
    EXPECT_STREQ(p.full, "C:\\views\\show.BAK");
    // The new name joins the extension set before it, so each setter rebuilds the full path from
    // the current parts.
    EXPECT_TRUE(p.SetName("cinema"));
    EXPECT_STREQ(p.full, "C:\\views\\cinema.BAK");

    // Parts are cut to their buffers; a join too long for `full` leaves it empty rather than
    // naming a file that was never meant.
    EXPECT_FALSE(p.SetName(std::string(300, 'n')));
    // The 300 characters are cut to 255; with the 9 of "C:\\views\\" and the 4 of ".BAK" the join
    // would need 268, which is refused.
    EXPECT_EQ(std::strlen(p.name), 255u);
    EXPECT_STREQ(p.full, "");
    // The failed join left drive, directory and extension alone, so a shorter name is enough to
    // make the path whole again.
    EXPECT_TRUE(p.SetName("ok"));
    EXPECT_STREQ(p.full, "C:\\views\\ok.BAK");
}

TEST(Paths, FilePatterns) {
    struct {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*.dvc", "amp.dvc", true},   {"*.dvc", "AMP.DVC", true},    {"*.dvc", "amp.dvcx", false},
        {"*.*", "noext", true},       {"*", ".hidden", true},        {"show.??p", "show.01p", true},
        {"show.??p", "show.1p", false}, {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxbyy", false},
        {"", "", true},
    };
    for (auto &c : cases)
        EXPECT_EQ(MatchFilePattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

namespace {

// Lists directories whose names do not begin with a dot, as the device library walks its tree.
class DirectoryLister : public QvfsIterator {
public:
    using QvfsIterator::QvfsIterator;
    uint32_t Attributes() override { return QVFS_DIRECTORY; }
    // The dot test also drops "." and "..", which would lead a tree walk back into itself or its
    // parent.
    bool Accept(const QvFindData &d) override { return (d.attributes & QVFS_DIRECTORY) && d.name[0] != '.'; }
};

// Runs the iterator to its end, so it is used up afterwards. The names are sorted because a file
// system promises no order of its own.
std::vector<std::string> Names(QvfsIterator &it) {
    std::vector<std::string> names;
    while (it.Next())
        names.push_back(it.GetName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Asking again after the end must give false again, and a directory that does not exist looks just
// like an empty one.
TEST(DirectoryIterator, EmptyDirectoryEndsAtOnceAndStaysEnded) {
    ScratchFolder dir("iter_empty");
    QvfsIterator it(dir.Dir(), "*.*");
    EXPECT_FALSE(it.Next());
    EXPECT_FALSE(it.Next());
    QvfsIterator missing(dir.Path("absent"), "*.*");
    EXPECT_FALSE(missing.Next());
}

TEST(DirectoryIterator, FilesByPatternAndDirectoriesBySubclass) {
    ScratchFolder dir("iter");
    for (const char *f : {"a.dvc", "b.DVC", "c.qvw"})
        WriteBytes(dir.Path(f), {1, 2, 3});
    std::filesystem::create_directory(dir.root() / "lib1");
    // This directory fits "*.dvc" too, so the file listing below shows that a plain iterator
    // leaves directories out even when their names match.
    std::filesystem::create_directory(dir.root() / "lib2.dvc");

    QvfsIterator files(dir.Dir(), "*.dvc");
    EXPECT_EQ(Names(files), (std::vector<std::string>{"a.dvc", "b.DVC"}));

    QvfsIterator one(dir.Dir(), "c.qvw");
    ASSERT_TRUE(one.Next());
    EXPECT_EQ(one.GetPath(), dir.Dir() + "c.qvw");
    EXPECT_EQ(one.GetFindData().size, 3u);
    EXPECT_FALSE(one.Next());

    DirectoryLister dirs(dir.Dir(), "*");
    EXPECT_EQ(Names(dirs), (std::vector<std::string>{"lib1", "lib2.dvc"}));
}

TEST(DirectoryIterator, DirectoryGetsItsBackslash) {
    QvfsIterator it("C:\\views", "*.qvw");
    EXPECT_EQ(it.directory(), "C:\\views\\");
    QvfsIterator cwd("", "*.qvw");
    EXPECT_EQ(cwd.directory(), "");
}

TEST(QvFileHandle, OpensClosesAndReadsTheLastWrite) {
    ScratchFolder dir("filehandle");
    const std::string path = dir.Path("a.dat");
    WriteBytes(path, {1, 2, 3});
#ifdef _WIN32
    // A fixed time far in the past can be compared exactly and cannot be mistaken for the moment
    // the file was written.
    struct _utimbuf t{1000000000, 1000000000};
    ASSERT_EQ(_utime(path.c_str(), &t), 0);
#else
    struct utimbuf t{1000000000, 1000000000};
    ASSERT_EQ(utime(path.c_str(), &t), 0);
#endif
    {
        QvFileHandle f(path, O_RDONLY);
        ASSERT_TRUE(f.IsValid());
        EXPECT_EQ(f.error, 0);
        std::time_t when = 0;
        ASSERT_TRUE(f.LastWriteTime(&when));
        EXPECT_EQ(when, 1000000000);
    }
    // Closed with the record: the file can be removed and a new one made in its place.
    EXPECT_TRUE(std::filesystem::remove(path));
    QvFileHandle created(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_TRUE(created.IsValid());

    // A failed open keeps its errno in the record, where the error text comes from, and asking
    // such a handle for a time fails too.
    QvFileHandle missing(dir.Path("missing.dat"), O_RDONLY);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(missing.ErrorText(), std::strerror(ENOENT));
    std::time_t when = 0;
    EXPECT_FALSE(missing.LastWriteTime(&when));
}
