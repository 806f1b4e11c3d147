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

#include "bench/benchview.h"
#include "document/qvwfile.h"
#include "document/view.h"
#include "qv/bytestream.h"
#include "qv/qvfile.h"
#include "resources/cinema_ids.h"
#include "resources/users_ids.h"
#include "samples/sampleviews.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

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

// The files of a folder but for the programs linked into it; with `folders`, its folders too.
void EmptyFolder(const std::string &dir, bool folders) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = fd.cFileName;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (lstrcmpiA(name.c_str(), "orvel.exe") != 0 && lstrcmpiA(name.c_str(), "rt450.exe") != 0)
                DeleteFileA((dir + name).c_str());
        } else if (folders && name != "." && name != "..") {
            EmptyFolder(dir + name + "\\", false);
            RemoveDirectoryA((dir + name).c_str());
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// Empties the small filesystem again, but for the console's programs, when the test ends.
struct FreeingTheDisk {
    explicit FreeingTheDisk(const std::string &dir) : dir(dir) {}
    ~FreeingTheDisk() { EmptyFolder(dir, true); }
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
// leaves rt450.ini byte for byte as it was and a box says why the settings were not kept: with no
// room at all, and with room for part of the file (the last write of the new copy comes up short).
TEST(FullDisk, AnOptionsOkKeepsTheIniAsItWasAndSaysTheDiskIsFull) {
    if (FullDiskDir().empty())
        GTEST_SKIP() << "QV_FULL_DISK names no small filesystem (tests/e2e/fulldisk_test.sh mounts one)";
    const std::string dir = FullDiskDir(), ini = dir + "rt450.ini";
    const struct {
        size_t size, room;
    } cases[] = {{4096, 0}, {12288, 6144}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.room);
        FreeingTheDisk freeing(dir);
        std::string text = IniText(0);
        text += "[Pad]\r\n";
        while (text.size() < c.size - 2)
            text += ";";
        text += "\r\n";
        ASSERT_TRUE(WriteText(ini, text));
        Process p(dir + "orvel.exe", "", dir);
        ASSERT_TRUE(p.ok());
        HWND frame = nullptr;
        ASSERT_TRUE(StartsWithoutABox(p, &frame));
        text = ReadAll(ini);  // as the start left it
        ASSERT_TRUE(FillDisk(dir, c.room));
        HWND dialog = OkWithNumbers(p, frame, 7);
        ASSERT_NE(dialog, nullptr);
        BoxAnswerer answer(IDOK, p.pid(), dialog);
        ASSERT_TRUE(answer.WaitFor(1, 10000)) << "no box";
        EXPECT_EQ(answer.Seen()[0].text,
                  "QV.INI error: " + ini + " could not be written because the disk is full.");
        // Once the box is answered the OK goes on to its other keys, each written to a new copy
        // that is removed again when it fails: the console is ended once the OK is over, its box
        // gone and its thread back in a message loop, and not between a copy's two steps.
        ASSERT_TRUE(WaitUntil([&] {
            std::vector<HWND> up = VisibleBoxes(p.pid());
            return up.empty() || (up.size() == 1 && up[0] == dialog);
        }));
        ASSERT_TRUE(WaitAnswered(frame));
        EXPECT_TRUE(ReadAll(ini) == text) << ReadAll(ini).size() << " bytes";
        p.Wait(0);
        EXPECT_TRUE(ReadAll(ini) == text);
        EXPECT_EQ(GetFileAttributesA((ini + ".~new").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// users.sec with the start-up user (the default password, designer) and `others` operators
// with another password, enough to take several blocks of the small filesystem.
bool WriteUserFile(const std::string &path, int others) {
    const uint8_t kDefaultPassword[] = {0x3F, 0x2A, 0x24, 0xAC, 0xAE, 0xEE, 0x3C};
    ByteWriter out;
    out.U32(2);
    out.U8(':');
    out.U16(0x8033);
    out.U8('{');
    out.U32(static_cast<uint32_t>(1 + others));
    for (int i = 0; i <= others; ++i) {
        const std::string name = i == 0 ? "Default User" : "Operator " + std::to_string(1000 + i);
        out.U8(':');
        out.U16(0x00FA);
        out.U8('{');
        out.U32(static_cast<uint32_t>(name.size()));
        out.Bytes(name.data(), name.size());
        out.U16(sizeof kDefaultPassword);
        for (uint8_t b : kDefaultPassword)
            out.U8(static_cast<uint8_t>(i == 0 ? b : b ^ 0x01));
        out.I32(i == 0 ? 3 : 1);
        out.U8('}');
    }
    out.U8('}');
    QvFile f(path);
    if (!f.Create())
        return false;
    ByteWriter *section = f.BeginSection(QVSEC_USERS);
    if (!section)
        return false;
    section->Bytes(out.data().data(), out.data().size());
    return f.EndSection(0);
}

// A visible dialog of the process, its fields set and OK pressed; the dialog, or null.
HWND FillAndOk(Process &p, const char *title, const std::vector<std::pair<int, std::string>> &fields,
               int tick = 0) {
    HWND dialog = WaitForTopWindow(p.pid(), "#32770", title, 10000);
    if (!dialog)
        return nullptr;
    for (const auto &f : fields)
        SendMessageA(GetDlgItem(dialog, f.first), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(f.second.c_str()));
    if (tick)
        SendMessageA(GetDlgItem(dialog, tick), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    return dialog;
}

// With room for part of users.sec, OK in the account administration and a new password given at
// log-on keep the file byte for byte, leave no new file beside it and say the disk is full.
TEST(FullDisk, AUserFileSaveOnAPartlyFullDiskKeepsTheFileAndSaysTheDiskIsFull) {
    if (FullDiskDir().empty())
        GTEST_SKIP() << "QV_FULL_DISK names no small filesystem (tests/e2e/fulldisk_test.sh mounts one)";
    const std::string dir = FullDiskDir(), users = dir + "users.sec";
    const char *const cases[] = {"Users OK", "Change Password"};
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        FreeingTheDisk freeing(dir);
        ASSERT_TRUE(WriteText(dir + "rt450.ini", IniText(0)));
        ASSERT_TRUE(WriteUserFile(users, 200));
        const std::string before = ReadAll(users);
        ASSERT_GT(before.size(), 4096u);
        Process p(dir + "orvel.exe", "", dir);
        ASSERT_TRUE(p.ok());
        HWND frame = nullptr;
        ASSERT_TRUE(StartsWithoutABox(p, &frame));
        ASSERT_TRUE(FillDisk(dir, before.size() / 2));
        HWND last = nullptr;
        if (std::string(c) == "Users OK") {
            PostMessageA(frame, WM_COMMAND, 404, 0);  // Users, where an account is added
            HWND admin = WaitForTopWindow(p.pid(), "#32770", "Account Administration", 10000);
            ASSERT_NE(admin, nullptr);
            PostMessageA(admin, WM_COMMAND, IDC_ADMIN_NEW, 0);
            HWND props = WaitForTopWindow(p.pid(), "#32770", "Account Properties", 10000);
            ASSERT_NE(props, nullptr);
            SendMessageA(GetDlgItem(props, IDC_USER_LEVEL), CB_SETCURSEL, 1, 0);  // Operator
            ASSERT_EQ(FillAndOk(p, "Account Properties", {{IDC_USER_NAME, "Nina Newcomer"}}), props);
            WaitUntil([&] { return !IsWindow(props); }, 5000);
            PostMessageA(admin, WM_COMMAND, IDOK, 0);
            last = admin;
        } else {
            PostMessageA(frame, WM_COMMAND, 401, 0);  // Log On, asking to change the password
            ASSERT_NE(FillAndOk(p, "Log On", {{IDC_LOGON_NAME, "Default User"}, {IDC_LOGON_PASSWORD, "quorvex"}},
                                 IDC_LOGON_CHANGE), nullptr);
            last = FillAndOk(p, "Change Password", {{IDC_PASSWORD_ENTRY, "fresh1"}, {IDC_PASSWORD_REPEAT, "fresh1"}});
        }
        ASSERT_NE(last, nullptr);
        BoxAnswerer answer(IDOK, p.pid(), last);
        ASSERT_TRUE(answer.WaitFor(1, 10000)) << "no box";
        EXPECT_EQ(answer.Seen()[0].text, "Cannot write to user password file " + users + " (the disk is full).");
        EXPECT_TRUE(ReadAll(users) == before) << ReadAll(users).size() << " bytes";
        EXPECT_EQ(GetFileAttributesA((users + ".~new").c_str()), INVALID_FILE_ATTRIBUTES);
        p.Wait(0);
        EXPECT_TRUE(ReadAll(users) == before);
    }
}

// The cinema edition's own setting, the processor's port: the port chosen in the Serial Port
// Setup that its start shows (the stored port has no processor) is not kept on a full disk, the
// box says why, and rt450.ini stays byte for byte as it was.
TEST(FullDisk, TheCinemaEditionsPortChoiceKeepsTheIniAsItWasAndSaysTheDiskIsFull) {
    if (FullDiskDir().empty())
        GTEST_SKIP() << "QV_FULL_DISK names no small filesystem (tests/e2e/fulldisk_test.sh mounts one)";
    const std::string dir = FullDiskDir(), ini = dir + "rt450.ini";
    FreeingTheDisk freeing(dir);
    ASSERT_TRUE(WriteText(ini, IniText(0) + "[ZELK]\r\nzelk1port=COM1\r\n"));
    ASSERT_TRUE(CreateDirectoryA((dir + "System").c_str(), nullptr));
    Process gen(BinDir() + "samplegen.exe", "-cinema RT450 \"" + dir + "System\"", dir);
    ASSERT_TRUE(gen.ok() && gen.Wait(30000) == 0);
    Process server(BinDir() + "qvdpu.exe", "-rt450=port:2", dir);
    ASSERT_TRUE(WaitUntil([] { return FindWindowA("DPUmainWindow", nullptr) != nullptr; }, 15000));
    Process p(dir + "rt450.exe", "", dir);
    ASSERT_TRUE(p.ok());
    HWND setup = WaitForTopWindow(p.pid(), "#32770", "Serial Port Setup", 30000);
    ASSERT_NE(setup, nullptr);
    const std::string before = ReadAll(ini);
    ASSERT_TRUE(FillDisk(dir, 0));
    BoxAnswerer answer(IDOK, p.pid(), setup);
    SendMessageA(GetDlgItem(setup, IDC_SERIAL_PORT1 + 1), BM_CLICK, 0, 0);  // COM2
    PostMessageA(setup, WM_COMMAND, IDOK, 0);
    std::string text;
    WaitUntil(
        [&] {
            for (const SeenBox &b : answer.Seen())
                if (text.empty() && !b.text.empty())
                    text = b.text;
            return !text.empty();
        },
        20000);
    EXPECT_EQ(text, "QV.INI error: " + ini + " could not be written because the disk is full.");
    EXPECT_TRUE(ReadAll(ini) == before) << ReadAll(ini);
    p.Wait(0);
    EXPECT_TRUE(ReadAll(ini) == before);
    if (HWND w = FindWindowA("DPUmainWindow", nullptr))
        PostMessageA(w, WM_CLOSE, 0, 0);
    server.Wait(10000);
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

// A view of about 9 MB (copies of the sample mixer's objects) saved with 3 MB left: the old file
// stays whole under its name, the box says the disk is full, and nothing new is left beside it.
TEST(FullDisk, ALargeViewSavedOnAPartlyFullDiskStaysWholeAndSaysTheDiskIsFull) {
    if (FullDiskDir().empty())
        GTEST_SKIP() << "QV_FULL_DISK names no small filesystem (tests/e2e/fulldisk_test.sh mounts one)";
    const std::string dir = FullDiskDir(), view = dir + "large.qvw";
    FreeingTheDisk freeing(dir);
    ASSERT_TRUE(WriteText(dir + "rt450.ini", IniText(0)));
    StartSampleClasses();
    const bool made = SaveViewFile(view, GenerateBenchView(110000).get());
    StopSampleClasses();
    ASSERT_TRUE(made);
    const std::string before = ReadAll(view);
    ASSERT_GT(before.size(), 9000000u);
    Process p(dir + "orvel.exe", view, dir);
    ASSERT_TRUE(p.ok());
    HWND frame = nullptr;
    ASSERT_TRUE(StartsWithoutABox(p, &frame));
    ASSERT_TRUE(FillDisk(dir, 3200000));
    BoxAnswerer answer(IDOK, p.pid());
    PostMessageA(frame, WM_COMMAND, 112, 0);  // File Save
    ASSERT_TRUE(answer.WaitFor(1, 60000)) << "no box";
    EXPECT_NE(answer.Seen()[0].text.find("file write failed, possibly due to a full disk"), std::string::npos)
        << answer.Seen()[0].text;
    p.Wait(0);
    EXPECT_TRUE(ReadAll(view) == before) << ReadAll(view).size() << " bytes";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*.~new").c_str(), &fd);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << fd.cFileName;
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}

}  // namespace
