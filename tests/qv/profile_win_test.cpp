// The location rules and the reading of values against the real profile functions, WIN.INI and
// files of the scratch prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "qv/profile.h"
#include "qv/qvfs.h"
#include "tests/support/boxwatch_win.h"
#include "tests/qv/inireadcases.h"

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

// Programs started together each create the file and write their keys at the same moment (test
// programs do, and two consoles on one folder can): every key is kept and nobody gets a box.
TEST_F(WinLocation, EditsAtOnceKeepEveryKeyAndRaiseNoBox) {
    EXPECT_EQ(LocateIniFile(), "rt450.ini");
    DeleteFileA(WindowsIni().c_str());
    BoxAnswerer answer(IDOK);
    constexpr int kWriters = 4, kKeys = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([w] {
            for (int k = 0; k < kKeys; ++k)
                WriteSharedIniString("Orvel", ("Key" + std::to_string(w) + "_" + std::to_string(k)).c_str(),
                                     std::to_string(w * 1000 + k).c_str());
        });
    for (std::thread &t : writers)
        t.join();
    answer.Stop();
    for (const SeenBox &b : answer.Seen())
        ADD_FAILURE() << b.title << ": " << b.text;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "Key" + std::to_string(w) + "_" + std::to_string(k);
            EXPECT_EQ(GetPrivateProfileIntA("Orvel", key.c_str(), -1, WindowsIni().c_str()), w * 1000 + k) << key;
        }
}

// Another program (on this machine or another) editing the file has its turn at the lock file
// beside it: an edit here waits for the turn to end, then keeps its key, and no lock file stays.
TEST_F(WinLocation, AnEditWaitsWhileAnotherProgramHasTheFilesTurn) {
    EXPECT_EQ(LocateIniFile(), "rt450.ini");
    ASSERT_TRUE(WriteSharedIniString("Orvel", "Before", "1"));
    const std::string ini = WindowsIni();
    FileTurn other;
    ASSERT_TRUE(other.Take(ini + ".~lock", 0).ok());
    std::thread writer([] { WriteSharedIniString("Orvel", "During", "2"); });
    Sleep(300);  // the writer's time to write, which it must not while the turn is held
    EXPECT_EQ(GetPrivateProfileIntA("Orvel", "During", -1, ini.c_str()), -1);
    other.End();
    writer.join();
    EXPECT_EQ(GetPrivateProfileIntA("Orvel", "During", -1, ini.c_str()), 2);
    EXPECT_EQ(GetPrivateProfileIntA("Orvel", "Before", -1, ini.c_str()), 1);
    EXPECT_EQ(GetFileAttributesA((ini + ".~lock").c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- Reading values: the platform's reader, and the same answers from the kept copy ----


namespace {

void WriteText(const std::string &path, const std::string &text) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD n = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
}

// Sets the file's write time `seconds` back from now: a file that has settled.
void Age(const std::string &path, int seconds) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<uint64_t>(seconds) * 10000000ull;
    FILETIME then{t.LowPart, t.HighPart};
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    SetFileTime(h, nullptr, nullptr, &then);
    CloseHandle(h);
}

const char kNone[] = "\x02none";

std::string Shared(const char *section, const char *key) {
    char buf[256];
    ReadSharedIniString(section, key, kNone, buf, sizeof buf);
    return buf;
}

}  // namespace

// The table of texts is what the platform's reader answers, and the profile layer answers the
// same from a settled file (read once) as from one just written (the platform's reader).
TEST_F(WinLocation, ValuesReadAsThePlatformReadsThem) {
    const std::string path = GetModuleDirectory() + "rt450.ini";
    for (const IniReadCase &c : kIniReadCases) {
        for (int age : {0, 10}) {
            WriteText(path, c.text);
            if (age)
                Age(path, age);
            char platform[256];
            GetPrivateProfileStringA(c.section, c.key, kNone, platform, sizeof platform, path.c_str());
            EXPECT_EQ(std::string(platform), c.value ? c.value : kNone) << c.name;
            EXPECT_EQ(Shared(c.section, c.key), platform) << c.name << (age ? ", settled" : ", just written");
            EXPECT_EQ(Shared(c.section, c.key), platform) << c.name << (age ? ", settled, again" : ", again");
        }
    }
}

TEST_F(WinLocation, ChangedFileIsReadAgain) {
    const std::string path = GetModuleDirectory() + "rt450.ini";
    WriteText(path, "[Orvel]\r\nZoom=1\r\n");
    Age(path, 20);
    ASSERT_EQ(Shared("Orvel", "Zoom"), "1");
    // Another program's edit of the same size, its time older than now by far.
    WriteText(path, "[Orvel]\r\nZoom=2\r\n");
    Age(path, 10);
    EXPECT_EQ(Shared("Orvel", "Zoom"), "2");
    // The same again at once: the file's time may be the same tick as the last write.
    WriteText(path, "[Orvel]\r\nZoom=3\r\n");
    EXPECT_EQ(Shared("Orvel", "Zoom"), "3");
    WriteText(path, "[Orvel]\r\nZoom=4\r\n");
    EXPECT_EQ(Shared("Orvel", "Zoom"), "4");
    // The program's own write, read back at once.
    Age(path, 10);
    ASSERT_EQ(Shared("Orvel", "Zoom"), "4");
    ASSERT_TRUE(WriteSharedIniString("Orvel", "Zoom", "5"));
    EXPECT_EQ(Shared("Orvel", "Zoom"), "5");
    // Gone: every value reads as missing.
    Age(path, 10);
    ASSERT_EQ(Shared("Orvel", "Zoom"), "5");
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_EQ(Shared("Orvel", "Zoom"), kNone);
}

// A byte outside ASCII is left to the platform's reader, which knows the code page.
TEST_F(WinLocation, TextOutsideAsciiReadByThePlatform) {
    const std::string path = GetModuleDirectory() + "rt450.ini";
    WriteText(path, "[Orvel]\r\nName=caf\xE9\r\n");
    Age(path, 10);
    char platform[64];
    GetPrivateProfileStringA("Orvel", "Name", kNone, platform, sizeof platform, path.c_str());
    EXPECT_EQ(Shared("Orvel", "Name"), platform);
}
