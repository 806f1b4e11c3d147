// Program launchers under the real process API: a launcher clicked twice starts its program
// twice, a program is looked up on the search path but never in the current directory, and a
// missing program shows the failure box.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "document/launch.h"
#include "document/objprog.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/wait_win.h"

namespace {

std::string Self() {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    return self;
}

std::string Scratch(const char *name) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + name + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// The .xml reports a started copy of this program writes into the directory.
int Reports(const std::string &dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*.xml").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    do
        ++n;
    while (FindNextFileA(h, &fd));
    FindClose(h);
    return n;
}

// Waits for the started program to finish its report; the program takes its own time.
bool WaitForReports(const std::string &dir, int n) {
    return WaitUntil([&] { return Reports(dir) >= n; }, 30000);
}

void RemoveAll(const std::string &dir) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((dir + fd.cFileName).c_str());
        while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

}  // namespace

TEST(Launcher, TwoClicksStartTheProgramTwice) {
    const std::string out = Scratch("qvlaunch");
    QvProgramObject launcher;
    launcher.SetCommandLine("\"" + Self() + "\" --gtest_filter=NoSuchTest --gtest_output=xml:" + out);
    BoxAnswerer answer(IDOK);
    launcher.Gesture(GestureInfo{GestureInfo::ControlDoubleClick});
    ASSERT_TRUE(WaitForReports(out, 1));
    launcher.Gesture(GestureInfo{GestureInfo::Press});  // flags 0x02: a single click does nothing
    launcher.Gesture(GestureInfo{GestureInfo::EditDoubleClick});
    EXPECT_TRUE(WaitForReports(out, 2));
    EXPECT_EQ(Reports(out), 2);
    EXPECT_TRUE(answer.Seen().empty());
    RemoveAll(out);
}

TEST(Launcher, ABareNameIsFoundOnThePathButNotInTheCurrentDirectory) {
    const std::string self = Self();
    const std::string dir = self.substr(0, self.find_last_of('\\'));
    const std::string name = self.substr(self.find_last_of('\\') + 1);
    const std::string out = Scratch("qvpath");
    const std::string planted = Scratch("qvcwd");
    char oldPath[32767], oldCwd[MAX_PATH];
    GetEnvironmentVariableA("PATH", oldPath, sizeof oldPath);
    GetCurrentDirectoryA(MAX_PATH, oldCwd);

    SetEnvironmentVariableA("PATH", (std::string(oldPath) + ";" + dir).c_str());
    BoxAnswerer answer(IDOK);
    EXPECT_TRUE(LaunchCommandLine(name + " --gtest_filter=NoSuchTest --gtest_output=xml:" + out));
    EXPECT_TRUE(WaitForReports(out, 1));

    // A copy in the current directory only is not started.
    ASSERT_TRUE(CopyFileA(self.c_str(), (planted + "planted.exe").c_str(), FALSE));
    SetCurrentDirectoryA(planted.c_str());
    EXPECT_FALSE(LaunchCommandLine("planted --gtest_filter=NoSuchTest --gtest_output=xml:" + out));
    SetCurrentDirectoryA(oldCwd);
    SetEnvironmentVariableA("PATH", oldPath);
    ASSERT_TRUE(answer.WaitFor(1, 5000));
    EXPECT_EQ(answer.Seen()[0].text, "An error occured while attempting to execute planted --gtest_filter=NoSuchTest "
                                     "--gtest_output=xml:" + out + ". Load failure = 2.");
    EXPECT_EQ(Reports(out), 1);
    RemoveAll(out);
    RemoveAll(planted);
}

TEST(Launcher, AMissingProgramShowsTheFailure) {
    BoxAnswerer answer(IDOK);
    QvProgramObject launcher;
    launcher.SetCommandLine("no_such_program_here.exe -q");
    launcher.Gesture(GestureInfo{GestureInfo::EditDoubleClick});
    ASSERT_TRUE(answer.WaitFor(1, 5000));
    EXPECT_EQ(answer.Seen()[0].text, "An error occured while attempting to execute no_such_program_here.exe -q. "
                                     "Load failure = 2.");
    // A quoted path with blanks is one program, not a program and its arguments.
    EXPECT_FALSE(LaunchCommandLine("\"C:\\no such dir\\prog.exe\" a b"));
}
