// The file browser under Wine, answered by a "person" thread: cancel, choose, flags.
#include <gtest/gtest.h>

#include "foundation/filebrowser_win.h"
#include "foundation/settings.h"
#include "tests/support/boxwatch_win.h"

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

}  // namespace
