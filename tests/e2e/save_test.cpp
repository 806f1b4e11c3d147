// Saving from the running console: it opens a file from its command line, File Save reaches the
// active view window and the console is closed; the files on disk are the witness.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "qv/qvfile.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/serverprocess_win.h"
#include "tests/support/wait_win.h"

namespace {

constexpr WPARAM kCmNew = 105, kCmOpen = 106, kCmSave = 112;

using Bytes = std::vector<char>;

Bytes ReadAll(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Starts the console on `file`, saves the view and closes the console; the boxes it showed.
std::vector<SeenBox> SaveFromTheConsole(ScratchDir &dir, const std::string &file) {
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\n");
    Process p(exe, file, dir.path);
    EXPECT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    if (!frame) {
        ADD_FAILURE() << "no frame";
        return answer.Seen();
    }
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Ready", 30000)) << StatusPaneText(frame, kProgressPane);
    // File Save, chosen from the frame's menu: the frame hands it to the active view window.
    HWND view = ActiveView(frame);
    EXPECT_NE(view, nullptr);
    PostMessageA(frame, WM_COMMAND, kCmSave, 0);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
    return answer.Seen();
}

// The first device file of the build's device library.
std::string FindDeviceFile(const std::string &dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::string found;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            found = FindDeviceFile(dir + name + "\\");
        else if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".dvc") == 0)
            found = dir + name;
    } while (found.empty() && FindNextFileA(h, &fd));
    FindClose(h);
    return found;
}

// A view opened under its own backup name (as when recovering from the .BAK) is saved in its
// place; no backup would delete it.
TEST(Save, ViewOpenedFromItsBakIsSavedInItsPlace) {
    ScratchDir dir("savebak");
    ASSERT_TRUE(dir.WriteSamples());
    std::string bak = dir.path + "mixer.bak";
    ASSERT_TRUE(MoveFileA((dir.path + "mixer.qvw").c_str(), bak.c_str()));
    const Bytes original = ReadAll(bak);
    // Without its stored record count, which the save writes back: the witness of the save.
    Bytes uncounted = original;
    ASSERT_GT(uncounted.size(), 100u);
    std::fill(uncounted.begin() + 96, uncounted.begin() + 100, 0);
    dir.WriteFile("mixer.bak", std::string(uncounted.begin(), uncounted.end()));
    std::vector<SeenBox> boxes = SaveFromTheConsole(dir, bak);
    EXPECT_TRUE(boxes.empty()) << Boxes(boxes);
    // Saved in its place: the count is back, and nothing else stands beside it.
    uint32_t records = 0, stored = 0;
    std::memcpy(&records, original.data() + 96, 4);
    ASSERT_TRUE(QvFile(bak).GetSectionUserValue(QVSEC_OBJECTS, &stored));
    EXPECT_EQ(stored, records);
    EXPECT_FALSE(Exists(bak + ".~new"));
    EXPECT_FALSE(Exists(dir.path + "mixer.qvw"));
}

// A view opened from a device file stays a device file: its info block is saved with it.
TEST(Save, DeviceFileSavedFromTheConsoleKeepsItsInfoBlock) {
    ScratchDir dir("savedvc");
    std::string source = FindDeviceFile(BinDir() + "Devices\\");
    ASSERT_FALSE(source.empty());
    std::string device = dir.path + "device.dvc";
    ASSERT_TRUE(CopyFileA(source.c_str(), device.c_str(), FALSE));
    const Bytes before = ReadAll(device);
    auto info = [](const std::string &path) {
        QvFile f(path);
        ByteReader *in = f.OpenSection(QVSEC_VIEWINFO);
        if (!in)
            return Bytes{};
        const uint8_t *p = in->Take(in->size(), "info");
        return Bytes(p, p + in->size());
    };
    const Bytes block = info(device);
    ASSERT_FALSE(block.empty());
    std::vector<SeenBox> boxes = SaveFromTheConsole(dir, device);
    EXPECT_TRUE(boxes.empty()) << Boxes(boxes);
    EXPECT_EQ(info(device), block);
    EXPECT_EQ(ReadAll(dir.path + "device.BAK"), before);
}

