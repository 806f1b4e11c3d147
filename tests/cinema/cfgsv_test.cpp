// Settings archives: packing the work files with the ".old" previous version, and unpacking
// the members that belong to a configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cinema/cfgsv.h"
#include "qv/qvfs.h"
#include "qv/zipkit.h"
#include "tests/qv/scratch.h"

namespace {

// Runs the settings pack and unpack functions on real files in scratch folders and judges them by
// what is left on disk. Pure path and title helpers come first, then pack and unpack round trips,
// refusals and failed rewrites. Text and the byte readers turn contents into comparable vectors,
// Failure turns an exception into a string, and MakeArchive builds archives that packing itself
// would not produce. The configuration path passed in fixes both the folder of the work files and
// the base name their names must start with. The tests change a work file between two calls, so
// that an unchanged or a rewritten archive can be told apart.
std::vector<uint8_t> Text(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Lets a test compare the outcome as one string. A failure with its own wording comes back as that
// wording, a coded one as "code " and the number, and a normal return as "ok". Exceptions of other
// types pass through and fail the test.
std::string Failure(const std::function<void()> &f) {
    try {
        f();
        return "ok";
    } catch (const CinemaFailureText &e) {
        return e.text;
    } catch (const Qverror &e) {
        return "code " + std::to_string(e.code);
    }
}

// Keeps the order of the archive's directory, which the round trip test relies on. A failed read
// is reported without stopping the caller, which then compares whatever names were collected.
std::vector<std::string> MemberNames(const std::string &archive) {
    std::vector<ZipMember> members;
    EXPECT_EQ(ReadZipDirectory(archive, &members), ZipStatus::Ok);
    std::vector<std::string> names;
    for (const ZipMember &m : members)
        names.push_back(m.name);
    return names;
}

// An archive of (name, content) members, written with the kit from scratch files.
void MakeArchive(const ScratchFolder &dir, const std::string &archive,
                 const std::vector<std::pair<std::string, std::string>> &members) {
    // An existing folder is accepted, so one scratch folder can serve several archives in a row.
    // The numbered source files of the previous call are simply overwritten.
    std::filesystem::create_directories(dir.Path("src"));
    std::vector<ZipSource> files;
    int n = 0;
    for (const auto &m : members) {
        // The source files are numbered instead of being named like their members, because a
        // member name such as "RT450./.p" contains a separator and could not serve as a plain file
        // name.
        std::string path = dir.Path("src/" + std::to_string(n++));
        WriteBytes(path, Text(m.second));
        ZipSource s;
        s.path = path;
        s.name = m.first;
        files.push_back(s);
    }
    std::vector<uint8_t> bytes;
    // Names the kit itself would never write are put in by hand afterwards.
    for (ZipSource &s : files)
        if (!IsBareMemberName(s.name))
            s.name = std::string(s.name.size(), 'X');
    // A failed assertion here leaves this helper but not the test that called it. The archive is
    // then not written, and one from an earlier call stays in place.
    ASSERT_EQ(BuildZipArchive(files, &bytes), ZipStatus::Ok);
    for (size_t i = 0; i < members.size(); ++i) {
        if (IsBareMemberName(members[i].first))
            continue;
        // The placeholder has the length of the real name, so the lengths and offsets stored in
        // the archive stay valid after the swap. "RT450./.p" is packed as nine X characters. Two
        // refused names of the same length would share a placeholder, so a caller passes at most
        // one of each length.
        std::string fake(members[i].first.size(), 'X');
        // A zip archive stores a name both in front of the member's data and in the central
        // directory, so the replacement goes on until no placeholder is found. The search resumes
        // at the place just overwritten, which no longer matches. Member contents must not contain
        // the same run of X characters.
        for (size_t at = 0; (at = std::string(bytes.begin(), bytes.end()).find(fake, at)) != std::string::npos;)
            std::copy(members[i].first.begin(), members[i].first.end(), bytes.begin() + static_cast<long>(at));
    }
    WriteBytes(archive, bytes);
}

TEST(SettingsFiles, PathsOfTheConfiguration) {
    EXPECT_EQ(GetFileBaseName("C:\\Cinema\\System\\RT450.cfg"), "RT450");
    EXPECT_EQ(GetFileBaseName("RT450"), "RT450");
    EXPECT_EQ(GetDefaultSettingsPath("C:\\Cinema\\System\\RT450.cfg"), "C:\\Cinema\\System\\RT450.def");
    // The extension is replaced, not appended. A file already called show.old therefore maps to
    // itself, a case that has its own test below.
    EXPECT_EQ(GetPreviousVersionPath("C:\\Cinema\\User Files\\show.scn"), "C:\\Cinema\\User Files\\show.old");
    // Two wildcard patterns joined by a comma, with the schedules ahead of the presets. That order
    // decides the order of the members in a packed archive.
    EXPECT_EQ(GetWorkFilePatterns("C:\\Cinema\\System\\RT450.cfg"),
              "C:\\Cinema\\System\\RT450.??s,C:\\Cinema\\System\\RT450.??p");
}

TEST(SettingsFiles, WindowTitleAndTheSystemDirectoryTest) {
    const std::string user = "C:\\Cinema\\User Files\\";
    // An empty path gives the "no name" title. Below the user folder the path is shortened to what
    // follows the folder, whatever the case of its letters, so "Monday\show.scn" keeps its
    // subfolder. A path elsewhere is shown in full.
    struct {
        const char *settings, *title;
    } titles[] = {
        {"", "RT450 - no name"},
        {"C:\\Cinema\\User Files\\show.scn", "RT450 - show.scn"},
        {"c:\\cinema\\user files\\Monday\\show.scn", "RT450 - Monday\\show.scn"},
        {"D:\\Elsewhere\\show.scn", "RT450 - D:\\Elsewhere\\show.scn"},
    };
    for (const auto &t : titles)
        EXPECT_EQ(CinemaTitleText("RT450", t.settings, user), t.title);
    const std::string sys = "C:\\Cinema\\System\\";
    EXPECT_TRUE(PathContainsDirectory("C:\\Cinema\\System\\a.scn", sys));
    EXPECT_TRUE(PathContainsDirectory("c:\\CINEMA\\system\\sub\\a.scn", sys));
    // "C:\Cinema\System" is also the beginning of "C:\Cinema\Systems", so a match has to extend to
    // the closing backslash. The directory is passed with that backslash at its end.
    EXPECT_FALSE(PathContainsDirectory("C:\\Cinema\\Systems\\a.scn", sys));
    EXPECT_FALSE(PathContainsDirectory("C:\\Cinema\\User Files\\a.scn", sys));
    // Save As starts outside the system folder, where nothing can be saved.
    EXPECT_EQ(InitialSettingsName("c:\\cinema\\SYSTEM\\show.scn", sys), "show.scn");
    EXPECT_EQ(InitialSettingsName("C:\\Cinema\\User Files\\a.scn", sys), "C:\\Cinema\\User Files\\a.scn");
    EXPECT_EQ(InitialSettingsName("", sys), "");
    // A bare name is the system folder's; a name with a folder or an extension is taken as given.
    struct {
        // These rows separate the conditions. The dot in "Z:\Shows.d\show1" belongs to a folder,
        // "Shows/show1" has a forward slash, and "Z:show1" has just a drive. None of them gets the
        // system folder or the .cfg extension, while the space in "show 1" does not stop either
        // from being added.
        const char *name;
        std::string path;
    } configs[] = {
        {"RT450", GetSystemFilesDirectory() + "RT450.cfg"},
        {"show 1", GetSystemFilesDirectory() + "show 1.cfg"},
        {"Z:\\Shows\\show1.cfg", "Z:\\Shows\\show1.cfg"},
        {"Z:\\Shows.d\\show1", "Z:\\Shows.d\\show1"},
        {"Shows/show1", "Shows/show1"},
        {"Z:show1", "Z:show1"},
        {"show1.cfg", "show1.cfg"},
        {"show1.v2", "show1.v2"},
    };
    for (const auto &c : configs)
        EXPECT_EQ(GetSystemConfigPath(c.name), c.path) << c.name;
    // Only the tail is compared, so the test does not depend on where the program's root lies. The
    // closing backslash matters because file names are appended directly, as in the table above.
    EXPECT_EQ(GetSystemFilesDirectory().substr(GetSystemFilesDirectory().size() - 7), "System\\");
    EXPECT_EQ(GetUserFilesDirectory().substr(GetUserFilesDirectory().size() - 11), "User Files\\");
}

TEST(SettingsFiles, PackTakesExactlyTheWorkFilesAndUnpackRestoresThem) {
    ScratchFolder dir("cfgsv_roundtrip");
    std::filesystem::create_directories(dir.Path("System"));
    std::string config = dir.Path("System/RT450.cfg");
    std::vector<std::pair<std::string, std::string>> work = {
        {"RT450.00p", "presets 0"}, {"RT450.00s", "schedule 0"}, {"RT450.01p", "presets 1"}};
    for (const auto &w : work)
        WriteBytes(dir.Path("System/" + w.first), Text(w.second));
    // Near misses for the two patterns: three characters or one where the pattern wants two,
    // another base name, the configuration file itself, and a wrong last letter. A pack that took
    // one of them would give more than three members.
    for (const char *other : {"RT450.000p", "RT450.0p", "OTHER.00p", "RT450.cfg", "RT450.00x"})
        WriteBytes(dir.Path(std::string("System/") + other), Text("not a work file"));
    std::string archive = dir.Path("show.scn");
    ASSERT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "ok");
    std::vector<std::string> names = MemberNames(archive);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "RT450.00s");  // the schedules first, then the presets
    // The first member is fixed by the pattern order. The two presets come from the same pattern,
    // so their order depends on how the folder is listed, and they are sorted before comparing.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], "RT450.00p");
    EXPECT_EQ(names[2], "RT450.01p");
    // There was no archive at this path before, so there was nothing to keep a copy of.
    EXPECT_FALSE(FileExists(dir.Path("show.old")));

