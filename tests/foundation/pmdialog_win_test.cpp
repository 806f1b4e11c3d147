// Progress dialogs under Wine: the cancel flag, the frame disabled while they live, the
// privilege to cancel, the wait boxes, and the poll timer inside their pump.
#include <gtest/gtest.h>

#include "foundation/fndsettings.h"
#include "foundation/pmdialog_win.h"
#include "foundation/polltimer.h"
#include "foundation/polltimer_testhooks.h"
#include "foundation/settings.h"
#include "qv/appctx_win.h"
#include "qv/facts.h"
#include "resources/dialog_ids.h"
#include "tests/foundation/testframe_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/wait_win.h"

namespace {

void Click(HWND dlg, int id) { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void SysClose(HWND dlg) { PostMessageA(dlg, WM_SYSCOMMAND, SC_CLOSE, 0); }

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override { UseTestPrivileges(0xFFFFFFFFu); }
    void TearDown() override { UseTestPrivileges(0xFFFFFFFFu); }
};

TEST_F(ProgressDialogTest, CancelIsReadAndClearedAndSystemCloseCountsAsCancel) {
    QvPMDialog d(nullptr, "CANCEL_DIALOG");
    ASSERT_TRUE(d.Create());
    EXPECT_FALSE(d.CancelPressed());
    Click(d.Handle(), IDCANCEL);
    Click(d.Handle(), IDCANCEL);
    EXPECT_TRUE(d.CancelPressed());
    EXPECT_FALSE(d.CancelPressed());

    SysClose(d.Handle());
    EXPECT_TRUE(d.CancelPressed());
    EXPECT_TRUE(IsWindow(d.Handle()));  // the window stays

    Click(d.Handle(), IDOK);
    EXPECT_TRUE(d.OkPressed());
    EXPECT_FALSE(d.OkPressed());
    EXPECT_TRUE(IsWindow(d.Handle()));
}

TEST_F(ProgressDialogTest, FrameEnabledOnlyAfterTheLastNestedDialog) {
    TestFrame frame;
    ASSERT_TRUE(frame.Create());
    HWND f = frame.Handle();
    auto outer = std::make_unique<QvPMDialog>(f, "CANCEL_DIALOG");
    ASSERT_TRUE(outer->Create());
    EXPECT_FALSE(IsWindowEnabled(f));
    auto inner = std::make_unique<QvcancelWindow>(nullptr, 0, "Inner", "nested");
    EXPECT_EQ(GetWindow(inner->Handle(), GW_OWNER), f);  // no parent: the frame
    EXPECT_EQ(frame.DisableCount(), 2);
    Click(inner->Handle(), IDCANCEL);
    EXPECT_TRUE(inner->WasCancelled());
    inner.reset();
    EXPECT_FALSE(IsWindowEnabled(f));
    outer->Destroy();
    EXPECT_TRUE(IsWindowEnabled(f));
    EXPECT_EQ(frame.DisableCount(), 0);
    outer.reset();
    EXPECT_EQ(frame.DisableCount(), 0);  // destroyed once, enabled once
}

// The main window need not be one of our frames: a plain window named the main one is
// disabled and enabled again the same way.
TEST_F(ProgressDialogTest, AnyMainWindowIsDisabledWhileDialogsLive) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvFrameWindow";
    RegisterClassA(&wc);
    HWND main = CreateWindowA("QvFrameWindow", "Halcyra", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 400, 300,
                              nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(main, nullptr);
    SetMainWindowHandle(main);
    {
        QvPMDialog outer(nullptr, "CANCEL_DIALOG");
        ASSERT_TRUE(outer.Create());
        EXPECT_FALSE(IsWindowEnabled(main));
        {
            QvcancelWindow inner(nullptr, 2, "Inner", "nested");
            EXPECT_EQ(GetWindow(inner.Handle(), GW_OWNER), main);
            EXPECT_FALSE(IsWindowEnabled(main));
        }
        EXPECT_FALSE(IsWindowEnabled(main));  // the outer one still runs
        outer.Destroy();
        EXPECT_TRUE(IsWindowEnabled(main));
    }
    EXPECT_TRUE(IsWindowEnabled(main));  // destroyed once, enabled once
    SetMainWindowHandle(nullptr);
    DestroyWindow(main);
}

// A modal dialog disables the frame before a progress dialog opens over it: when the progress
// dialog ends the frame stays disabled until the modal dialog ends.
TEST_F(ProgressDialogTest, FrameDisabledByAModalDialogStaysDisabled) {
    TestFrame frame;
    ASSERT_TRUE(frame.Create());
    HWND f = frame.Handle();
    EnableWindow(f, FALSE);  // what a modal dialog does to its owner
    {
        QvPMDialog d(f, "WAIT_DIALOG");
        ASSERT_TRUE(d.Create());
        EXPECT_FALSE(IsWindowEnabled(f));
        d.Destroy();
        EXPECT_FALSE(IsWindowEnabled(f));
    }
    EXPECT_FALSE(IsWindowEnabled(f));
    EnableWindow(f, TRUE);  // the modal dialog ends

    QvPMDialog again(f, "WAIT_DIALOG");
    ASSERT_TRUE(again.Create());
    again.Destroy();
    EXPECT_TRUE(IsWindowEnabled(f));  // nothing left over from the first time
}

TEST_F(ProgressDialogTest, WithoutFrameNothingIsDisabled) {
    ASSERT_EQ(ui::GetMainFrame(), nullptr);
    QvPMDialog d(nullptr, "WAIT_DIALOG");
    ASSERT_TRUE(d.Create());
    d.Destroy();
    EXPECT_EQ(d.Handle(), nullptr);
}

TEST_F(ProgressDialogTest, CancelNeedsPrivilegeFour) {
    struct {
        uint32_t privileges;
        bool cancelEnabled, reported;
    } cases[] = {{PrivilegeCloseView, true, true}, {~uint32_t{PrivilegeCloseView}, false, false}};
    for (auto &c : cases) {
        UseTestPrivileges(c.privileges);
        QvPMPSDialog d(nullptr, "CANCEL_DIALOG");
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.IsItemEnabled(IDCANCEL), c.cancelEnabled) << c.privileges;
        SysClose(d.Handle());
        EXPECT_EQ(d.CancelPressed(), c.reported) << c.privileges;
    }
}