// Killed at seeded random instants while it saves a view over and over, the console leaves the
// view whole under its name every time: the file it opened or the file it saved, never missing
// and never cut, and the next start opens it without a word.
TEST(Save, AKillDuringSavesAlwaysLeavesAViewThatOpens) {
    ScratchDir dir("savekill");
    ASSERT_TRUE(dir.WriteSamples());
    const std::string view = dir.path + "mixer.qvw";
    EXPECT_TRUE(SaveFromTheConsole(dir, view).empty());
    const Bytes saved = ReadAll(view), before = ReadAll(dir.path + "mixer.BAK");
    std::string exe = dir.path + "orvel.exe";
    // Started here, so it goes with the test rather than with a killed console.
    ServerProcess server("qvdpu.exe", "");
    ASSERT_TRUE(server.WaitRegistered());
    std::mt19937 random(51);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        Process p(exe, view, dir.path);
        ASSERT_TRUE(p.ok()) << "error " << p.error();
        BoxAnswerer answer(IDOK, p.pid());
        HWND frame = nullptr;
        ASSERT_TRUE(WaitUntilReady(p, &frame));
        // Opened without a box: the last round's kill left nothing that reads wrong.
        EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());
        for (int i = 0; i < 30; ++i)
            PostMessageA(frame, WM_COMMAND, kCmSave, 0);
        EXPECT_EQ(p.Wait(static_cast<int>(random() % 120)), static_cast<DWORD>(STILL_ACTIVE));
        Bytes now = ReadAll(view);
        EXPECT_TRUE(now == saved) << now.size() << " bytes";
        Bytes backup = ReadAll(dir.path + "mixer.BAK");
        EXPECT_TRUE(backup == saved || backup == before) << backup.size() << " bytes";
    }
}

// The open view's file replaced by hand: File Save, and Save All, name it and ask before
// writing. Cancel writes nothing; Yes writes the view over it, keeping what was there as the ".BAK".
TEST(Save, AViewReplacedOnDiskIsAskedAboutBeforeItIsWritten) {
    ScratchDir dir("savechanged");
    ASSERT_TRUE(dir.WriteSamples());
    const std::string view = dir.path + "mixer.qvw";
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\n");
    Process p(exe, view, dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    const Bytes opened = ReadAll(view);
    constexpr WPARAM kCmSaveAll = 100;
    struct Round {
        const char *what;
        WPARAM command;
        int button;
    } rounds[] = {
        {"Save, Cancel", kCmSave, IDCANCEL},
        {"Save, Yes", kCmSave, IDYES},
        {"Save All, Cancel", kCmSaveAll, IDCANCEL},
    };
    for (const Round &round : rounds) {
        SCOPED_TRACE(round.what);
        // A copy keeps its source's time: a file of other bytes, size and time than the console's.
        ASSERT_TRUE(CopyFileA((dir.path + "channels.qvw").c_str(), view.c_str(), FALSE));
        const Bytes replaced = ReadAll(view), backup = ReadAll(dir.path + "mixer.BAK");
        ASSERT_NE(replaced, opened);
        BoxAnswerer answer(round.button, p.pid());
        PostMessageA(frame, WM_COMMAND, round.command, 0);
        ASSERT_TRUE(answer.WaitFor(1, 20000)) << "no question before the save";
        std::vector<SeenBox> seen = answer.Seen();
        EXPECT_EQ(seen[0].title, "File Changed");
        EXPECT_NE(seen[0].text.find(view + " has been changed on disk"), std::string::npos) << seen[0].text;
        if (round.button == IDCANCEL) {
            // The command has ended once the frame answers again.
            DWORD_PTR unused;
            SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &unused);
            EXPECT_EQ(ReadAll(view), replaced);
            EXPECT_EQ(ReadAll(dir.path + "mixer.BAK"), backup);
        } else {
            EXPECT_TRUE(WaitUntil([&] { return ReadAll(dir.path + "mixer.BAK") == replaced; }, 20000));
            EXPECT_NE(ReadAll(view), replaced);
            EXPECT_TRUE(QvFile(view).IsValid());
        }
        answer.Stop();
        EXPECT_EQ(answer.Seen().size(), 1u) << Boxes(answer.Seen());
    }
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

// The titles of the frame's view windows.
std::vector<std::string> ViewTitles(HWND frame) {
    std::vector<std::string> titles;
    for (HWND w : ViewWindows(frame))
        titles.push_back(WindowText(w));
    return titles;
}

// Waits until the frame's active view window's title holds `name`.
bool WaitForActiveView(HWND frame, const char *name, int ms = 10000) {
    HWND client = Process::FindChild(frame, "MDIClient");
    return client && WaitUntil(
                         [&] {
                             char title[300] = "";
                             GetWindowTextA(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)),
                                            title, sizeof title);
                             return std::strstr(title, name) != nullptr;
                         },
                         ms);
}

