// Settings written from the Options dialogs reach rt450.ini whole or not at all: a full disk
// leaves the file as it was and says so, and a kill at any instant leaves a file that reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/topwindows_win.h"

namespace {

constexpr WPARAM kCmUserInterfaceOptions = 502;
// The dialog's grid fields (X, Y, snap X, snap Y) and its undo field.
const int kNumberFields[] = {102, 103, 104, 105, 107};
const char *const kNumberKeys[] = {"GridX", "GridY", "SnapX", "SnapY", "UndoLevels"};

std::string ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// rt450.ini with the dialog's number keys and `padSections` further sections after them.
std::string IniText(int padSections) {
    // The keys the dialog writes, with the values it writes, then the numbers.
    std::string text = "[Orvel]\r\nMaximizeFrame=False\r\nShowGrid=False\r\n"
                       "StrictZOrder=True\r\nCloseChildWindows=True\r\nSixteenColorBug=False\r\n"
                       "DefaultBackGroundColor=192 192 192\r\n";
    for (const char *key : kNumberKeys)
        text += std::string(key) + "=4\r\n";
    text += "[Directories]\r\nexepath=" + BinDir() + "\r\nBitmapPath=" + BinDir() + "Bmps\\\r\nDevicePath=" +
            BinDir() + "Devices\\\r\n";
    for (int i = 0; i < padSections; ++i)
        text += "[Pad" + std::to_string(i) + "]\r\nkey=" + std::string(40, 'v') + "\r\n";
    return text;
}

bool WriteText(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return static_cast<bool>(f.flush());
}

// The small filesystem the run's script mounted, with a trailing backslash; empty without one.
std::string FullDiskDir() {
    const char *where = std::getenv("QV_FULL_DISK");
    std::string dir = where ? where : "";
    if (!dir.empty() && dir.back() != '\\')
        dir += '\\';
    return dir;
}

// Takes the filesystem's room up to the last byte, then gives `leave` bytes of it back.
bool FillDisk(const std::string &dir, size_t leave) {
    HANDLE fill = CreateFileA((dir + "filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (fill == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> block(65536, 'f');
    DWORD n = 0;
    for (size_t size = block.size(); size > 0; size /= 2)
        while (WriteFile(fill, block.data(), static_cast<DWORD>(size), &n, nullptr) && n == size) {
        }
    LARGE_INTEGER end;
    bool ok = GetFileSizeEx(fill, &end) && end.QuadPart > static_cast<LONGLONG>(leave);
    if (ok && leave > 0) {
        end.QuadPart -= static_cast<LONGLONG>(leave);
        ok = SetFilePointerEx(fill, end, nullptr, FILE_BEGIN) && SetEndOfFile(fill);
    }
    CloseHandle(fill);
    return ok;
}

// Empties the small filesystem again, but for the console's program, when the test ends.
struct FreeingTheDisk {
    explicit FreeingTheDisk(const std::string &dir) : dir(dir) {}
    ~FreeingTheDisk() {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lstrcmpiA(fd.cFileName, "orvel.exe") != 0)
                DeleteFileA((dir + fd.cFileName).c_str());
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    std::string dir;
};

// Waits for the console to be ready; the boxes it showed on the way, answered, fail the test.
testing::AssertionResult StartsWithoutABox(Process &p, HWND *frame) {
    BoxAnswerer starting(IDOK, p.pid());
    testing::AssertionResult ready = WaitUntilReady(p, frame);
    starting.Stop();
    std::string boxes;
    for (const SeenBox &b : starting.Seen())
        boxes += "[" + b.title + ": " + b.text + "] ";
    if (!ready)
        return ready << " " << boxes;
    if (!boxes.empty())
        return testing::AssertionFailure() << "boxes at the start: " << boxes;
    return testing::AssertionSuccess();
}

// Opens User Interface Options from the frame's menu, types `value` into every number field
// and presses OK; the dialog, or null when it did not come.
HWND OkWithNumbers(Process &p, HWND frame, int value) {
    PostMessageA(frame, WM_COMMAND, kCmUserInterfaceOptions, 0);
    HWND dialog = WaitForTopWindow(p.pid(), "#32770", "User Interface Options", 10000);
    if (!dialog)
        return nullptr;
    for (int id : kNumberFields)
        SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(std::to_string(value).c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return dialog;
}

// The file is the template with any number in the dialog's keys, line for line, to its end.
testing::AssertionResult IsWholeIni(const std::string &text, const std::string &like) {
    std::istringstream a(text), b(like);
    std::string got, want;
    for (int line = 1; std::getline(b, want); ++line) {
        if (!std::getline(a, got))
            return testing::AssertionFailure() << "cut before line " << line << " (" << text.size() << " bytes)";
        if (got == want)
            continue;
        bool numberKey = false;
        for (const char *key : kNumberKeys) {
            std::string k = std::string(key) + "=";
            numberKey |= got.compare(0, k.size(), k) == 0 && want.compare(0, k.size(), k) == 0 &&
                         got.size() > k.size() + 1 && got.find_first_not_of("0123456789\r", k.size()) == std::string::npos;
        }
        if (!numberKey)
            return testing::AssertionFailure() << "line " << line << " is \"" << got << "\", not \"" << want << "\"";
    }
    if (std::getline(a, got))
        return testing::AssertionFailure() << "more lines than written: \"" << got << "\"";
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
        return testing::AssertionFailure() << "the last line is cut";
    return testing::AssertionSuccess();
}

// Killed at seeded random instants just after OK in User Interface Options, the console leaves
// rt450.ini whole every time: each of the settings old or new, every other line as it was.
TEST(IniSave, AKillDuringAnOptionsOkAlwaysLeavesTheIniWhole) {
    ScratchDir dir("inikill");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    // Many sections, so each write of the file takes long enough for a kill to land in it.
    const std::string ini = dir.path + "rt450.ini";
    ASSERT_TRUE(WriteText(ini, IniText(3000)));
    {
        // The first start makes the user file and notes it in the settings.
        Process first(exe, "", dir.path);
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(first, &frame));
        first.Wait(0);
    }
    const std::string like = ReadAll(ini);
    std::mt19937 random(58);
    int cut = 0;
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame));
        ASSERT_NE(OkWithNumbers(p, frame, 10 + round), nullptr);
        EXPECT_EQ(p.Wait(static_cast<int>(random() % 150)), static_cast<DWORD>(STILL_ACTIVE));
        testing::AssertionResult whole = IsWholeIni(ReadAll(ini), like);
        EXPECT_TRUE(whole);
        if (!whole) {
            ++cut;
            ASSERT_TRUE(WriteText(ini, like));
        }
    }
    EXPECT_EQ(cut, 0);
}

