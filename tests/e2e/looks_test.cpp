// What a person sees and where their keys go: a window they open takes the keyboard and
// carries the program's icon, a view brought out from under the maximised terminal (by Ctrl+F6
// or by the save question on leaving) is painted whole, and buttons hold their captions. The
// screen, read back as pixels, is the witness.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "foundation/helpwin_win.h"
#include "resources/command_ids.h"
#include "tests/e2e/e2e_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/dialogdriver_win.h"
#include "tests/support/topwindows_win.h"

namespace {

// Sent, so that it reads across processes.
std::string ItemText(HWND w, int id) {
    char buf[512] = "";
    SendMessageA(GetDlgItem(w, id), WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// The program's icon, as the generator draws it: light bars on dark blue (0x00bbggrr).
constexpr uint32_t kIconGround = 0x401810, kIconBar = 0xFFA040;

// Pixels of the program's icon at the left end of a window's caption.
int IconPixelsInCaption(const ScreenPixels &shot, HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    RECT caption{r.left, r.top, r.left + 32, r.top + GetSystemMetrics(SM_CYCAPTION) + 8};
    return shot.Count(caption, kIconGround) + shot.Count(caption, kIconBar);
}

TEST(Looks, TheHelpWindowTakesTheKeyboardAndBothItAndTheTerminalCarryTheProgramsIcon) {
    ScratchDir dir("looks-help");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    dir.CopyProgram("rt450.hlp", "rt450.hlp");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\nMaximizeView=False\r\n");
    Process p(exe, "", dir.path);
    HWND frame = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame));
    HWND terminal = Process::FindChild(Process::FindChild(frame, "MDIClient"), "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    PostMessageA(frame, WM_COMMAND, CM_SHOW_TERMINAL, 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView(frame) == terminal; }, 5000));

    PostMessageA(frame, WM_COMMAND, CM_HELP_CONTENTS, 0);
    HWND help = WaitForTopWindow(p.pid(), "QvHelpWindow", nullptr, 10000);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == help; }, 5000)) << "the help is not in front";
    // Typed once the keyword box has the focus, as a person types after looking.
    WaitUntil([&] {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        return GetGUIThreadInfo(GetWindowThreadProcessId(help, nullptr), &gui) &&
               gui.hwndFocus == GetDlgItem(help, kHelpSearchEdit);
    }, 5000);
    // Typed as a person types: the keys reach the keyword box.
    Send({Key('L', false), Key('L', true), Key('O', false), Key('O', true), Key('G', false), Key('G', true)}, 0);
    EXPECT_TRUE(WaitUntil([&] { return ItemText(help, kHelpSearchEdit) == "log"; }, 5000))
        << ItemText(help, kHelpSearchEdit);

    // Below the terminal's caption, which shows its icon.
    SetWindowPos(help, HWND_TOP, 400, 380, 560, 360, SWP_SHOWWINDOW);
    WaitDrawn(help);
    ScreenPixels shot;
    ASSERT_TRUE(SaveScreenshot("looks-help.png", &shot));
    EXPECT_GT(IconPixelsInCaption(shot, help), 20) << "the help's caption has not the program's icon";
    EXPECT_GT(IconPixelsInCaption(shot, terminal), 20) << "the terminal's caption has not the program's icon";

    // Alt+F4 meant for the help closes the help, not the console.
    Send(Chord({VK_MENU}, VK_F4), 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(help); }, 5000));
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

// White pixels of the view's client area where a full repaint shows the view's ground, as its
// empty bottom right corner shows it: what was left of the terminal. The meters and lamps that
// move between the two pictures never turn the ground's colour.
// `besides`, a window over it, is left out.
int LeftOverWhite(const ScreenPixels &before, const ScreenPixels &after, const RECT &r, const RECT &besides = {}) {
    const uint32_t ground = after.At(r.right - 10, r.bottom - 10);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            POINT at{x, y};
            n += !PtInRect(&besides, at) && before.At(x, y) == 0xFFFFFF && after.At(x, y) == ground;
        }
    return n;
}

TEST(Looks, AViewSwitchedToFromTheMaximisedTerminalIsPaintedWhole) {
    ScratchDir dir("looks-switch");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\nCompileInitialView=" + dir.path +
                 "mixer.qvw\r\n");
    Process p(exe, "", dir.path);
    BoxAnswerer answer(IDOK, p.pid());
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view, 60000));
    HWND client = Process::FindChild(frame, "MDIClient");
    HWND terminal = Process::FindChild(client, "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    PostMessageA(frame, WM_COMMAND, CM_SHOW_TERMINAL, 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView(frame) == terminal; }, 5000));
    PostMessageA(frame, WM_COMMAND, 24361, 0);  // Window, Cascade: the view comes out of its maximised state
    WaitUntil([&] { return !IsZoomed(terminal) && !IsZoomed(view); }, 5000);
    WaitDrawn(frame);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The terminal's maximise button, then Ctrl+F6 to the view.
        PostMessageA(terminal, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsZoomed(terminal) != FALSE; }, 5000));
        WaitDrawn(frame);
        SetForegroundWindow(frame);
        ASSERT_TRUE(WaitForKeys(frame));
        Send(Chord({VK_CONTROL}, VK_F6), 0);
        WaitUntil([&] { return ActiveView(frame) == view; }, 5000);
        ASSERT_EQ(ActiveView(frame), view);
        WaitDrawn(frame);
        ScreenPixels shown, repainted;
        ASSERT_TRUE(SaveScreenshot("looks-switch.png", &shown));
        RECT r;
        GetClientRect(view, &r);
        MapWindowPoints(view, nullptr, reinterpret_cast<POINT *>(&r), 2);
        RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        WaitDrawn(view);
        ASSERT_TRUE(SaveScreenshot("looks-switch-repainted.png", &repainted));
        EXPECT_EQ(LeftOverWhite(shown, repainted, r), 0);
        // Back to the terminal for the next round.
        PostMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(terminal), 0);
        ASSERT_TRUE(WaitUntil([&] { return ActiveView(frame) == terminal; }, 5000));
        PostMessageA(terminal, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsZoomed(terminal); }, 5000));
    }
    EXPECT_EQ(CloseAnsweringNo(p, frame, &answer), 0u);
}

