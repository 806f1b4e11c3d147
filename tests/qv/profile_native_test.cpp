// The location rules over the native profile store.
#include <gtest/gtest.h>

#include "qv/profile.h"
#include "qv/profile_native.h"

namespace {

// Two kinds of state outlive a test: the native store and the locations that LocateIniFile
// remembers. Both are cleared before and after each test, because a remembered path would answer
// the next lookup without any search.
class Location : public ::testing::Test {
protected:
    void SetUp() override {
        native_profile::Reset();
        FreeIniLocations();
    }
    void TearDown() override {
        FreeIniLocations();
        native_profile::Reset();
    }
};

}  // namespace

TEST_F(Location, WinIniRedirectWins) {
    // A redirect is a WIN.INI entry whose key is the file name and whose value is a directory
    // ending in a backslash. The file exists in both places, so the result shows which one takes
    // precedence.
    native_profile::SetValue("WIN.INI", "Halcyra", "rt450.ini", "D:\\cfg\\");
    native_profile::CreateFile("D:\\cfg\\rt450.ini");
    native_profile::CreateFile("C:\\orvel\\rt450.ini");
    EXPECT_EQ(LocateIniFile(), "D:\\cfg\\rt450.ini");
    EXPECT_TRUE(native_profile::Boxes().empty());
    // Shared writes go to the located file, here the redirected one.
    WriteSharedIniString("Orvel", "Key", "v");
    std::string v;
    EXPECT_TRUE(native_profile::GetValue("D:\\cfg\\rt450.ini", "Orvel", "Key", &v));
}

TEST_F(Location, NotRootedRedirectIsReportedAndTheSearchGoesOn) {
    // Only the final backslash is missing, and that is enough for the directory to count as not
    // rooted.
    native_profile::SetValue("WIN.INI", "Halcyra", "rt450.ini", "D:\\cfg");
    native_profile::CreateFile("C:\\orvel\\rt450.ini");
    EXPECT_EQ(LocateIniFile(), "C:\\orvel\\rt450.ini");
    ASSERT_EQ(native_profile::Boxes().size(), 1u);
    EXPECT_EQ(native_profile::Boxes()[0], "QV.INI path error in WIN.INI:\nD:\\cfg not rooted.");
}

TEST_F(Location, InaccessibleRedirectIsReported) {
    native_profile::SetValue("WIN.INI", "Halcyra", "rt450.ini", "D:\\gone\\");
    // The directory is rooted but holds no such file, and C:\orvel has none either, so the search
    // ends at the bare name.
    EXPECT_EQ(LocateIniFile(), "rt450.ini");
    ASSERT_EQ(native_profile::Boxes().size(), 1u);
    EXPECT_EQ(native_profile::Boxes()[0], "QV.INI path error in WIN.INI:\nD:\\gone\\rt450.ini not accessible.");
}

TEST_F(Location, WindowsDirectoryFileIsCreatedWithDate) {
    // The bare name stands for the file in the Windows directory, which the lookup creates if
    // needed.
    EXPECT_EQ(LocateIniFile(), "rt450.ini");
    std::string created;
    ASSERT_TRUE(native_profile::GetValue("C:\\windows\\rt450.ini", "Date", "Created", &created));
    // Eight characters with slashes at 2 and 5 are three two-digit groups; the order of day and
    // month is left open.
    ASSERT_EQ(created.size(), 8u);
    EXPECT_EQ(created[2], '/');
    EXPECT_EQ(created[5], '/');
}

TEST_F(Location, FoundOncePerNameInAnyCase) {
    native_profile::CreateFile("C:\\orvel\\rt450.ini");
    EXPECT_EQ(LocateIniFile("rt450.ini"), "C:\\orvel\\rt450.ini");
    native_profile::Reset();  // moving the file while running is not noticed
    // Names are compared without regard to case, and the spelling of the first call comes back.
    EXPECT_EQ(LocateIniFile("RT450.INI"), "C:\\orvel\\rt450.ini");
}

TEST_F(Location, ReadOnlyFileThatCannotBeMadeWritableIsStillUsed) {
    native_profile::CreateFile("C:\\orvel\\rt450.ini");
    native_profile::SetReadOnly("C:\\orvel\\rt450.ini", true);
    EXPECT_EQ(LocateIniFile(), "C:\\orvel\\rt450.ini");
    ASSERT_EQ(native_profile::Boxes().size(), 1u);
    EXPECT_EQ(native_profile::Boxes()[0], "QV.INI error: C:\\orvel\\rt450.ini is read-only.");
    // Locating the file succeeds although writing to it does not, so a caller learns of the
    // failure only from the write's result.
    EXPECT_FALSE(WriteSharedIniString("Orvel", "Key", "v"));
}

TEST_F(Location, TypedSharedReaders) {
    native_profile::CreateFile("C:\\orvel\\rt450.ini");
    native_profile::SetValue("C:\\orvel\\rt450.ini", "QVDPU", "AutoClose", "off");
    native_profile::SetValue("C:\\orvel\\rt450.ini", "QVDPU", "SampleRate", "48000");
    // A text without a number reads as the caller's default of 12, not as 0.
    native_profile::SetValue("C:\\orvel\\rt450.ini", "QVDPU", "MemoryBase", "none");
    native_profile::SetValue("C:\\orvel\\rt450.ini", "Directories", "BitmapPath", "Bmps");
    native_profile::SetValue("C:\\orvel\\rt450.ini", "Directories", "ViewPath", "E:\\art\\");
    native_profile::SetValue("C:\\orvel\\rt450.ini", "Directories", "DevicePath", "E:\\dev");
    EXPECT_EQ(ReadSharedIniBool("QVDPU", "AutoClose", 1), 0);
    EXPECT_EQ(ReadSharedIniBool("QVDPU", "Missing", 1), 1);
    EXPECT_EQ(ReadSharedIniInt("QVDPU", "SampleRate", 1), 48000);
    EXPECT_EQ(ReadSharedIniInt("QVDPU", "MemoryBase", 12), 12);
    EXPECT_EQ(ReadSharedIniInt("QVDPU", "Missing", 12), 12);
    char buf[260];
    // A relative directory is placed under C:\orvel, a rooted one is kept, a missing final
    // backslash is added, and a missing key uses the second argument as the directory.
    ReadSharedIniDirectory("BitmapPath", "Bmps", buf, sizeof buf);
    EXPECT_STREQ(buf, "C:\\orvel\\Bmps\\");
    ReadSharedIniDirectory("ViewPath", "Views", buf, sizeof buf);
    EXPECT_STREQ(buf, "E:\\art\\");
    ReadSharedIniDirectory("DevicePath", "Devices", buf, sizeof buf);
    EXPECT_STREQ(buf, "E:\\dev\\");
    ReadSharedIniDirectory("Nothing", "Devices", buf, sizeof buf);
    EXPECT_STREQ(buf, "C:\\orvel\\Devices\\");
    // Three bytes hold two characters and the terminator, so 48000 is cut to 48 and the result
    // counts the characters without the zero.
    EXPECT_EQ(ReadSharedIniString("QVDPU", "SampleRate", "", buf, 3), 2);
    EXPECT_STREQ(buf, "48");
}
