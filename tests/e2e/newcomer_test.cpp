// What a newcomer sees of the console started on a sample view that compiles at start: the
// view window named as the file was named, in its caption and in the Window menu, and the
// paint-mode palette above the frame that owns it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

std::string Text(HWND w) {
    char buf[300] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
}

// The texts of a menu's items.
std::vector<std::string> ItemTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char buf[300] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        texts.push_back(buf);
    }
    return texts;
}

// The frame's "&Window" popup.
HMENU WindowMenu(HWND frame) {
    HMENU bar = GetMenu(frame);
    for (int i = 0, n = bar ? GetMenuItemCount(bar) : 0; i < n; ++i) {
        char buf[64] = "";
        GetMenuStringA(bar, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
        if (std::string(buf) == "&Window")
            return GetSubMenu(bar, i);
    }
    return nullptr;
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

// Whether `upper` lies above `lower` in the order of top-level windows.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower)
            return true;
    return false;
}

TEST(Newcomer, TheStartUpViewIsNamedAsItsFileAndThePaletteStaysAboveTheFrame) {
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
    EXPECT_EQ(Text(view), named);
    HMENU windows = WindowMenu(frame);
    ASSERT_NE(windows, nullptr);
    bool listed = false;
    for (const std::string &item : ItemTexts(windows))
        listed = listed || item.find(named) != std::string::npos;
    EXPECT_TRUE(listed) << "the Window menu names the view as its file was named";

    // Paint mode, chosen from the menu: the palette is the frame's and shows above it.
    PostMessageA(frame, WM_COMMAND, 603, 0);
    HWND palette = WaitForTopWindow(p.pid(), "QvPaletteWindow", 10000);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetWindow(palette, GW_OWNER), frame);
    EXPECT_TRUE(Above(palette, frame));
    SetForegroundWindow(frame);
    Sleep(300);
    EXPECT_TRUE(Above(palette, frame)) << "the frame brought forward stays below its palette";
    SaveScreenshot("paint_mode.png");

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace
