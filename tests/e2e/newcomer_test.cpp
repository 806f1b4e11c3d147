// What a newcomer sees of the console started on a sample view that compiles at start: the
// view window named as the file was named, and the paint-mode palette owned by the frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

std::string Text(HWND w) {
    char buf[300] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

struct Found {
    DWORD pid;
    const char *cls;
    HWND hwnd;
};

HWND WaitForTopWindow(DWORD pid, const char *cls, int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
        Found f{pid, cls, nullptr};
        EnumWindows(
            [](HWND h, LPARAM lp) -> BOOL {
                auto *f = reinterpret_cast<Found *>(lp);
                DWORD owner = 0;
                GetWindowThreadProcessId(h, &owner);
                char c[64] = "";
                GetClassNameA(h, c, sizeof c);
                if (owner == f->pid && lstrcmpiA(c, f->cls) == 0 && IsWindowVisible(h)) {
                    f->hwnd = h;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&f));
        if (f.hwnd)
            return f.hwnd;
        Sleep(100);
    }
    return nullptr;
}

TEST(Newcomer, TheStartUpViewIsNamedAsItsFileAndThePaletteIsTheFrames) {
    ScratchDir dir("newcomer");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    // Named with capitals, as a user may type it.
    ASSERT_TRUE(CopyFileA((dir.path + "mixer.qvw").c_str(), (dir.path + "Studio Mix.qvw").c_str(), FALSE));
    const std::string named = dir.path + "Studio Mix.qvw";
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nCompileInitialView=" + named + "\r\n");
    Process p(exe, "", dir.path);
    ASSERT_TRUE(p.ok());
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForStatus(frame, 1, "Ready", 60000)) << StatusPaneText(frame, 1);

    HWND client = Process::FindChild(frame, "MDIClient");
    HWND view = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Text(view), named) << "named as the file was named";

    // Paint mode, as its menu item or Ctrl+P sends it to the view: the palette is the frame's.
    PostMessageA(view, WM_COMMAND, 603, 0);
    HWND palette = WaitForTopWindow(p.pid(), "QvPaletteWindow", 10000);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetWindow(palette, GW_OWNER), frame);
    EXPECT_EQ(GetWindowLongA(palette, GWL_STYLE) & WS_CHILD, 0);
    SaveScreenshot("paint_mode.png");

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace
