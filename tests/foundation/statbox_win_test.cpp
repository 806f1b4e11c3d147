// The compile status box under Wine: basic and full views, lines, and the wait for OK.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/settings.h"
#include "foundation/statbox_win.h"
#include "qv/facts.h"
#include "resources/dialog_ids.h"
#include "tests/foundation/testframe_win.h"
#include "tests/support/boxwatch_win.h"

namespace {

int Height(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r.bottom - r.top;
}

int ItemTop(HWND dlg, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    return r.top;
}

bool Visible(HWND dlg, int id) { return (GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0; }

TEST(StatusBox, BasicViewThenMoreThenLess) {
    WriteIniString("StatBoxIsMore", "");
    StatusBoxIF sb(nullptr, "Compiling show.qvw");
    HWND h = sb.GetWindowHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sb.box->GetText(), "Compiling show.qvw");
    EXPECT_FALSE(sb.box->IsMore());
    for (int id : {IDC_STATBOX_LINE0, IDC_STATBOX_LINE0 + 3, IDC_STATBOX_LINE_LAST, IDC_STATBOX_MORE, IDCANCEL,
                    IDC_HELP_BUTTON})
        EXPECT_TRUE(Visible(h, id)) << id;
    for (int id : {IDC_STATBOX_LINE0 + 4, IDC_STATBOX_LINE0 + 14, IDC_STATBOX_MORE_GROUP, IDC_STATBOX_LESS, IDOK})
        EXPECT_FALSE(Visible(h, id)) << id;

    RECT basic, more;
    GetWindowRect(GetDlgItem(h, IDC_STATBOX_BASIC_GROUP), &basic);
    int basicHeight = Height(h), line16 = ItemTop(h, IDC_STATBOX_LINE_LAST);
    SendMessageA(h, WM_COMMAND, IDC_STATBOX_MORE, 0);
    GetWindowRect(GetDlgItem(h, IDC_STATBOX_MORE_GROUP), &more);
    int dy = more.bottom - basic.bottom;
    EXPECT_GT(dy, 0);
    EXPECT_EQ(Height(h), basicHeight + dy);
    EXPECT_EQ(ItemTop(h, IDC_STATBOX_LINE_LAST), line16 + dy);
    EXPECT_TRUE(Visible(h, IDC_STATBOX_LINE0 + 10));
    EXPECT_TRUE(Visible(h, IDC_STATBOX_LESS));
    EXPECT_FALSE(Visible(h, IDC_STATBOX_MORE));

    SendMessageA(h, WM_COMMAND, IDC_STATBOX_LESS, 0);
    SendMessageA(h, WM_COMMAND, IDC_STATBOX_LESS, 0);  // the second Less changes nothing
    EXPECT_EQ(Height(h), basicHeight);
    EXPECT_EQ(ItemTop(h, IDC_STATBOX_LINE_LAST), line16);
    EXPECT_FALSE(Visible(h, IDC_STATBOX_LINE0 + 10));
}

TEST(StatusBox, ChoiceKeptForTheNextBox) {
    WriteIniString("StatBoxIsMore", "");
    {
        StatusBoxIF sb(nullptr, "first");
        SendMessageA(sb.GetWindowHandle(), WM_COMMAND, IDC_STATBOX_MORE, 0);
    }
    EXPECT_EQ(ReadIniText("StatBoxIsMore", ""), "True");
    {
        StatusBoxIF sb(nullptr, "second");
        EXPECT_TRUE(sb.box->IsMore());
        EXPECT_TRUE(Visible(sb.GetWindowHandle(), IDC_STATBOX_LINE0 + 10));
        EXPECT_FALSE(Visible(sb.GetWindowHandle(), IDC_STATBOX_MORE));
        SendMessageA(sb.GetWindowHandle(), WM_COMMAND, IDC_STATBOX_LESS, 0);
    }
    EXPECT_EQ(ReadIniText("StatBoxIsMore", ""), "False");
}

TEST(StatusBox, Lines) {
    StatusBoxIF sb(nullptr, "lines");
    EXPECT_EQ(sb.GetItemCount(), 16);
    std::string text;
    EXPECT_FALSE(sb.GetItemText(0, text));
    sb.SetItemText(0, "Step 1: Read values");
    sb.SetItemText(15, "Done");
    EXPECT_TRUE(sb.GetItemText(0, text));
    EXPECT_EQ(text, "Step 1: Read values");
    EXPECT_TRUE(sb.GetItemText(15, text));
    EXPECT_EQ(text, "Done");
    // 16 would be past the last line (none), 20 the basic group box: neither is a line.
    sb.SetItemText(16, "no");
    sb.SetItemText(20, "no");
    sb.SetItemText(-1, "no");
    char group[32] = "";
    GetDlgItemTextA(sb.GetWindowHandle(), IDC_STATBOX_BASIC_GROUP, group, sizeof group);
    EXPECT_STREQ(group, "");
    EXPECT_FALSE(sb.GetItemText(16, text));
}

int g_lineSets = 0;
WNDPROC g_lineProc = nullptr;

LRESULT CALLBACK CountSets(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETTEXT)
        ++g_lineSets;
    return CallWindowProcA(g_lineProc, w, msg, wp, lp);
}

