// The ZIP container: archives it writes, archives written by hand, damaged and hostile ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>

#include "qv/bytestream.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"
#include "qv/zipkit.h"
#include "tests/qv/scratch.h"

namespace {

// Tests the ZIP code from both ends: archives it creates are read back, and archives assembled
// byte by byte are given to its parser and extractor. HandArchive builds those from HandMember
// records, whose fields can put a single wrong value into the central directory. ReadMember then
// runs parsing and inflating in memory, while the tests of extraction go through files in a
// scratch folder. Much of the checking concerns failures: the status must be the right one, and
// files already on disk must keep their content.
std::vector<uint8_t> Text(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The inner call returns zlib's start value, so empty data gives a CRC of 0.
uint32_t CrcOf(const std::vector<uint8_t> &d) {
    return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), d.data(), static_cast<uInt>(d.size())));
}

// Negative window bits make zlib leave out its own header and checksum, which is the raw form that
// ZIP members use.
std::vector<uint8_t> RawDeflate(const std::vector<uint8_t> &in) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst case for this input, so a single deflate call with Z_FINISH has
    // room for everything. The buffer is then cut down to the bytes really written.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A member as another writer might store it; every field can be spoiled.
struct HandMember {
    std::string name;
    std::vector<uint8_t> content;
    // 8 deflates the content. Any other value is only written into the headers while the content
    // goes in as it is, so an unsupported method needs no real compressor.
    uint16_t method = 0;
    // Combined with the data descriptor flag on deflated members. Bit 0 marks a member as
    // encrypted, though its content stays plain.
    uint16_t flags = 0;
    // Added to the CRC in the central directory only; the local header or the data descriptor
    // keeps the true one.
    int32_t crcDelta = 0;
    // Added to the uncompressed size in the central directory only: with -1, a member of 500 bytes
    // is declared as 499.
    int32_t sizeDelta = 0;
};

// An archive by the book, with a data descriptor flag on deflated members as streaming
// writers set it (the central directory holds the real sizes).
std::vector<uint8_t> HandArchive(const std::vector<HandMember> &members, const std::string &comment = "") {
    // Local entries and central directory grow side by side in one pass, and the directory is
    // appended to the body at the end.
    ByteWriter body, central;
    for (const HandMember &m : members) {
        std::vector<uint8_t> data = m.method == 8 ? RawDeflate(m.content) : m.content;
        uint16_t flags = static_cast<uint16_t>(m.flags | (m.method == 8 ? 0x0008 : 0));
        // Taken before the local header is written, since the central directory must point at the
        // header's first byte; for the first member that is 0.
        uint32_t offset = static_cast<uint32_t>(body.size());
        body.U32(0x04034b50);
        body.U16(20);
        body.U16(flags);
        body.U16(m.method);
        body.U32(0);
        // Deflated members carry zeros for CRC and sizes here, and the true values follow the
        // data. A reader that trusts the local header would find no data at all.
        body.U32(m.method == 8 ? 0 : CrcOf(m.content));
        body.U32(m.method == 8 ? 0 : static_cast<uint32_t>(data.size()));
        body.U32(m.method == 8 ? 0 : static_cast<uint32_t>(m.content.size()));
        body.U16(static_cast<uint16_t>(m.name.size()));
        // The length of the extra field written after the name. The central directory declares 0
        // for the same member, so a reader must take the lengths from the local header to find
        // where the data starts.
        body.U16(4);
        body.Bytes(m.name.data(), m.name.size());
        body.U32(0xCAFE0000);  // an extra field nobody reads
        body.Bytes(data.data(), data.size());
        if (m.method == 8) {
            body.U32(0x08074b50);
            body.U32(CrcOf(m.content));
            body.U32(static_cast<uint32_t>(data.size()));
            body.U32(static_cast<uint32_t>(m.content.size()));
        }
        central.U32(0x02014b50);
        central.U16(0x031E);
        central.U16(20);
        central.U16(flags);
        central.U16(m.method);
        central.U32(0);
        // The delta is added in unsigned arithmetic, so a negative one wraps round to the intended
        // value.
        central.U32(CrcOf(m.content) + static_cast<uint32_t>(m.crcDelta));
        central.U32(static_cast<uint32_t>(data.size()));
        central.U32(static_cast<uint32_t>(m.content.size() + m.sizeDelta));
        central.U16(static_cast<uint16_t>(m.name.size()));
        central.U16(0);
        central.U16(0);
        central.U16(0);
        central.U16(0);
        central.U32(0);
        central.U32(offset);
        central.Bytes(m.name.data(), m.name.size());
    }
    // Must be read before the directory is appended, because this is the offset the end record has
    // to name.
    uint32_t at = static_cast<uint32_t>(body.size());
    body.Bytes(central.data().data(), central.size());
    body.U32(0x06054b50);
    body.U16(0);
    body.U16(0);
    // The end record holds the count twice, for this disk and for the whole archive; they agree in
    // an archive of one part.
    body.U16(static_cast<uint16_t>(members.size()));
    body.U16(static_cast<uint16_t>(members.size()));
    body.U32(static_cast<uint32_t>(central.size()));
    body.U32(at);
    body.U16(static_cast<uint16_t>(comment.size()));
    // A comment moves the end record away from the end of the file, so a reader has to search
    // backwards for it.
    body.Bytes(comment.data(), comment.size());
    return body.take();
}

