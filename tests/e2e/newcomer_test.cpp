// What a newcomer sees of the console started on a sample view that compiles at start: the
// view window named as the file was named, and the paint-mode palette owned by the frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/topwindows_win.h"

namespace {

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
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view, 60000));
    EXPECT_EQ(WindowText(view), named) << "named as the file was named";

    // Paint mode, as its menu item or Ctrl+P sends it to the view: the palette is the frame's.
    PostMessageA(view, WM_COMMAND, 603, 0);
    HWND palette = WaitForTopWindow(p.pid(), "QvPaletteWindow", nullptr, 10000);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetWindow(palette, GW_OWNER), frame);
    EXPECT_EQ(GetWindowLongA(palette, GWL_STYLE) & WS_CHILD, 0);
    SaveScreenshot("paint_mode.png");

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.Wait(20000), 0u);
}

}  // namespace

namespace {

// Screen pixels of a colour (0x00bbggrr) inside a window's rectangle, and one of them.
int CountIn(const ScreenPixels &shot, const RECT &r, uint32_t colour, POINT *one = nullptr) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (shot.At(x, y) == colour && n++ == 0 && one)
                *one = {x, y};
    return n;
}

// What a person sees in Paint mode: the palette over the frame, its colours pickable, and a
// click on a block paints it in the picked colour.
TEST(Newcomer, ThePaletteShowsAboveTheFrameAndAPickedColourPaintsABlock) {
    ScratchDir dir("palette");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\nCompileInitialView=" + dir.path +
                 "mixer.qvw\r\n");
    Process p(exe, "", dir.path);
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view, 60000));
    BoxAnswerer answer(IDOK, p.pid());
    PostMessageA(view, WM_COMMAND, 603, 0);
    HWND palette = WaitForTopWindow(p.pid(), "QvPaletteWindow", nullptr, 10000);
    ASSERT_NE(palette, nullptr);
    WaitDrawn(palette);

    // The screen shows the palette's pure blue swatch where the palette lies.
    ScreenPixels shot;
    ASSERT_TRUE(SaveScreenshot("palette_on_top.png", &shot));
    RECT onScreen;
    GetWindowRect(palette, &onScreen);
    const uint32_t kBlue = 0xFF0000;
    POINT swatch{};
    const bool shown = CountIn(shot, onScreen, kBlue, &swatch) > 20;
    EXPECT_TRUE(shown) << "the palette is hidden";
    // Closed properly whatever failed, so that the console ends its stand-in.
    if (shown) {
        // Pick it, then click the Input block, (24, 40) 72 x 48, below its name.
        ScreenToClient(palette, &swatch);
        PostMessageA(palette, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(swatch.x + 2, swatch.y + 2));
        PostMessageA(palette, WM_LBUTTONUP, 0, MAKELPARAM(swatch.x + 2, swatch.y + 2));
        // The pick is taken before the click: the palette and the view share one queue.
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(40, 80));
        PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 80));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(40, 80));
        POINT tl{30, 70}, br{60, 84};
        ClientToScreen(view, &tl);
        ClientToScreen(view, &br);
        // Until the block shows blue, or the painting's deadline passed.
        WaitUntil([&] {
            SaveScreenshot("", &shot);
            return CountIn(shot, RECT{tl.x, tl.y, br.x, br.y}, kBlue) > 100;
        }, 5000);
        WaitDrawn(view);
        EXPECT_TRUE(SaveScreenshot("palette_painted.png", &shot));
        EXPECT_GT(CountIn(shot, RECT{tl.x, tl.y, br.x, br.y}, kBlue), 100) << "the block is not painted blue";
    }
    EXPECT_TRUE(answer.Seen().empty());

    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
}

}  // namespace