// The compile writes its lines on every round of its wait: only a changed text reaches the line.
TEST(StatusBox, OnlyAChangedTextIsSet) {
    StatusBoxIF sb(nullptr, "rounds");
    HWND line = GetDlgItem(sb.GetWindowHandle(), IDC_STATBOX_LINE0);
    g_lineProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(line, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountSets)));
    g_lineSets = 0;
    for (int round = 0; round < 5; ++round)
        sb.SetItemText(0, "Compiling...");
    EXPECT_EQ(g_lineSets, 1);
    sb.SetItemText(0, "Compiling... 2");
    sb.SetItemText(0, "Compiling...");
    sb.SetItemText(0, "");
    sb.SetItemText(0, nullptr);
    EXPECT_EQ(g_lineSets, 4);
    std::string text;
    EXPECT_FALSE(sb.GetItemText(0, text));
    const std::string longer(300, 'x');
    sb.SetItemText(0, longer.c_str());
    sb.SetItemText(0, longer.c_str());
    EXPECT_EQ(g_lineSets, 5);
    SetWindowLongPtrA(line, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_lineProc));
}

TEST(StatusBox, CancelOnlyWithPrivilegeFourAndFrameDisabledMeanwhile) {
    TestFrame frame;
    ASSERT_TRUE(frame.Create());
    UseTestPrivileges(0);
    {
        StatusBoxIF sb(nullptr, "no cancel");
        EXPECT_FALSE(IsWindowEnabled(frame.Handle()));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sb.GetWindowHandle(), IDCANCEL)));
        PostMessageA(sb.GetWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(sb.CancelPressed());
    }
    EXPECT_TRUE(IsWindowEnabled(frame.Handle()));
    UseTestPrivileges(PrivilegeCloseView);
    StatusBoxIF sb(nullptr, "cancel");
    PostMessageA(sb.GetWindowHandle(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(sb.CancelPressed());
    UseTestPrivileges(0xFFFFFFFFu);
}

TEST(StatusBox, WaitForOkEndsOnlyWithOk) {
    StatusBoxIF sb(nullptr, "wait");
    HWND h = sb.GetWindowHandle();
    std::atomic<bool> okSent{false};
    std::thread user([&] {
        PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        Sleep(300);  // the close's time to end the wait, which it must not
        okSent = true;
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    sb.WaitForOk();
    EXPECT_TRUE(okSent);  // the close did not end the wait
    user.join();
    EXPECT_FALSE(Visible(h, IDCANCEL));
    EXPECT_TRUE(Visible(h, IDOK));
    EXPECT_EQ(SendMessageA(h, DM_GETDEFID, 0, 0) & 0xFFFF, IDOK);
    EXPECT_TRUE(IsWindow(h));
}

TEST(StatusBox, EnterDuringTheCompileDoesNotConfirmTheResults) {
    StatusBoxIF sb(nullptr, "enter");
    HWND h = sb.GetWindowHandle();
    // Enter while the compile runs: the dialog manager turns it into IDOK for the hidden OK.
    PostMessageA(h, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(h, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(sb.CancelPressed());
    std::atomic<bool> okSent{false};
    std::thread user([&] {
        Sleep(300);  // a press once the wait is under way, which gives no sign of it
        okSent = true;
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    sb.WaitForOk();
    EXPECT_TRUE(okSent);  // only the press made during the wait ends it
    user.join();
}

// Enter and Escape, typed on the focused OK once the results are shown, both end the wait; the
// close box still does not (the wait above).
TEST(StatusBox, EnterOrEscapeOnOkEndsTheWait) {
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        StatusBoxIF sb(nullptr, "keys");
        HWND h = sb.GetWindowHandle();
        HWND ok = GetDlgItem(h, IDOK);
        std::atomic<bool> keySent{false}, ended{false}, keyLost{false};
        std::thread user([&] {
            Sleep(300);  // keys once the wait is under way, which gives no sign of it
            keySent = true;
            PostMessageA(ok, WM_KEYDOWN, key, 0);
            PostMessageA(ok, WM_KEYUP, key, 0xC0000000);
            // Should the key be lost, OK ends the wait and the check below fails.
            if (!WaitUntil([&] { return ended.load(); })) {
                keyLost = true;
                PostMessageA(h, WM_COMMAND, IDOK, 0);
            }
        });
        sb.WaitForOk();
        ended = true;
        EXPECT_TRUE(keySent) << key;
        user.join();
        EXPECT_FALSE(keyLost) << key;
    }
}

// Escape while the compile runs is still a cancel, not a confirmation.
TEST(StatusBox, EscapeDuringTheCompileCancels) {
    UseTestPrivileges(0xFFFFFFFFu);
    StatusBoxIF sb(nullptr, "escape");
    HWND h = sb.GetWindowHandle();
    PostMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(sb.CancelPressed());
    EXPECT_FALSE(sb.box->OkPressed());
}

}  // namespace
