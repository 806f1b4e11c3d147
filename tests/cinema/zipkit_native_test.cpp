// The ZIP container against the standard zip and unzip tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qv/zipkit.h"
#include "tests/qv/scratch.h"

namespace {

// Checks the ZIP code in both directions against the command line tools. Archives it creates are
// tested, listed and unpacked by unzip and zipinfo, and archives made by zip are read and
// extracted by it. Shell is for commands where only the exit status counts, Output for those whose
// text is compared. Each test works in a scratch folder of its own.
int Shell(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Collects standard output through a pipe until it ends. The exit status is dropped, and a command
// that cannot be started gives an empty string, so callers have to check the text itself.
std::string Output(const std::string &command) {
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::vector<uint8_t> Text(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(ZipKitTools, UnzipListsAndTestsOurArchives) {
    // A missing tool fails the test instead of skipping it.
    ASSERT_EQ(Shell("command -v unzip"), 0) << "unzip is needed (scripts/deps.sh)";
    ScratchFolder dir("ziptools_ours");
    std::string content;
    // The numbers repeat after 37 lines, so the text compresses well.
    for (int i = 0; i < 2000; ++i)
        content += "param " + std::to_string(i % 37) + "\n";
    WriteBytes(dir.Path("RT450.00p"), Text(content));
    WriteBytes(dir.Path("RT450.00s"), Text("schedule"));
    std::string archive = dir.Path("saved.scn");
    ASSERT_EQ(CreateZipArchive(archive, ExpandFilePatterns(dir.Dir() + "RT450.??s," + dir.Dir() + "RT450.??p")),
              ZipStatus::Ok);
    EXPECT_EQ(Shell("unzip -t " + archive), 0);
    std::string listing = Output("unzip -l " + archive);
    EXPECT_NE(listing.find("RT450.00p"), std::string::npos) << listing;
    EXPECT_NE(listing.find("RT450.00s"), std::string::npos) << listing;
    // The listing shows uncompressed sizes, so the length of the original text must appear in it.
    EXPECT_NE(listing.find(std::to_string(content.size())), std::string::npos) << listing;
    EXPECT_EQ(Output("unzip -p " + archive + " RT450.00p"), content);
    // zipinfo prints defN for members deflated at the normal level.
    EXPECT_NE(Output("zipinfo " + archive).find("defN"), std::string::npos);
}

TEST(ZipKitTools, ArchivesOfTheZipToolOpenStoredAndDeflated) {
    ASSERT_EQ(Shell("command -v zip"), 0) << "zip is needed (scripts/deps.sh)";
    ScratchFolder dir("ziptools_theirs");
    std::string content(10000, 'k');
    WriteBytes(dir.Path("RT450.03p"), Text(content));
    WriteBytes(dir.Path("RT450.03s"), Text("s3"));
    // -0 makes zip store the files and -9 makes it deflate them; level[1] below is that digit.
    for (const char *level : {"-0", "-9"}) {
        std::string archive = dir.Path(std::string("t") + level + ".zip");
        ASSERT_EQ(Shell("cd " + dir.Dir() + " && zip -q " + level + " -X " + archive + " RT450.03p RT450.03s"), 0);
        std::vector<ZipMember> members;
        ASSERT_EQ(ReadZipDirectory(archive, &members), ZipStatus::Ok) << level;
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0].method, level[1] == '0' ? kZipStored : kZipDeflated);
        for (ZipMember &m : members)
            m.outputPath = dir.Path(std::string("out") + level + m.name);
        ASSERT_EQ(ExtractZipMembers(archive, members), ZipStatus::Ok) << level;
        EXPECT_EQ(ReadBytes(dir.Path(std::string("out") + level + "RT450.03p")), Text(content));
        EXPECT_EQ(ReadBytes(dir.Path(std::string("out") + level + "RT450.03s")), Text("s3"));
    }
    // Streamed from a pipe: sizes only in data descriptors and the central directory.
    std::string streamed = dir.Path("streamed.zip");
    // Calls std::system directly because Shell appends its own redirection. The last one wins, so
    // the archive would go to /dev/null and the file would stay empty.
    ASSERT_EQ(std::system(("cd " + dir.Dir() + " && cat RT450.03p | zip -q - - > " + streamed).c_str()), 0);
    std::vector<ZipMember> members;
    ASSERT_EQ(ReadZipDirectory(streamed, &members), ZipStatus::Ok);
    ASSERT_EQ(members.size(), 1u);
    members[0].outputPath = dir.Path("fromstream");
    ASSERT_EQ(ExtractZipMembers(streamed, members), ZipStatus::Ok);
    EXPECT_EQ(ReadBytes(dir.Path("fromstream")), Text(content));
}

}  // namespace
