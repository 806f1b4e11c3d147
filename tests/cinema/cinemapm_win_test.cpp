// The cinema progress dialog and the failure box under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include "cinema/cinemapm_win.h"
#include "qv/appctx_win.h"
#include "resources/cinema_ids.h"
#include "tests/foundation/testframe_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/wait_win.h"

namespace {

// Drives real windows and reads back what the user would see: the dialog's lines, the cursor, the
// failure box and the state of the frame. The dialog handles window messages while a command is
// busy, so the tests post or send messages and then call a dialog method that gets them processed.
// The runner ties the parts together, opening the dialog for a command and closing it before a
// failure is reported.
std::string ItemText(HWND dlg, int id) {
    char buf[256] = {};
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

TEST(CinemaProgressDialog, ShowsWaitAndStepLinesWithoutButtonsOrSystemMenu) {
    CinemaPMDialog d(nullptr, "the settings are opened", "Open Settings");
    HWND h = d.Handle();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(IsWindowVisible(h));
    char caption[64] = {};
    GetWindowTextA(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Open Settings");
    EXPECT_EQ(ItemText(h, IDC_CINEMA_WAIT_LINE), "Please wait while the settings are opened.");
    EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_SYSMENU);
    EXPECT_EQ(GetDlgItem(h, IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(h, IDCANCEL), nullptr);
    d.SetStep("Unpack presets");
    EXPECT_EQ(ItemText(h, IDC_CINEMA_STEP_LINE), "Status: Unpack presets");

    // The arrow is set first, so the hourglass can only come from the message. Over the client
    // area the dialog sets the cursor itself and returns TRUE. Over the caption it returns FALSE
    // and leaves the cursor to default handling.
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    SetCursor(arrow);
    EXPECT_TRUE(SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    SetCursor(arrow);
    EXPECT_FALSE(SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)));
    // Escape reaches the busy wait as a request to stop.
    PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    // The posted command is still queued, so this call has to process messages to see it.
    // Reporting the request also clears it, which is why the second call returns false.
    EXPECT_TRUE(d.CancelRequested());
    EXPECT_FALSE(d.CancelRequested());
}

TEST(CinemaProgressDialog, AFailedCommandClosesItsDialogAndShowsOneBox) {
    TestFrame frame;
    ASSERT_TRUE(frame.Create());
    BoxAnswerer boxes(IDOK);
    WinCinemaCommandUi ui(frame.Handle());
    CinemaStepRunner runner(ui, "Connect To Processor", "connection with the cinema processor is established");
    HWND dialog = nullptr;
    bool frameDisabled = false;
    bool ok = runner.Run([&](CinemaStepRunner &r) {
        r.Step("Connect");
        // The window exists only while the command runs, so its handle is taken here and tested
        // with IsWindow afterwards.
        dialog = static_cast<HWND>(r.progress()->OwnerWindow());
        frameDisabled = !IsWindowEnabled(frame.Handle());
        // The box builds its sentence around this text, adding the command's name in front and the
        // full stop at the end.
        QV_THROW(CinemaFailureText("Port timeout"));
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(frameDisabled);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(frame.Handle()));
    ASSERT_TRUE(boxes.WaitFor(1, 5000));
    std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Connect To Processor Failed");
    EXPECT_EQ(seen[0].text, "Connect To Processor failed: Port timeout.");

    // Stopped by the user: no box.
    EXPECT_FALSE(runner.Run([](CinemaStepRunner &) { QV_THROW(Qverror(kCinemaStopped)); }));
    ASSERT_TRUE(PumpPosted());  // a box the run left queued would be up by now
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

}  // namespace

namespace {

TEST(CinemaProgressDialog, AFrameCloseDuringACommandWaitsForItsEnd) {
    TestFrame frame;
    ASSERT_TRUE(frame.Create());
    // The dialog has to know the main window to hold back a close meant for it.
    SetMainWindowHandle(frame.Handle());
    bool closedDuring = false;
    {
        CinemaPMDialog d(nullptr, "the settings are opened", "Open Settings");
        PostMessageA(frame.Handle(), WM_CLOSE, 0, 0);
        d.SetStep("Unpack presets");
        MSG m;
        // The close counts as having got through if the frame is gone or the message is still
        // queued. By this point it must have been taken off the queue and remembered, to be posted
        // again when the dialog's scope ends.
        closedDuring = !IsWindow(frame.Handle()) || PeekMessageA(&m, frame.Handle(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
    }
    MSG m;
    EXPECT_FALSE(closedDuring);
    EXPECT_TRUE(PeekMessageA(&m, frame.Handle(), WM_CLOSE, WM_CLOSE, PM_REMOVE));  // posted again at the end
    // The frame is about to be destroyed, so the registered handle is cleared first.
    SetMainWindowHandle(nullptr);
}

}  // namespace
