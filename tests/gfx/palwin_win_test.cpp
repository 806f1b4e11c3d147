// The palette window: placement, the pick, focus handed back, and the position kept.
#include <gtest/gtest.h>

#include "foundation/palwin.h"
#include "foundation/palwin_win.h"
#include "foundation/settings.h"
#include "qv/appctx_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

// Runs the palette window against real windows: a visible main window and an edit control in it
// that can hold the focus. Open shows the palette and returns its handle; the tests then click or
// move it and look at the focus, the update region and the stored position. The main window handle
// and the PalettePosition setting outlive a test, so SetUp sets both, and TearDown restores the
// handle and empties the setting.
class PaletteWindow : public ::testing::Test {
protected:
    void SetUp() override {
        main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, main, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        oldMain = GetMainWindowHandle();
        SetMainWindowHandle(main);
        WriteIniString("PalettePosition", "");
    }
    // Closing stores the position, so the setting is emptied only afterwards. The edit control is
    // destroyed along with its parent.
    void TearDown() override {
        ClosePaletteWindow();
        SetMainWindowHandle(oldMain);
        DestroyWindow(main);
        WriteIniString("PalettePosition", "");
    }
    HWND Open() {
        ShowPaletteWindow();
        return GetPaletteWindow() ? GetPaletteWindow()->Handle() : nullptr;
    }
    HWND main = nullptr, edit = nullptr, oldMain = nullptr;
};

}  // namespace

// An owned window is not clipped to its owner as a child would be: the palette reaches down to 100
// + 336 = 436, past the main window's 200. Opening it leaves the focus in the edit control.
TEST_F(PaletteWindow, OpensOnceAtTheDefaultPlaceOwnedByTheMainWindow) {
    SetFocus(edit);
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    char cls[64];
    GetClassNameA(w, cls, sizeof cls);
    EXPECT_STREQ(cls, "QvPaletteWindow");
    char title[64];
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "Palette");
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 336);
    EXPECT_EQ(GetWindow(w, GW_OWNER), main);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetFocus(), edit);
    ShowPaletteWindow();
    EXPECT_EQ(GetPaletteWindow()->Handle(), w);  // at most one
}

TEST_F(PaletteWindow, ClickPicksHandsBackTheFocusAndRepaintsOnlyOnChange) {
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    SetFocus(edit);
    SetFocus(w);
    EXPECT_EQ(GetPaletteWindow()->PreviousFocus(), edit);
    RECT c;
    GetClientRect(w, &c);
    // Empties the update region, so that what GetUpdateRect finds next comes from the click.
    UpdateWindow(w);
    SendMessageA(w, WM_LBUTTONDOWN, 0, MAKELPARAM(c.right - 1, c.bottom - 1));
    EXPECT_EQ(GetSelectedPaletteIndex(), 111);
    EXPECT_EQ(GetPaintColor(), 0x02FFFFFFu);
    EXPECT_EQ(GetFocus(), edit);
    RECT dirty;
    EXPECT_TRUE(GetUpdateRect(w, &dirty, FALSE));
    UpdateWindow(w);
    SendMessageA(w, WM_LBUTTONDOWN, 0, MAKELPARAM(c.right - 1, c.bottom - 1));
    EXPECT_FALSE(GetUpdateRect(w, &dirty, FALSE)) << "the same swatch again repaints nothing";
    SendMessageA(w, WM_LBUTTONDOWN, 0, MAKELPARAM(0, c.bottom - 1));
    EXPECT_EQ(GetSelectedPaletteIndex(), 108);
    SetPaintColor(0x020000FF);
    EXPECT_EQ(GetSelectedPaletteIndex(), 1);
    EXPECT_TRUE(GetUpdateRect(w, &dirty, FALSE));
}

// The position is stored as x, y, width and height when the window closes. One that lies off the
// screen is pulled back on opening: on a screen 1920 wide, a stored 2420 opens at 1920 - 80 =
// 1840, with the top unchanged.
TEST_F(PaletteWindow, PositionIsKeptAndPulledOntoTheScreen) {
    HWND w = Open();
    ASSERT_NE(w, nullptr);
    MoveWindow(w, 120, 130, 90, 300, TRUE);
    ClosePaletteWindow();
    EXPECT_EQ(GetPaletteWindow(), nullptr);
    EXPECT_EQ(ReadIniText("PalettePosition", ""), "120 130 90 300");

    const int sw = GetSystemMetrics(SM_CXSCREEN);
    WriteIniString("PalettePosition", (std::to_string(sw + 500) + " 40 80 336").c_str());
    w = Open();
    ASSERT_NE(w, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right, sw);
    EXPECT_EQ(r.top, 40);
}

// Without a main window to own it no palette is made, and closing is still allowed when none is
// open.
TEST_F(PaletteWindow, NoMainWindowNoPalette) {
    SetMainWindowHandle(nullptr);
    ShowPaletteWindow();
    EXPECT_EQ(GetPaletteWindow(), nullptr);
    ClosePaletteWindow();
}
