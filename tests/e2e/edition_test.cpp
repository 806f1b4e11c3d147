// The built program started under different names, as a person would start it.
#include <gtest/gtest.h>
#include <windows.h>

#include "qv/profile.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

TEST(Edition, UnknownNameShowsExecutableCorruptedAndExitsWithOne) {
    // Near misses: "rt45" is one character short of a known name, and "xorvel" has one but not at
    // its start.
    for (const char *name : {"other.exe", "rt45.exe", "xorvel.exe"}) {
        ScratchDir dir("edition");
        std::string exe = dir.CopyProgram("orvel.exe", name);
        // Declared after `dir`, so it is destroyed first and the program has been told to end
        // before its files are deleted.
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        BoxAnswerer answer(IDOK, p.pid());
        // Must pass before seen[0] is read, which needs at least one box.
        ASSERT_TRUE(answer.WaitFor(1, 15000)) << name;
        auto seen = answer.Seen();
        EXPECT_EQ(seen[0].title, "Executable Corrupted");
        EXPECT_EQ(seen[0].text,
                  "The executable has been corrupted and cannot execute. Please reinstall the software.");
        EXPECT_EQ(p.Wait(15000), 1u) << name;
        // Nothing else ran: no INI file or user file was made beside it.
        EXPECT_EQ(GetFileAttributesA((dir.path + "rt450.ini").c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesA((dir.path + "users.sec").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// Upper case, a suffix such as "32" and a longer ending are all accepted; the beginning of the
// name decides which title the frame gets.
TEST(Edition, ConsoleAndCinemaNamesStartTheirFrames) {
    struct {
        const char *name;
        const char *title;
    } cases[] = {{"orvel.exe", "Halcyra"},     {"ORVEL32.EXE", "Halcyra"},   {"Orvelx.exe", "Halcyra"},
                 {"rt450.exe", "Solvantic"}, {"RT450cinema.exe", "Solvantic"}};
    for (auto &c : cases) {
        ScratchDir dir("edition");
        std::string exe = dir.CopyProgram("orvel.exe", c.name);
        // Written before the system configuration, which adds the port to this same file.
        dir.WriteIni();  // its own settings: no earlier run's user-file state
        ASSERT_TRUE(dir.WriteSystemConfiguration());
        Process p(exe, "", dir.path);
        ASSERT_TRUE(p.ok());
        HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
        ASSERT_NE(frame, nullptr) << c.name;
        char title[64];
        GetWindowTextA(frame, title, sizeof title);
        EXPECT_STREQ(title, c.title) << c.name;
        // The 0 also rules out a time-out, which would give STILL_ACTIVE.
        EXPECT_EQ(CloseAnsweringNo(p, frame, nullptr, nullptr, 15000), 0u) << c.name;
    }
}
