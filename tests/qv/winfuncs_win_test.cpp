// Program start and the message pumps against the real window system.
#include <gtest/gtest.h>
#include <windows.h>

#include "qv/profile.h"
#include "qv/winfuncs.h"
#include "tests/support/boxwatch_win.h"

namespace {

// Clears the directory setting after each test, because the shared ini text outlives the test and
// would send the next RunProgram to the wrong directory.
class ProgramStart : public ::testing::Test {
protected:
    void TearDown() override { WriteSharedIniString("Directories", "exepath", ""); }
};

}  // namespace

TEST_F(ProgramStart, MissingProgramShowsTheLoadFailure) {
    // Must stand before the call: it answers the failure box with OK and keeps the text for
    // Seen().
    BoxAnswerer answer(IDOK);
    EXPECT_FALSE(RunProgram("no_such_program.exe -x"));
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    std::string expected = "An error occured while attempting to execute \"" + GetModuleDirectory() +
                           "no_such_program.exe\" -x. Load failure = 2.";
    EXPECT_EQ(seen[0].text, expected);
}

TEST_F(ProgramStart, DirectoryWithBlanksCannotNameAnotherProgram) {
    // Unquoted, "C:\qv run\x.exe" would start C:\qv.exe.
    CreateDirectoryA("C:\\qv run", nullptr);
    HANDLE h = CreateFileA("C:\\qv.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    ASSERT_TRUE(WriteSharedIniString("Directories", "exepath", "C:\\qv run\\"));
    BoxAnswerer answer(IDOK);
    EXPECT_FALSE(RunProgram("x.exe"));
    auto seen = answer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // Load failure 2 is the system's file not found. The decoy exists but is empty, so an attempt
    // to start it would report something else.
    EXPECT_NE(seen[0].text.find("execute \"C:\\qv run\\x.exe\". Load failure = 2."), std::string::npos)
        << seen[0].text;
    DeleteFileA("C:\\qv.exe");
    RemoveDirectoryA("C:\\qv run");
}

TEST_F(ProgramStart, ProgramInTheProgramDirectoryStarts) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string name = self;
    name = name.substr(name.find_last_of('\\') + 1);
    BoxAnswerer answer(IDOK);
    // The test program starts itself as a child; the filter leaves out every test, so the child
    // ends without running this one again.
    EXPECT_TRUE(RunProgram(name + " --gtest_list_tests --gtest_filter=-*"));
    EXPECT_TRUE(answer.Seen().empty());
}

namespace {
int g_dispatched = 0;
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 1)
        ++g_dispatched;
    return DefWindowProcA(w, m, wp, lp);
}
}  // namespace

TEST(MessagePump, DispatchesOneMessageAndEndsOnQuit) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvPumpTest";
    RegisterClassA(&wc);
    // A message-only window gets no paint or input traffic that could mix with the posted
    // messages.
    HWND w = CreateWindowA("QvPumpTest", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    // Empties the queue first, so that the calls below meet just the two posted messages.
    while (PeekAndDispatchMessage()) {
    }
    EXPECT_FALSE(PeekAndDispatchMessage());
    PostMessageA(w, WM_USER + 1, 0, 0);
    PostMessageA(w, WM_USER + 1, 0, 0);
    EXPECT_TRUE(PeekAndDispatchMessage());
    EXPECT_EQ(g_dispatched, 1);
    PumpPendingMessage();
    EXPECT_EQ(g_dispatched, 2);
    PostQuitMessage(0);
    EXPECT_THROW(PeekAndDispatchMessage(), exc_WinQuit);
    // The first exception used up its quit message, so the waiting pump needs one of its own; with
    // an empty queue it would block.
    PostQuitMessage(0);
    EXPECT_THROW(WaitAndDispatchMessage(), exc_WinQuit);
    DestroyWindow(w);
}