// Passes on the parser's status before any member is touched, and out is then left as it was. An
// index past the directory counts as Damaged, so a directory with too few entries cannot pass for
// success.
ZipStatus ReadMember(const std::vector<uint8_t> &archive, size_t index, std::vector<uint8_t> *out) {
    std::vector<ZipMember> members;
    ZipStatus s = ParseZipDirectory(archive.data(), archive.size(), &members);
    if (s != ZipStatus::Ok)
        return s;
    if (index >= members.size())
        return ZipStatus::Damaged;
    return InflateZipMember(archive.data(), archive.size(), members[index], out);
}

TEST(ZipKit, WrittenArchiveReadsBackWithEveryMemberWhole) {
    ScratchFolder dir("zip_roundtrip");
    std::string big(20000, 'x');
    // Changes every seventh byte. As 7 and 26 have no common factor, all letters occur, yet the x
    // runs between them still compress well.
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 26);
    WriteBytes(dir.Path("RT450.00p"), Text(big));
    WriteBytes(dir.Path("RT450.00s"), {});
    std::vector<ZipSource> files = {{dir.Path("RT450.00s"), "RT450.00s", 0x6000, 0x5A21},
                                    {dir.Path("RT450.00p"), "RT450.00p", 0x6000, 0x5A21}};
    std::string archive = dir.Path("a.scn");
    ASSERT_EQ(CreateZipArchive(archive, files), ZipStatus::Ok);
    std::vector<uint8_t> bytes = ReadBytes(archive);
    // 20000 bytes must shrink below 10000, which storing could not do.
    EXPECT_LT(bytes.size(), big.size() / 2);  // deflated

    std::vector<ZipMember> members;
    ASSERT_EQ(ReadZipDirectory(archive, &members), ZipStatus::Ok);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].name, "RT450.00s");
    EXPECT_EQ(members[1].name, "RT450.00p");
    EXPECT_EQ(members[1].method, kZipDeflated);
    EXPECT_EQ(members[1].size, big.size());
    EXPECT_EQ(members[1].date, 0x5A21);
    // The caller decides where a member goes; the name in the archive does not have to match.
    members[0].outputPath = dir.Path("out.s");
    members[1].outputPath = dir.Path("out.p");
    ASSERT_EQ(ExtractZipMembers(archive, members), ZipStatus::Ok);
    EXPECT_EQ(ReadBytes(dir.Path("out.p")), Text(big));
    // An empty member must still create its file, not be skipped.
    EXPECT_TRUE(FileExists(dir.Path("out.s")));
    EXPECT_TRUE(ReadBytes(dir.Path("out.s")).empty());
}

TEST(ZipKit, CreateFailuresLeaveTheTargetAsItWas) {
    ScratchFolder dir("zip_createfail");
    std::string archive = dir.Path("a.scn");
    // A target that already exists, to show that none of the failures below truncates or replaces
    // it.
    WriteBytes(archive, Text("previous"));
    EXPECT_EQ(CreateZipArchive(archive, {}), ZipStatus::NoFiles);
    EXPECT_EQ(CreateZipArchive(archive, {{dir.Path("missing.00p"), "missing.00p"}}),
              ZipStatus::CannotReadFile);
    WriteBytes(dir.Path("x.00p"), Text("x"));
    // The source file exists and is readable; only the name meant for the archive is refused.
    EXPECT_EQ(CreateZipArchive(archive, {{dir.Path("x.00p"), "../x.00p"}}), ZipStatus::BadName);
    EXPECT_EQ(ReadBytes(archive), Text("previous"));
    EXPECT_EQ(CreateZipArchive(dir.Path("no/such/dir/a.scn"), {{dir.Path("x.00p"), "x.00p"}}),
              ZipStatus::CannotCreate);
    // The two entries are a.scn and x.00p.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary left behind
}

TEST(ZipKit, ReadsStoredAndDeflatedMembersOfOtherWriters) {
    std::vector<uint8_t> archive = HandArchive(
        {{"RT450.01p", Text("stored bytes"), 0}, {"RT450.01s", Text(std::string(3000, 'q')), 8}},
        "a comment at the end");
    std::vector<uint8_t> out;
    ASSERT_EQ(ReadMember(archive, 0, &out), ZipStatus::Ok);
    EXPECT_EQ(out, Text("stored bytes"));
    ASSERT_EQ(ReadMember(archive, 1, &out), ZipStatus::Ok);
    EXPECT_EQ(out, Text(std::string(3000, 'q')));
    std::vector<ZipMember> members;
    ASSERT_EQ(ParseZipDirectory(archive.data(), archive.size(), &members), ZipStatus::Ok);
    EXPECT_EQ(members.size(), 2u);
    // Parsing with length 0 must also empty the list, which still holds two members from the call
    // above.
    EXPECT_EQ(ParseZipDirectory(archive.data(), 0, &members), ZipStatus::NotAnArchive);
    EXPECT_TRUE(members.empty());
}

TEST(ZipKit, DamagedAndUnsupportedArchivesAreRefusedWithTheirStatus) {
    // The base for the damage done below. It has no comment, so its last 22 bytes are the end
    // record; the "cut" case removes 30 bytes and with them the whole record.
    std::vector<uint8_t> good = HandArchive({{"a.00p", Text(std::string(500, 'z')), 8}});
    // The braces fill HandMember in order: name, content, method, flags, crcDelta, sizeDelta. So
    // {"a.00p", "abc", 0, 0, 0, 2} declares 5 bytes where 3 are stored.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        ZipStatus status;
    } cases[] = {
        {"crc", HandArchive({{"a.00p", Text("abc"), 0, 0, 1}}), ZipStatus::CrcMismatch},
        {"inflates to more", HandArchive({{"a.00p", Text(std::string(500, 'z')), 8, 0, 0, -1}}),
         ZipStatus::Damaged},
        {"inflates to less", HandArchive({{"a.00p", Text(std::string(500, 'z')), 8, 0, 0, 1}}),
         ZipStatus::Damaged},
        {"stored sizes differ", HandArchive({{"a.00p", Text("abc"), 0, 0, 0, 2}}), ZipStatus::Damaged},
        {"encrypted", HandArchive({{"a.00p", Text("abc"), 0, 1}}), ZipStatus::Encrypted},
        {"bzip2", HandArchive({{"a.00p", Text("abc"), 12}}), ZipStatus::Unsupported},
        {"not zip", Text("PK but not really an archive at all"), ZipStatus::NotAnArchive},
        {"cut", std::vector<uint8_t>(good.begin(), good.end() - 30), ZipStatus::NotAnArchive},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(ReadMember(c.bytes, 0, &out), c.status) << c.what;
        // Nothing is handed out on failure, not even content that inflated fully and only then
        // failed its CRC.
        EXPECT_TRUE(out.empty()) << c.what;
    }
    // Offsets of the end record that point past the directory or into the end record.
    std::vector<uint8_t> bad = good;
    // The offset field starts 16 bytes into the 22-byte end record, so its low byte is 6 from the
    // end. Flipping this bit moves the offset by 64 bytes.
    bad[bad.size() - 6] ^= 0x40;  // central directory offset
    std::vector<ZipMember> members;
    EXPECT_EQ(ParseZipDirectory(bad.data(), bad.size(), &members), ZipStatus::Damaged);
    bad = good;
    // Both copies of the count are set: bytes 10 and 11 of the end record here, bytes 8 and 9 in
    // the last two lines.
    bad[bad.size() - 12] = 0xFF;  // entry count 0xFFFF: ZIP64
    bad[bad.size() - 11] = 0xFF;
    bad[bad.size() - 14] = 0xFF;
    bad[bad.size() - 13] = 0xFF;
    EXPECT_EQ(ParseZipDirectory(bad.data(), bad.size(), &members), ZipStatus::Unsupported);
}

