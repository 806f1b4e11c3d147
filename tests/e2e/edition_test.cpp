// The built program started under different names, as a person would start it.
#include <gtest/gtest.h>
#include <windows.h>

#include "qv/profile.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

TEST(Edition, UnknownNameShowsExecutableCorruptedAndExitsWithOne) {
    ScratchDir dir("edition");
    std::string exe = dir.CopyProgram("orvel.exe", "other.exe");
    Process p(exe, "", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    ASSERT_TRUE(answer.WaitFor(1, 15000));
    auto seen = answer.Seen();
    EXPECT_EQ(seen[0].title, "Executable Corrupted");
    EXPECT_EQ(seen[0].text, "The executable has been corrupted and cannot execute. Please reinstall the software.");
    EXPECT_EQ(p.Wait(15000), 1u);
    // Nothing else ran: no INI file was made beside it.
    EXPECT_EQ(GetFileAttributesA((dir.path + "rt450.ini").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Edition, ConsoleAndCinemaNamesStartTheirFrames) {
    struct {
        const char *name;
        const char *title;
    } cases[] = {{"orvel.exe", "Halcyra"}, {"ORVEL32.EXE", "Halcyra"}, {"rt450.exe", "Solvantic"}};
    for (auto &c : cases) {
        ScratchDir dir("edition");
        std::string exe = dir.CopyProgram("orvel.exe", c.name);
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
        ASSERT_NE(frame, nullptr) << c.name;
        char title[64];
        GetWindowTextA(frame, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.name;
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(p.Wait(15000), 0u) << c.name;
    }
}