    // The work files still exist when the archive is unpacked, with other contents. Unpacking
    // therefore has to replace existing files, not just create missing ones.
    for (const auto &w : work)
        WriteBytes(dir.Path("System/" + w.first), Text("changed"));
    ASSERT_EQ(Failure([&] { UnpackSettingsArchive(config, archive); }), "ok");
    for (const auto &w : work)
        EXPECT_EQ(ReadBytes(dir.Path("System/" + w.first)), Text(w.second)) << w.first;
}

TEST(SettingsFiles, PreviousVersionIsKeptOnlyWhenTheRewriteFails) {
    ScratchFolder dir("cfgsv_old");
    std::string config = dir.Path("RT450.cfg");
    std::string archive = dir.Path("show.scn");
    std::string old = dir.Path("show.old");
    WriteBytes(dir.Path("RT450.00p"), Text("first"));
    ASSERT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "ok");
    std::vector<uint8_t> first = ReadBytes(archive);

    // A second save replaces the archive and deletes the copy it made.
    WriteBytes(dir.Path("RT450.00p"), Text("second"));
    ASSERT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "ok");
    // The archive bytes differ because the single work file went from "first" to "second" in
    // between. Equal bytes would mean that the second save had not been written.
    EXPECT_NE(ReadBytes(archive), first);
    EXPECT_FALSE(FileExists(old));
    std::vector<uint8_t> second = ReadBytes(archive);

    // A rewrite that cannot be written keeps the archive and leaves the copy beside it.
    std::filesystem::create_directories(archive + ".~new");  // blocks the new archive
    WriteBytes(dir.Path("RT450.00p"), Text("third"));
    EXPECT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), ZipStatusText(ZipStatus::CannotCreate));
    // Both files hold the second save. The copy was thus made before the new archive was
    // attempted, and the failed write neither damaged the archive nor removed the copy.
    EXPECT_EQ(ReadBytes(archive), second);
    EXPECT_EQ(ReadBytes(old), second);
    // With the blocking folder gone, the next failure can only come from the missing work files.
    std::filesystem::remove(archive + ".~new");

    // With no work files nothing is touched: neither the archive nor that copy.
    std::filesystem::remove(dir.Path("RT450.00p"));
    // The text differs from the archive's bytes, so a fresh copy or a deletion of the old one
    // would both show up below.
    WriteBytes(old, Text("backup of an earlier failure"));
    EXPECT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "No files match the file patterns");
    EXPECT_EQ(ReadBytes(archive), second);
    EXPECT_EQ(ReadBytes(old), Text("backup of an earlier failure"));
}