TEST_F(ProgressDialogTest, CancelWindowTemplateCaptionAndText) {
    struct {
        int mode;
        uint32_t privileges;
        bool hasCancel;
    } cases[] = {{0, 0, true},
                 {1, PrivilegeControlMode, true},
                 {1, ~uint32_t{PrivilegeControlMode}, false},
                 {2, 0xFFFFFFFFu, false}};
    for (auto &c : cases) {
        UseTestPrivileges(c.privileges);
        QvcancelWindow w(nullptr, c.mode, "Loading View File", "show.qvw");
        ASSERT_NE(w.Handle(), nullptr);
        EXPECT_TRUE(IsWindowVisible(w.Handle()));
        EXPECT_EQ(w.GetText(), "Loading View File");
        EXPECT_EQ(w.GetItemText(IDC_CANCEL_MESSAGE), "show.qvw");
        EXPECT_EQ(w.Item(IDCANCEL) != nullptr, c.hasCancel) << "mode " << c.mode << " privileges " << c.privileges;
    }
}

int32_t CountTick(void *arg) {
    ++*static_cast<int *>(arg);
    return 1;
}

struct PumpingAction {
    QvPMDialog *dialog;
    int runs = 0;
    int timerWaiting = 0;  // runs in which the next tick's message was waiting for the pump
};
int32_t PumpInside(void *arg) {
    auto *p = static_cast<PumpingAction *>(arg);
    ++p->runs;
    // A timer message waiting now is dispatched inside this tick; it must run nothing.
    p->timerWaiting += WaitUntil([] { return (HIWORD(GetQueueStatus(QS_TIMER)) & QS_TIMER) != 0; }, 2000, 5);
    p->dialog->PumpMessages();
    return 1;
}

TEST_F(ProgressDialogTest, TimerTicksInThePumpButANestedTickRunsNothing) {
    ResetPollTimerForTest();
    QvPMDialog d(nullptr, "WAIT_DIALOG");
    ASSERT_TRUE(d.Create());
    int ticks = 0;
    PumpingAction pumping{&d};
    AddTimerAction(CountTick, &ticks, 0, 0);
    AddTimerAction(PumpInside, &pumping, 0, 0);
    Write(kFastPollTime, 20);
    StartPollTimer();
    WaitUntil(
        [&] {
            if (pumping.runs >= 3)
                return true;
            d.CancelPressed();  // the dialog's loop, and with it the timer
            return false;
        },
        2000, 5);
    StopPollTimer();
    ResetPollTimerForTest();
    WriteIniString("FastPollTime", "");
    ASSERT_GE(pumping.runs, 3);
    EXPECT_EQ(pumping.timerWaiting, pumping.runs);
    EXPECT_EQ(ticks, pumping.runs);  // each tick ran each action once, nested ticks nothing
}

TEST_F(ProgressDialogTest, QuitTakenByThePumpIsPostedAgainWhenTheDialogEnds) {
    {
        QvPMDialog d(nullptr, "WAIT_DIALOG");
        ASSERT_TRUE(d.Create());
        PostQuitMessage(3);
        d.PumpMessages();
        d.PumpMessages();
        MSG m;
        EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        d.Destroy();
    }
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(ProgressDialogTest, WaitCursorForTheScope) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);
    {
        QvcursorWait wait;
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    }
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
