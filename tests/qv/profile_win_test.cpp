// The location rules against the real profile functions, WIN.INI and files of the scratch prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include "qv/profile.h"
#include "tests/support/boxwatch_win.h"

namespace {

std::string WindowsIni() {
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, sizeof dir);
    return std::string(dir) + "\\rt450.ini";
}

void Touch(const std::string &path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    CloseHandle(h);
}

class WinLocation : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    void Clean() {
        FreeIniLocations();
        WriteProfileStringA("Halcyra", "rt450.ini", nullptr);
        SetFileAttributesA((GetModuleDirectory() + "rt450.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((GetModuleDirectory() + "rt450.ini").c_str());
        DeleteFileA(WindowsIni().c_str());
        DeleteFileA("C:\\qvtestcfg\\rt450.ini");
        RemoveDirectoryA("C:\\qvtestcfg");
    }
};

}  // namespace

TEST_F(WinLocation, WinIniRedirect) {
    CreateDirectoryA("C:\\qvtestcfg", nullptr);
    Touch("C:\\qvtestcfg\\rt450.ini");
    Touch(GetModuleDirectory() + "rt450.ini");
    ASSERT_TRUE(WriteProfileStringA("Halcyra", "rt450.ini", "C:\\qvtestcfg\\"));
    EXPECT_EQ(LocateIniFile(), "C:\\qvtestcfg\\rt450.ini");
    ASSERT_TRUE(WriteSharedIniString("Orvel", "Probe", "42"));
    EXPECT_EQ(GetPrivateProfileIntA("Orvel", "Probe", 0, "C:\\qvtestcfg\\rt450.ini"), 42u);
}

TEST_F(WinLocation, NotRootedRedirectShowsABoxAndFallsBackToTheProgramDirectory) {
    Touch(GetModuleDirectory() + "rt450.ini");
    ASSERT_TRUE(WriteProfileStringA("Halcyra", "rt450.ini", "C:\\qvtestcfg"));
    BoxAnswerer answer(IDOK);
    EXPECT_EQ(LocateIniFile(), GetModuleDirectory() + "rt450.ini");
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "QV.INI path error in WIN.INI:\nC:\\qvtestcfg not rooted.");
    // No owner: the title is the product-line name (this test program is neither edition).
    EXPECT_EQ(seen[0].title, "Solvantic");
}

TEST_F(WinLocation, ProgramDirectory) {
    Touch(GetModuleDirectory() + "rt450.ini");
    EXPECT_EQ(LocateIniFile("RT450.INI"), GetModuleDirectory() + "RT450.INI");
    EXPECT_EQ(LocateIniFile("rt450.ini"), GetModuleDirectory() + "RT450.INI");
}

TEST_F(WinLocation, ReadOnlyFileIsMadeWritable) {
    std::string path = GetModuleDirectory() + "rt450.ini";
    Touch(path);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(LocateIniFile(), path);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(WinLocation, WindowsDirectoryFileIsCreatedWithDate) {
    EXPECT_EQ(LocateIniFile(), "rt450.ini");
    char created[32] = "";
    GetPrivateProfileStringA("Date", "Created", "", created, sizeof created, WindowsIni().c_str());
    ASSERT_EQ(std::string(created).size(), 8u) << created;
    EXPECT_EQ(created[2], '/');
    EXPECT_EQ(created[5], '/');
    ASSERT_TRUE(WriteSharedIniString("Orvel", "Probe", "7"));
    EXPECT_EQ(ReadSharedIniInt("Orvel", "Probe", 0), 7);
}