TEST(SettingsFiles, UnpackSelectsTheConfigurationsMembersAndRefusesTheRest) {
    ScratchFolder dir("cfgsv_unpack");
    std::filesystem::create_directories(dir.Path("cfg"));
    std::string config = dir.Path("cfg/RT450.cfg");
    std::string archive = dir.Path("in.scn");
    // Two members belong to the configuration, one of them in another letter case. The others have
    // one character too few, one too many, or a foreign base name. Such members are passed over
    // without an error as long as something applicable remains.
    MakeArchive(dir, archive, {{"RT450.00p", "exact"}, {"rt450.07S", "other case"}, {"RT450.0p", "short"},
                               {"RT450.000p", "long"}, {"OTHER.00p", "foreign"}});
    ASSERT_EQ(Failure([&] { UnpackSettingsArchive(config, archive); }), "ok");
    std::vector<std::string> out;
    for (auto &e : std::filesystem::directory_iterator(dir.Path("cfg")))
        out.push_back(e.path().filename().string());
    // The order in which a folder is listed is unspecified, so the names are sorted. "rt450.07S"
    // is expected with the spelling it has in the archive.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"RT450.00p", "rt450.07S"}));
    EXPECT_EQ(ReadBytes(dir.Path("cfg/rt450.07S")), Text("other case"));

    // Both names have the shape of work files but belong to OTHER, so nothing is left to unpack.
    // That is reported as a failure instead of ending quietly with no files written.
    MakeArchive(dir, archive, {{"OTHER.00p", "foreign"}, {"OTHER.00s", "foreign"}});
    EXPECT_EQ(Failure([&] { UnpackSettingsArchive(config, archive); }),
              "The file does not contain settings applicable to the RT450 program");
    EXPECT_EQ(Failure([&] { UnpackSettingsArchive(config, dir.Path("gone.scn")); }),
              "Cannot find " + dir.Path("gone.scn"));
    WriteBytes(dir.Path("junk.scn"), Text("this is no archive"));
    EXPECT_EQ(Failure([&] { UnpackSettingsArchive(config, dir.Path("junk.scn")); }),
              ZipStatusText(ZipStatus::NotAnArchive));

    // A member named like a work file but with a path in it is refused, and nothing is written.
    std::filesystem::remove(dir.Path("cfg/RT450.00p"));
    // In "RT450./.p" the characters "/." fill the two wildcard places, so the name matches the
    // preset pattern. The good member comes first in the archive, and its absence afterwards shows
    // that the names are checked before the first file is written.
    MakeArchive(dir, archive, {{"RT450.00p", "good"}, {"RT450./.p", "escape"}});
    EXPECT_EQ(Failure([&] { UnpackSettingsArchive(config, archive); }), ZipStatusText(ZipStatus::BadName));
    EXPECT_FALSE(FileExists(dir.Path("cfg/RT450.00p")));
}