void Mouse(HWND w, UINT message, WPARAM keys, int x, int y) {
    PostMessageA(w, message, keys, MAKELPARAM(x, y));
    Sleep(150);  // a hand's pace: the view's drags are timed as a person makes them
}

// Exit chosen from the File menu while the terminal lies maximised over a changed view: the
// question brings the view to the front, and while it is up the main window shows what a
// repaint shows, outside the box.
TEST(Looks, TheMainWindowStaysPaintedWhileTheSaveQuestionIsUp) {
    ScratchDir dir("looks-save");
    std::string exe = dir.CopyProgram("orvel.exe", "orvel.exe");
    ASSERT_TRUE(dir.WriteSamples());
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=0 0 1000 760\r\n");
    Process p(exe, dir.path + "mixer.qvw", dir.path);
    HWND frame = nullptr, view = nullptr;
    ASSERT_TRUE(WaitUntilReady(p, &frame, &view));
    PostMessageA(frame, WM_COMMAND, CM_EDIT_MODE, 0);  // taken before the mouse, in the one queue
    // The Input block, (24, 40) 72 x 48, dragged to the right.
    Mouse(view, WM_MOUSEMOVE, 0, 50, 70);
    Mouse(view, WM_LBUTTONDOWN, MK_LBUTTON, 50, 70);
    for (int x = 60; x <= 110; x += 10)
        Mouse(view, WM_MOUSEMOVE, MK_LBUTTON, x, 70);
    Mouse(view, WM_LBUTTONUP, 0, 110, 70);
    ASSERT_TRUE(WaitForStatus(frame, kModifiedPane, "Modified", 5000)) << StatusPaneText(frame, kModifiedPane);
    HWND terminal = Process::FindChild(Process::FindChild(frame, "MDIClient"), "QvTerminalWindow");
    ASSERT_NE(terminal, nullptr);
    PostMessageA(frame, WM_COMMAND, CM_SHOW_TERMINAL, 0);
    ASSERT_TRUE(WaitUntil([&] { return ActiveView(frame) == terminal; }, 5000));
    PostMessageA(terminal, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(terminal) != FALSE; }, 5000));

    SetForegroundWindow(frame);
    ASSERT_TRUE(WaitForKeys(frame));
    Send(Chord({VK_MENU}, 'F'), 0);
    ASSERT_TRUE(WaitForMenuLoop(frame)) << "no File menu";
    Send({Key('X', false), Key('X', true)}, 0);
    HWND box = WaitForTopWindow(p.pid(), "#32770", "Save View", 10000);
    ASSERT_NE(box, nullptr);
    WaitDrawn(box);
    WaitDrawn(frame);
    ScreenPixels shown, repainted;
    ASSERT_TRUE(SaveScreenshot("looks-save-question.png", &shown));
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WaitDrawn(frame);
    ASSERT_TRUE(SaveScreenshot("looks-save-question-repainted.png", &repainted));
    RECT r, b;
    GetClientRect(view, &r);
    MapWindowPoints(view, nullptr, reinterpret_cast<POINT *>(&r), 2);
    GetWindowRect(box, &b);
    EXPECT_EQ(LeftOverWhite(shown, repainted, r, b), 0);

    BoxAnswerer no(IDNO, p.pid());
    EXPECT_EQ(p.Wait(20000), 0u);
}



// The room between a button's caption (its black pixels inside the 3-D edge) and the nearer of
// its left and right edges; the button's width when it shows no caption.
int CaptionRoom(const ScreenPixels &shot, HWND button) {
    RECT r;
    GetWindowRect(button, &r);
    int first = r.right, last = r.left;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x)
            if (shot.At(x, y) == 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return first > last ? r.right - r.left : std::min(first - r.left, r.right - 1 - last);
}

// The cinema edition's question on leaving: every button's caption keeps off its edges.
TEST(Looks, TheCinemaCloseQuestionsButtonsHoldTheirCaptions) {
    ScratchDir dir("looks-cinema");
    std::string exe = dir.CopyProgram("orvel.exe", "rt450.exe");
    dir.WriteIni("MaximizeFrame=False\r\nFramePosition=20 10 900 700\r\n");
    ASSERT_TRUE(dir.WriteSystemConfiguration("RT450"));
    Process p(exe, "", dir.path);
    HWND frame = p.WaitForWindow("QvFrameWindow", 20000);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForStatus(frame, kProgressPane, "Connected", 60000)) << StatusPaneText(frame, kProgressPane);
    // Connected, the settings are not in the processor's store: leaving asks.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND box = WaitForTopWindow(p.pid(), "#32770", "Save Settings Before Closing?", 10000);
    ASSERT_NE(box, nullptr);
    WaitDrawn(box);
    ScreenPixels shot;
    ASSERT_TRUE(SaveScreenshot("looks-cinema-close.png", &shot));
    for (int id : {110, 111, IDNO, IDCANCEL}) {
        HWND button = GetDlgItem(box, id);
        ASSERT_NE(button, nullptr) << id;
        // As much room as the dialog's other captions keep, never a caption against the edges.
        EXPECT_GE(CaptionRoom(shot, button), 12) << WindowText(button) << " crowds its edges";
    }
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CloseAnsweringNo(p, frame), 0u);
}

}  // namespace