TEST(ZipKit, MembersWithPathPartsAreNeverExtracted) {
    ScratchFolder dir("zip_names");
    for (const char *name : {"../RT450.00p", "sub/RT450.00p", "sub\\RT450.00p", "C:RT450.00p",
                             "RT450..0p", "RT450\x01.00p", ""}) {
        std::string archive = dir.Path("a.zip");
        // The good member comes first, so an extractor that checked names one by one would already
        // have written it.
        WriteBytes(archive, HandArchive({{"RT450.00s", Text("good")}, {name, Text("evil")}}));
        std::vector<ZipMember> members;
        // Reading the directory accepts such names; they are refused only when extracting.
        ASSERT_EQ(ReadZipDirectory(archive, &members), ZipStatus::Ok) << name;
        members[0].outputPath = dir.Path("RT450.00s");
        // A harmless target inside the folder does not help: the name stored in the archive is
        // what gets judged.
        members[1].outputPath = dir.Path("escaped");
        EXPECT_EQ(ExtractZipMembers(archive, members), ZipStatus::BadName) << name;
        EXPECT_FALSE(FileExists(dir.Path("RT450.00s"))) << name;  // nothing half done
        EXPECT_FALSE(FileExists(dir.Path("escaped"))) << name;
    }
    // The counterpart to the refusals: an ordinary name must pass.
    EXPECT_TRUE(IsBareMemberName("RT450.00p"));
}

TEST(ZipKit, AFailingMemberLeavesEveryTargetUntouched) {
    ScratchFolder dir("zip_atomic");
    std::string archive = dir.Path("a.zip");
    // Only the second member has a wrong CRC, so the failure comes after the first has been read
    // without fault.
    WriteBytes(archive, HandArchive({{"RT450.00s", Text("new s")}, {"RT450.00p", Text("new p"), 0, 0, 7}}));
    // One target exists and the other does not: the first must keep its content, and the second
    // must not appear.
    WriteBytes(dir.Path("RT450.00s"), Text("old s"));
    std::vector<ZipMember> members;
    ASSERT_EQ(ReadZipDirectory(archive, &members), ZipStatus::Ok);
    for (ZipMember &m : members)
        m.outputPath = dir.Path(m.name);
    EXPECT_EQ(ExtractZipMembers(archive, members), ZipStatus::CrcMismatch);
    EXPECT_EQ(ReadBytes(dir.Path("RT450.00s")), Text("old s"));
    EXPECT_FALSE(FileExists(dir.Path("RT450.00p")));
}