// On a disk that fills while the console runs (a small filesystem the run's script mounts and
// names in QV_FULL_DISK, with the console's program linked into it), OK in User Interface Options
// leaves rt450.ini byte for byte as it was and a box says why the settings were not kept.
TEST(FullDisk, AnOptionsOkKeepsTheIniAsItWasAndSaysTheDiskIsFull) {
    if (FullDiskDir().empty())
        GTEST_SKIP() << "QV_FULL_DISK names no small filesystem (tests/e2e/fulldisk_test.sh mounts one)";
    const std::string dir = FullDiskDir(), ini = dir + "rt450.ini";
    FreeingTheDisk freeing(dir);
    std::string text = IniText(0);
    text += "[Pad]\r\n";
    while (text.size() < 4096 - 2)
        text += ";";
    text += "\r\n";
    ASSERT_TRUE(WriteText(ini, text));
    Process p(dir + "orvel.exe", "", dir);
    ASSERT_TRUE(p.ok());
    HWND frame = nullptr;
    ASSERT_TRUE(StartsWithoutABox(p, &frame));
    text = ReadAll(ini);  // as the start left it
    ASSERT_TRUE(FillDisk(dir, 0));
    HWND dialog = OkWithNumbers(p, frame, 7);
    ASSERT_NE(dialog, nullptr);
    BoxAnswerer answer(IDOK, p.pid(), dialog);
    ASSERT_TRUE(answer.WaitFor(1, 10000)) << "no box";
    EXPECT_EQ(answer.Seen()[0].text,
              "QV.INI error: " + ini + " could not be written because the disk is full.");
    EXPECT_TRUE(ReadAll(ini) == text) << ReadAll(ini).size() << " bytes";
    p.Wait(0);
    EXPECT_TRUE(ReadAll(ini) == text);
}

// With room left for half of a view, File Save of that view says the disk is full, as on a disk
// with no room at all, and the view stays as it was.
TEST(FullDisk, ASaveOnAPartlyFullDiskSaysTheDiskIsFull) {
    if (FullDiskDir().empty())
        GTEST_SKIP() << "QV_FULL_DISK names no small filesystem (tests/e2e/fulldisk_test.sh mounts one)";
    const std::string dir = FullDiskDir(), view = dir + "mixer.qvw";
    FreeingTheDisk freeing(dir);
    ASSERT_TRUE(WriteText(dir + "rt450.ini", IniText(0)));
    Process gen(BinDir() + "samplegen.exe", dir, dir);
    ASSERT_TRUE(gen.ok() && gen.Wait(30000) == 0);
    const std::string before = ReadAll(view);
    ASSERT_GT(before.size(), 3000u);
    Process p(dir + "orvel.exe", view, dir);
    ASSERT_TRUE(p.ok());
    HWND frame = nullptr;
    ASSERT_TRUE(StartsWithoutABox(p, &frame));
    ASSERT_TRUE(FillDisk(dir, before.size() / 2));
    BoxAnswerer answer(IDOK, p.pid());
    PostMessageA(frame, WM_COMMAND, 112, 0);  // File Save
    ASSERT_TRUE(answer.WaitFor(1, 20000)) << "no box";
    EXPECT_NE(answer.Seen()[0].text.find("file write failed, possibly due to a full disk"), std::string::npos)
        << answer.Seen()[0].text;
    p.Wait(0);
    EXPECT_TRUE(ReadAll(view) == before);
    EXPECT_EQ(GetFileAttributesA((view + ".~new").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