// A settings file that also carries the configuration's own files (named like it and four
// more characters, as the work files are) is refused whole: the system folder stays as it was.
TEST(SettingsFiles, UnpackNeverReplacesTheSystemFiles) {
    ScratchFolder dir("cfgsv_system");
    std::filesystem::create_directories(dir.Path("System"));
    std::string config = dir.Path("System/RT450.cfg");
    // Contents of the folder before unpacking. They differ from both "replaced" texts, so an
    // overwritten file is noticed.
    const std::vector<std::pair<std::string, std::string>> system = {
        {"RT450.cfg", "the view file"}, {"RT450.def", "the factory settings"}, {"RT450.00p", "preset 0"}};
    for (const auto &f : system)
        WriteBytes(dir.Path("System/" + f.first), Text(f.second));
    std::string archive = dir.Path("hostile.scn");
    // In these names exactly four characters follow the base name, yet they are not work files:
    // the configuration's own files, one with a changed letter case, two without the dot, and one
    // with a wrong last letter. "RT450x00p" even ends like a preset. Length alone must not admit a
    // member.
    for (const char *member : {"RT450.cfg", "rt450.DEF", "RT4500000", "RT450.00x", "RT450x00p"}) {
        // A valid preset stands ahead of the refused member. Writing members one by one would
        // already have replaced the preset when the bad name was reached.
        MakeArchive(dir, archive, {{"RT450.00p", "replaced preset"}, {member, "replaced"}});
        EXPECT_EQ(Failure([&] { UnpackSettingsArchive(config, archive); }), NotASettingsMember(member, "RT450"))
            << member;
        std::vector<std::string> names;
        for (auto &e : std::filesystem::directory_iterator(dir.Path("System")))
            names.push_back(e.path().filename().string());
        // The count catches an additional file, and the loop after it catches a changed one.
        EXPECT_EQ(names.size(), system.size()) << member;
        for (const auto &f : system)
            EXPECT_EQ(ReadBytes(dir.Path("System/" + f.first)), Text(f.second)) << member << " " << f.first;
    }
    EXPECT_EQ(NotASettingsMember("RT450.cfg", "RT450"),
              "The file contains RT450.cfg, which is not a settings file of the RT450 program");
}

