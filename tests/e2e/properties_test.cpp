// Properties as a designer uses it on a whole view: every page shown, each left as it came and
// closed with OK. Nothing was changed, so the view is not marked Modified and leaving asks
// nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/topwindows_win.h"

namespace {

TEST(Properties, OkOnEveryPageWithNothingChangedLeavesTheViewUnmodified) {
    ScratchDir dir("properties");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\nShowTerminalWindow=False\r\n");
    Process p(exe, dir.path + "mixer.qvw", dir.path);
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view));
    PostMessageA(frame, WM_COMMAND, CM_EDIT_MODE, 0);
    PostMessageA(frame, WM_COMMAND, CM_SELECT_ALL, 0);
    PostMessageA(frame, WM_COMMAND, CM_PROPERTIES, 0);

    // One page per kind of object, in turn: Enter presses each one's OK. After a page the
    // command goes on to the next without pumping: once the console's thread answers again it
    // is either in the next page's loop, its owner disabled, or back in its own, the pages done.
    int pages = 0;
    for (bool more = true; more;) {
        HWND page = WaitForTopWindow(p.pid(), "#32770", nullptr, 20000);
        ASSERT_NE(page, nullptr) << "no page after " << pages;
        char caption[100] = "";
        GetWindowTextA(page, caption, sizeof caption);
        ASSERT_NE(std::string(caption).find("Properties"), std::string::npos) << caption;
        ASSERT_LT(++pages, 10) << "the pages do not end";
        SetForegroundWindow(page);
        ASSERT_TRUE(WaitForKeys(page)) << caption;
        Send({Key(VK_RETURN, false), Key(VK_RETURN, true)}, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(page); }, 10000)) << caption << " stayed open";
        ASSERT_TRUE(WaitAnswered(frame)) << "the console hangs";
        more = !IsWindowEnabled(frame);
    }
    EXPECT_GE(pages, 3) << "blocks, controls and labels each have their page";
    EXPECT_EQ(StatusPaneText(frame, kModifiedPane), "");

    std::vector<SeenBox> asked;
    EXPECT_EQ(CloseAnsweringNo(p, frame, nullptr, &asked), 0u);
    EXPECT_TRUE(asked.empty()) << asked.front().title << ": " << asked.front().text;
}

}  // namespace