// A view named relatively on the command line is the file of that name in the folder the console
// started in: after a file dialog moved the current folder, File Save writes it in its place,
// and File Open of its full name brings the open view forward rather than opening it twice.
TEST(Save, AViewNamedRelativelyAtStartStaysItsFileAfterADialogMovesTheCurrentFolder) {
    ScratchDir dir("saverel");
    ASSERT_TRUE(dir.WriteSamples());
    // Another view in a folder of its own (System, which the scratch folder removes with it).
    ASSERT_TRUE(CreateDirectoryA((dir.path + "System").c_str(), nullptr));
    const std::string other = dir.path + "System\\other.qvw";
    ASSERT_TRUE(CopyFileA((dir.path + "mixer.qvw").c_str(), other.c_str(), FALSE));
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.WriteIni("MaximizeFrame=False\r\nLastViewDirectory=" + dir.path + "System\r\n");
    Process p(exe, "nested.qvw", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));

    // File Open of the other view, named as a person types it in the dialog, which starts in
    // the folder last used and leaves the current folder there; then the other view's Close,
    // from its window's menu.
    PostMessageA(frame, WM_COMMAND, kCmOpen, 0);
    ASSERT_TRUE(AnswerFileDialog("Open View", "other.qvw"));
    ASSERT_TRUE(WaitForActiveView(frame, "other.qvw"));
    HWND client = Process::FindChild(frame, "MDIClient");
    PostMessageA(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitForActiveView(frame, "nested.qvw"));

    BoxAnswerer answer(IDOK, p.pid());
    PostMessageA(frame, WM_COMMAND, kCmSave, 0);
    WaitUntil([&] { return Exists(dir.path + "nested.BAK"); });
    EXPECT_TRUE(Exists(dir.path + "nested.BAK"));
    EXPECT_FALSE(Exists(dir.path + "System\\nested.qvw"));
    answer.Stop();
    EXPECT_TRUE(answer.Seen().empty()) << Boxes(answer.Seen());

    // A new view in front, so that the open has a view to bring forward: its end shows.
    PostMessageA(frame, WM_COMMAND, kCmNew, 0);
    ASSERT_TRUE(WaitUntil([&] {
        return ViewWindows(frame).size() == 2 && WindowText(ActiveView(frame)).find("nested.qvw") == std::string::npos;
    }));
    PostMessageA(frame, WM_COMMAND, kCmOpen, 0);
    ASSERT_TRUE(AnswerFileDialog("Open View", dir.path + "nested.qvw"));
    EXPECT_TRUE(WaitForActiveView(frame, "nested.qvw")) << "the open view did not come forward";
    std::vector<std::string> titles = ViewTitles(frame);
    EXPECT_EQ(std::count_if(titles.begin(), titles.end(),
                            [](const std::string &t) { return t.find("nested.qvw") != std::string::npos; }),
              1);
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

}  // namespace