// Extracting over the work files: a move that fails part-way puts back those already replaced,
// and a kill part-way leaves every work file whole, old or new, with nothing left beside them.
TEST(ZipKit, AnExtractStoppedPartWayLeavesWholeWorkFiles) {
    // In this style the child of the death test starts the program anew and runs this test up to
    // the EXPECT_EXIT, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder dir("zip_partway");
    std::string archive = dir.Path("a.zip");
    const std::vector<std::string> names = {"RT450.00s", "RT450.00p", "RT450.01p"};
    WriteBytes(archive, HandArchive({{names[0], Text("new 0")}, {names[1], Text("new 1")}, {names[2], Text("new 2")}}));
    // Run before each round, as the rounds leave the files in different states. Removing the third
    // file also clears one that an extract has created.
    auto prepare = [&] {
        for (const std::string &n : names)
            WriteBytes(dir.Path(n), Text("old " + n));
        QvFile::RemoveFile(dir.Path(names[2]));  // a work file that was not there before
    };
    // Uses EXPECT_EQ because the ASSERT macros return without a value and cannot stand in a lambda
    // that returns a status.
    auto extract = [&] {
        std::vector<ZipMember> members;
        EXPECT_EQ(ReadZipDirectory(archive, &members), ZipStatus::Ok);
        for (ZipMember &m : members)
            m.outputPath = dir.Path(m.name);
        return ExtractZipMembers(archive, members);
    };
    // Compares the folder's whole content, so a leftover temporary or a third work file would
    // show. Capitals sort before small letters, which puts a.zip last.
    auto expectLeftAlone = [&] {
        std::vector<std::string> all;
        for (const auto &e : std::filesystem::directory_iterator(dir.root()))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::vector<std::string>{"RT450.00p", "RT450.00s", "a.zip"}));
    };
    prepare();
    qvfile_test::FailSaveSteps(SaveStepMove, 1);
    EXPECT_EQ(extract(), ZipStatus::CannotWriteMember);
    // The failure would otherwise stay armed for the extracts further down.
    qvfile_test::FailSaveSteps(0);
    EXPECT_EQ(ReadBytes(dir.Path(names[0])), Text("old RT450.00s"));
    EXPECT_EQ(ReadBytes(dir.Path(names[1])), Text("old RT450.00p"));
    expectLeftAlone();

    prepare();
    // The process ends in a child, and the parent then looks at the files it left. Exit code 9
    // tells the planned end from a crash or a normal return.
    EXPECT_EXIT(
        {
            qvfile_test::EndProcessAtStep(SaveStepMove, 9, 1);
            extract();
        },
        ::testing::ExitedWithCode(9), "");
    // One move was let through before the end: the first file is new, the second still old, and
    // neither is a mixture.
    EXPECT_EQ(ReadBytes(dir.Path(names[0])), Text("new 0"));
    EXPECT_EQ(ReadBytes(dir.Path(names[1])), Text("old RT450.00p"));
    // The next extract finds the leftovers and replaces them.
    ASSERT_EQ(extract(), ZipStatus::Ok);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(ReadBytes(dir.Path(names[i])), Text("new " + std::to_string(i)));
}

// Each ? stands for exactly one character of any kind: RT450.xyp matches, while RT450.0p is too
// short, RT450.000p too long, and RT450.00pp has a character left over.
TEST(ZipKit, FilePatternsMatchExactlyTheirWildcards) {
    ScratchFolder dir("zip_patterns");
    for (const char *n : {"RT450.00p", "RT450.0p", "RT450.000p", "RT450.AB1p", "RT450.12s", "RT450.p",
                          "RT450.xyp", "other.00p", "RT450.00pp"})
        WriteBytes(dir.Path(n), Text(n));
    std::vector<ZipSource> found =
        ExpandFilePatterns(dir.Dir() + "RT450.??s," + dir.Dir() + "RT450.??p");
    std::vector<std::string> names;
    for (const ZipSource &s : found) {
        names.push_back(s.name);
        // The path keeps the folder from the pattern, while the name, which goes into the archive,
        // is bare.
        EXPECT_EQ(s.path, dir.Dir() + s.name);
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "RT450.12s");  // each pattern in turn
    // Within one pattern the files come in whatever order the folder lists them, so only the part
    // after the first entry is sorted.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], "RT450.00p");
    EXPECT_EQ(names[2], "RT450.xyp");
}

}  // namespace
