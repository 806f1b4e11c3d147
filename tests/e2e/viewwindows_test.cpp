// The view windows as a user meets them in a frame that is not maximised: the file dialogs start
// in the views folder, a view saved under a new name is listed under it in the Window menu, new
// windows cascade, the outcome of a command leaves the status bar after a moment, and the
// question before closing keeps a long path on one line.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/menuprobe_win.h"
#include "tests/support/topwindows_win.h"
#include "tests/support/wait_win.h"

namespace {

constexpr WPARAM kCmNew = 105, kCmOpen = 106, kCmSaveAs = 113, kCmSelectAll = 151, kCmCopy = 24323,
                 kCmDelete = 24325, kCmEditMode = 602;
// The first id the MDI client gives its window list in the Window menu.
constexpr int kFirstWindowEntry = 0xFF00;

const char kSmallFrame[] = "MaximizeFrame=False\r\nMaximizeView=False\r\nFramePosition=20 10 900 700\r\n";

bool Exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct WindowEntry {
    int id;
    std::string text;
};

// The Window menu's list of open windows, read inside the console.
std::vector<WindowEntry> WindowMenuEntries(DWORD pid) {
    std::vector<WindowEntry> entries;
    std::istringstream in(AskMenuProbe(pid, "bar"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        int depth = 0, id = 0;
        std::string kind, flags;
        long left, top, right, bottom;
        if (!(l >> depth >> kind >> id >> flags >> left >> top >> right >> bottom))
            continue;
        std::string text;
        std::getline(l >> std::ws, text);
        if (kind == "I" && id >= kFirstWindowEntry)
            entries.push_back({id, text});
    }
    return entries;
}

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The entry that names `file` at its end, or null.
const WindowEntry *EntryNaming(const std::vector<WindowEntry> &entries, const std::string &file) {
    for (const WindowEntry &e : entries)
        if (EndsWith(e.text, file))
            return &e;
    return nullptr;
}

std::string Joined(const std::vector<WindowEntry> &entries) {
    std::string all;
    for (const WindowEntry &e : entries)
        all += "\"" + e.text + "\" ";
    return all;
}

// The console in a small frame, started in `dir` with `args`, ready.
class ViewWindows : public ::testing::Test {
protected:
    // `answering`: every box is answered OK (and counts as a fault); a case that drives the
    // file dialogs itself has none, as an answerer would press their OK first.
    void Start(const std::string &args = "", bool answering = true) {
        exe = dir.CopyProgram("orvel.exe", "orvel.exe");
        dir.WriteIni(kSmallFrame);
        process = std::make_unique<Process>(exe, args, dir.path);
        if (answering)
            answer = std::make_unique<BoxAnswerer>(IDOK, process->pid());
        ASSERT_TRUE(WaitUntilReady(*process, &frame));
    }
    void TearDown() override {
        if (!process)
            return;
        std::vector<SeenBox> seen = answer ? answer->Seen() : std::vector<SeenBox>{};
        EXPECT_TRUE(seen.empty()) << Boxes(seen);
        EXPECT_EQ(CloseAnsweringNo(*process, frame, answer.get()), 0u);
    }
    void Choose(WPARAM command) { PostMessageA(frame, WM_COMMAND, command, 0); }
    HWND ViewNamed(const std::string &caption) {
        for (HWND w : ::ViewWindows(frame))
            if (WindowText(w) == caption)
                return w;
        return nullptr;
    }

    ScratchDir dir{"views"};
    std::string exe;
    std::unique_ptr<Process> process;
    std::unique_ptr<BoxAnswerer> answer;
    HWND frame = nullptr;
};

// With no directory remembered, Open and Save As start in the views folder (ViewPath, by default
// Views beside the program), not in the folder the console runs in: a bare name typed there is a
// file of the views folder. Each dialog is met first in its own run: either remembers its folder.
class FileDialogs : public ViewWindows {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryA(views.c_str(), nullptr));
        ASSERT_TRUE(dir.WriteSamples());
        ASSERT_TRUE(MoveFileA((dir.path + "mixer.qvw").c_str(), (views + "mixer.qvw").c_str()));
        ASSERT_NO_FATAL_FAILURE(Start("", false));
    }
    const std::string views = dir.path + "Views\\";
};

TEST_F(FileDialogs, OpenStartsInTheViewsFolder) {
    Choose(kCmOpen);
    ASSERT_TRUE(AnswerFileDialog("Open View", "mixer.qvw"));
    EXPECT_TRUE(WaitUntil([&] { return ViewNamed(views + "mixer.qvw") != nullptr; }, 20000))
        << ::ViewWindows(frame).size() << " views";
}