// A settings file named like its own previous version is rewritten in place and kept.
TEST(SettingsFiles, AnArchiveNamedLikeItsPreviousVersionIsKept) {
    ScratchFolder dir("cfgsv_oldname");
    std::string config = dir.Path("RT450.cfg");
    // Replacing the extension of show.old gives the same path again. Making a copy there and
    // deleting it after success would delete the archive just written. The other spellings name
    // the same file where the file system ignores letter case.
    for (const char *name : {"show.old", "SHOW.OLD", "Show.Old"}) {
        std::string archive = dir.Path(name);
        WriteBytes(dir.Path("RT450.00p"), Text(std::string("first ") + name));
        ASSERT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "ok") << name;
        ASSERT_TRUE(FileExists(archive)) << name;
        EXPECT_EQ(MemberNames(archive), (std::vector<std::string>{"RT450.00p"})) << name;
        // Written again over itself: still there, with the new content.
        std::vector<uint8_t> first = ReadBytes(archive);
        WriteBytes(dir.Path("RT450.00p"), Text(std::string("second ") + name));
        ASSERT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "ok") << name;
        ASSERT_TRUE(FileExists(archive)) << name;
        EXPECT_NE(ReadBytes(archive), first) << name;
        // A rewrite that cannot be written leaves it as it was.
        std::vector<uint8_t> second = ReadBytes(archive);
        std::filesystem::create_directories(archive + ".~new");
        EXPECT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), ZipStatusText(ZipStatus::CannotCreate));
        EXPECT_EQ(ReadBytes(archive), second) << name;
        std::filesystem::remove(archive + ".~new");
        // The next spelling must start without an archive, also on a file system where it would
        // name this same file.
        std::filesystem::remove(archive);
    }
}

}  // namespace

namespace {

// A write-protected archive is refused, as a write-protected view is, and kept as it was:
// its bytes, its mode, and no previous version beside it.
TEST(SettingsFiles, PackRefusesAWriteProtectedArchiveAndKeepsIt) {
    ScratchFolder dir("cfgsv_readonly");
    std::filesystem::create_directories(dir.Path("System"));
    std::string config = dir.Path("System/RT450.cfg");
    WriteBytes(dir.Path("System/RT450.00p"), Text("presets 0"));
    std::string archive = dir.Path("arch.scn");
    ASSERT_EQ(Failure([&] { PackSettingsArchive(config, archive); }), "ok");
    const std::vector<uint8_t> kept = ReadBytes(archive);
    namespace fs = std::filesystem;
    // Replaces the whole mode, so no write permission remains for anyone.
    fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Changed contents make an unwanted rewrite visible in the byte comparison.
    WriteBytes(dir.Path("System/RT450.00p"), Text("presets 1"));
    EXPECT_EQ(Failure([&] { PackSettingsArchive(config, archive); }),
              "The file " + archive + " is write protected");
    EXPECT_EQ(ReadBytes(archive), kept);
    // Checking the bytes alone would not reveal that the protection had been lifted along the way.
    // On many systems a read-only file can still be replaced by a rename, so the refusal cannot be
    // left to the file system.
    EXPECT_EQ(fs::status(archive).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_FALSE(FileExists(dir.Path("arch.old")));
    // Some systems do not delete read-only files, so the write permission is put back before the
    // scratch folder goes.
    fs::permissions(archive, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
