// The file browser under Wine, answered by a "person" thread: cancel, choose, flags.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "foundation/filebrowser_win.h"
#include "foundation/settings.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/wait_win.h"

namespace {

std::string TempDir() {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + "qv-browse-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

TEST(FileBrowserDialog, CancelReturnsNoNameAndShowsNoBox) {
    WriteIniString("LastProbeDirectory", "");
    QvFileBrowser b(nullptr, "View Files (*.qvw),*.qvw", "Open View", nullptr, "qvw", "LastProbeDirectory",
                    "C:\\");
    bool chosen;
    std::vector<SeenBox> seen;
    {
        BoxAnswerer person(IDCANCEL);
        chosen = b.ShowOpenDialog();
        seen = person.Seen();
    }
    EXPECT_FALSE(chosen);
    EXPECT_STREQ(b.fileName, "");
    ASSERT_EQ(seen.size(), 1u);  // the dialog itself, and no failure box after it
    EXPECT_EQ(seen[0].title, "Open View");
    EXPECT_EQ(ReadIniText("LastProbeDirectory", ""), "");
    EXPECT_EQ(b.ofn.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(b.ofn.Flags, static_cast<DWORD>(0x804 | 0x1000));
}

TEST(FileBrowserDialog, ChosenFileRemembersItsDirectory) {
    std::string dir = TempDir();
    std::string file = dir + "\\show.qvw";
    HANDLE f = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    WriteIniString("LastProbeDirectory", "");
    QvFileBrowser b(nullptr, "View Files (*.qvw),*.qvw", "Open View", file.c_str(), "qvw", "LastProbeDirectory",
                    nullptr);
    bool chosen;
    {
        BoxAnswerer person(IDOK);
        chosen = b.ShowOpenDialog();
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(lstrcmpiA(b.fileName, file.c_str()), 0) << b.fileName;
    EXPECT_STREQ(b.fileTitle, "show.qvw");
    EXPECT_TRUE(b.FileExists());
    EXPECT_EQ(lstrcmpiA(ReadIniText("LastProbeDirectory", "").c_str(), dir.c_str()), 0);

    // The next browser starts there.
    QvFileBrowser next(nullptr, "", "", nullptr, nullptr, "LastProbeDirectory", "C:\\elsewhere");
    EXPECT_EQ(lstrcmpiA(next.initialDir.c_str(), dir.c_str()), 0);
    DeleteFileA(file.c_str());
    RemoveDirectoryA(dir.c_str());
    WriteIniString("LastProbeDirectory", "");
}

// A remembered directory longer than a short setting is where the next browser starts.
TEST(FileBrowserDialog, ALongRememberedDirectoryIsKeptWhole) {
    std::string dir = "C:\\" + std::string(200, 'd');
    WriteIniString("LastProbeDirectory", dir.c_str());
    QvFileBrowser b(nullptr, "", "", nullptr, nullptr, "LastProbeDirectory", "C:\\elsewhere");
    EXPECT_EQ(b.initialDir, dir);
    EXPECT_STREQ(b.ofn.lpstrInitialDir, dir.c_str());
    WriteIniString("LastProbeDirectory", "");
}

TEST(FileBrowserDialog, SaveAsksBeforeOverwritingAndRefusesReadOnly) {
    QvFileBrowser b(nullptr, "View Files (*.qvw),*.qvw", "Save View", nullptr, "qvw", nullptr, nullptr);
    {
        BoxAnswerer person(IDCANCEL);
        EXPECT_FALSE(b.ShowSaveDialog());
    }
    EXPECT_EQ(b.ofn.Flags & (OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN),
              static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN));
    EXPECT_TRUE(b.iniKey.empty());
}

// A browser asked for from the loop of another's dialog (a command posted meanwhile) is
// refused as cancelled, without a dialog: nested common dialogs do not survive their closing.
struct Nested {
    bool asked = false;
    bool chosen = true;
};
Nested g_nested;

HWND FindOwnBox(const char *title) {
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", title); w;
         w = FindWindowExA(nullptr, w, "#32770", title)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

// Runs in the outer dialog's loop: asks for the inner one, then closes the outer.
void CALLBACK AskFromTheDialogLoop(HWND, UINT, UINT_PTR id, DWORD) {
    HWND outer = FindOwnBox("Outer");
    if (!outer)
        return;  // not up yet: the next tick
    KillTimer(nullptr, id);
    QvFileBrowser inner(nullptr, "View Files (*.qvw),*.qvw", "Inner", nullptr, "qvw", nullptr, nullptr);
    g_nested.asked = true;
    g_nested.chosen = inner.ShowSaveDialog();
    PostMessageA(outer, WM_COMMAND, IDCANCEL, 0);
}

TEST(FileBrowserDialog, OneIsUpAtATimeAndTheNextWorksAfterIt) {
    for (bool outerSaves : {false, true}) {
        SCOPED_TRACE(outerSaves ? "inside Save" : "inside Open");
        g_nested = Nested{};
        QvFileBrowser outer(nullptr, "View Files (*.qvw),*.qvw", "Outer", nullptr, "qvw", nullptr, nullptr);
        // A person who cancels an inner dialog, should one come.
        std::atomic<bool> stop{false}, innerShown{false};
        std::thread person([&] {
            WaitUntil(
                [&] {
                    if (HWND box = FindOwnBox("Inner")) {
                        innerShown = true;
                        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                    }
                    return stop.load();
                },
                INT_MAX, 20);
        });
        UINT_PTR timer = SetTimer(nullptr, 0, 50, AskFromTheDialogLoop);
        EXPECT_FALSE(outerSaves ? outer.ShowSaveDialog() : outer.ShowOpenDialog());
        KillTimer(nullptr, timer);
        stop = true;
        person.join();
        EXPECT_TRUE(g_nested.asked);
        EXPECT_FALSE(g_nested.chosen);
        EXPECT_FALSE(innerShown);
    }
    // Once it is closed the next one opens.
    QvFileBrowser after(nullptr, "View Files (*.qvw),*.qvw", "After", nullptr, "qvw", nullptr, nullptr);
    std::vector<SeenBox> seen;
    {
        BoxAnswerer person(IDCANCEL);
        EXPECT_FALSE(after.ShowOpenDialog());
        seen = person.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "After");
}

}  // namespace