// The view saved under its new name is listed so in the Window menu at once.
TEST_F(FileDialogs, SaveAsStartsInTheViewsFolderAndTheWindowMenuTakesTheNewName) {
    std::string why;
    ASSERT_TRUE(LoadMenuProbe(process->pid(), &why)) << why;
    // Started without a file: one untitled view.
    HWND untitled = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (untitled = ViewNamed("noname0.qvw")) != nullptr; }, 10000));
    std::vector<WindowEntry> entries = WindowMenuEntries(process->pid());
    ASSERT_NE(EntryNaming(entries, "noname0.qvw"), nullptr) << Joined(entries);
    Choose(kCmSaveAs);
    ASSERT_TRUE(AnswerFileDialog("Save View", "mine.qvw"));
    ASSERT_TRUE(WaitUntil([&] { return Exists(views + "mine.qvw"); }, 20000));
    EXPECT_FALSE(Exists(dir.path + "mine.qvw"));
    ASSERT_TRUE(WaitUntil([&] { return WindowText(untitled) == views + "mine.qvw"; }, 10000)) << WindowText(untitled);
    EXPECT_TRUE(WaitUntil(
        [&] {
            entries = WindowMenuEntries(process->pid());
            return EntryNaming(entries, views + "mine.qvw") && !EntryNaming(entries, "noname0.qvw");
        },
        5000))
        << Joined(entries);
}

// New windows open a caption lower and further right each, though 7/8 of the screen is more than
// the frame's client holds: each is held to the room left from its place, within the client.
TEST_F(ViewWindows, NewWindowsCascadeInAFrameSmallerThanThem) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Choose(kCmNew);
    Choose(kCmNew);
    ASSERT_TRUE(WaitUntil([&] { return ::ViewWindows(frame).size() == 3; }, 20000)) << ::ViewWindows(frame).size();
    HWND client = Process::FindChild(frame, "MDIClient");
    RECT area;
    GetClientRect(client, &area);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    std::set<std::pair<long, long>> corners, want;
    for (int n = 0; n < 3; ++n)
        want.insert({n * caption, n * caption});
    for (HWND w : ::ViewWindows(frame)) {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT *>(&r), 2);
        corners.insert({r.left, r.top});
        EXPECT_LE(r.right, area.right) << WindowText(w);
        EXPECT_LE(r.bottom, area.bottom) << WindowText(w);
    }
    EXPECT_EQ(corners, want);
}

// "Copied" says what the command did, then gives way to "Ready" again.
TEST_F(ViewWindows, ACommandsOutcomeLeavesTheStatusBarAfterAMoment) {
    ASSERT_TRUE(dir.WriteSamples());
    ASSERT_NO_FATAL_FAILURE(Start(dir.path + "mixer.qvw"));
    Choose(kCmEditMode);
    Choose(kCmSelectAll);
    Choose(kCmCopy);
    ASSERT_TRUE(WaitForStatus(frame, kProgressPane, "Copied", 10000)) << StatusPaneText(frame, kProgressPane);
    EXPECT_TRUE(WaitForStatus(frame, kProgressPane, "Ready", 15000)) << StatusPaneText(frame, kProgressPane);
}

// The question before closing a changed view shows a path too long for a line of the box
// shortened in its middle, the file's name whole, so that the box does not break it.
TEST_F(ViewWindows, TheSavePromptKeepsALongPathOnOneLine) {
    const std::string folder = dir.path + "Views of a show with a rather long name for a folder\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(dir.WriteSamples());
    ASSERT_TRUE(MoveFileA((dir.path + "mixer.qvw").c_str(), (folder + "mixer.qvw").c_str()));
    ASSERT_NO_FATAL_FAILURE(Start("\"" + folder + "mixer.qvw\"", false));
    Choose(kCmEditMode);
    Choose(kCmSelectAll);
    Choose(kCmDelete);
    ASSERT_TRUE(WaitForStatus(frame, kModifiedPane, "Modified", 10000)) << StatusPaneText(frame, kModifiedPane);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND box = WaitForTopWindow(process->pid(), "#32770", "Save View", 20000);
    ASSERT_NE(box, nullptr);
    HWND text = nullptr;
    for (HWND c = GetWindow(box, GW_CHILD); c && !text; c = GetWindow(c, GW_HWNDNEXT))
        if (WindowText(c).find(" has changed.") != std::string::npos)
            text = c;
    ASSERT_NE(text, nullptr);
    const std::string question = WindowText(text);
    const std::string shown = question.substr(0, question.find(" has changed."));
    EXPECT_EQ(question.substr(shown.size()), " has changed. Save changes before closing?");
    EXPECT_TRUE(EndsWith(shown, "...\\mixer.qvw")) << shown;
    EXPECT_EQ(shown.compare(0, 3, folder.substr(0, 3)), 0) << shown;
    // As wide as the box's font draws it, the path fits the box's line.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = CreateFontIndirectA(&metrics.lfMessageFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    RECT line;
    GetClientRect(text, &line);
    EXPECT_LE(size.cx, line.right) << shown;
    ClickButton(box, IDNO);
    EXPECT_EQ(process->Wait(20000), 0u);
    process.reset();
    DeleteFileA((folder + "mixer.qvw").c_str());
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
