// Our window layer under Wine: message tables, dialogs on templates, the MDI frame and its
// children, menus and accelerators, the scroller, and the pump.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "qv/appctx_win.h"
#include "tests/support/boxwatch_win.h"
#include "tests/support/livemenu_win.h"
#include "tests/ui/ui_test_ids.h"
#include "ui/app_win.h"
#include "ui/center.h"
#include "ui/cursor_win.h"
#include "ui/dialog_win.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/gfx/gdiselect_win.h"
#include "ui/mdi_win.h"
#include "ui/menu_win.h"
#include "ui/scroller_win.h"

namespace {

// Shared by the whole file, so a test that reads it clears it first; otherwise messages from an
// earlier test would be compared too.
std::vector<std::string> g_reported;
// An exception_ptr can only be looked into by rethrowing it. Only types derived from
// std::exception are caught here; anything else would leave this function.
void RecordException(std::exception_ptr e, const char *) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &x) {
        g_reported.push_back(x.what());
    }
}

// A window that writes down what happens to it. Command handlers, setup and cleanup append to one
// log, so a test can compare their order as a single list.
class Base : public ui::Window {
public:
    Base() {
        attr.style = WS_OVERLAPPEDWINDOW;
        attr.w = 300;
        attr.h = 200;
        OnCommand(10, [this] { log.push_back("base 10"); });
        OnCommand(11, [this] { log.push_back("base 11"); });
    }
    std::vector<std::string> log;
    // Handed back by CanClose, so a test can refuse a WM_CLOSE and later let the same window go.
    bool mayClose = true;
    bool CanClose() override { return mayClose; }
    // Ids in the order the window offers them; a repeated id would show up twice.
    std::vector<UINT> enabled;
    void EnableCommand(HMENU, UINT id) override { enabled.push_back(id); }

protected:
    const char *GetClassName() const override { return "QvUiTestWindow"; }
    void SetupWindow() override { log.push_back("setup"); }
    void CleanupWindow() override { log.push_back("cleanup"); }
};

// Base's constructor has already registered 10 and 11 when this one runs, so 10 is registered a
// second time and the later handler must win. 11 is left to Base, and 12 exists to throw.
class Derived : public Base {
public:
    Derived() {
        OnCommand(10, [this] { log.push_back("derived 10"); });
        OnCommand(12, [] { throw std::runtime_error("handler failed"); });
    }
};

// CenterWindow centres on the main window while that is a plain window on the screen, and on
// the screen otherwise: no main window, a stale one, one minimised or maximised, or the window
// being centred itself.
TEST(Window, CenterWindowChoosesTheMainWindowOrTheScreen) {
    enum Main { None, Stale, Normal, Minimised, Maximised, Itself };
    const struct {
        const char *what;
        Main main;
        bool onMain;
    } cases[] = {
        {"no main window", None, false},      {"a destroyed main window", Stale, false},
        {"a main window", Normal, true},      {"a minimised main window", Minimised, false},
        {"a maximised main window", Maximised, false}, {"the main window itself", Itself, false},
    };
    // The main window handle outlives a test, so the one found here is put back at the end of each
    // case.
    const HWND before = GetMainWindowHandle();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // 600 by 400 at (60, 40). A 200 by 100 box centred on it lands at x = 60 + (600 - 200) / 2 =
    // 260 and y = 40 + (400 - 100) / 2 = 190, if the screen has room for it there.
    const QvRect frameRect{60, 40, 660, 440};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frameRect.left,
                                     frameRect.top, frameRect.right - frameRect.left,
                                     frameRect.bottom - frameRect.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(frame, nullptr);
        HWND box = CreateWindowExA(0, "STATIC", "box", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_NE(box, nullptr);
        if (c.main == Minimised)
            ShowWindow(frame, SW_MINIMIZE);
        if (c.main == Maximised)
            ShowWindow(frame, SW_MAXIMIZE);
        // Without these two checks, a minimise or maximise that did not take effect would leave a
        // plain window and the case would test something else.
        ASSERT_EQ(IsIconic(frame) != FALSE, c.main == Minimised);
        ASSERT_EQ(IsZoomed(frame) != FALSE, c.main == Maximised);
        HWND centred = c.main == Itself ? frame : box;
        RECT own;
        GetWindowRect(centred, &own);
        const int w = own.right - own.left, h = own.bottom - own.top;
        // The handle is not null but no longer names a window, so a mere null test in CenterWindow
        // would not catch it.
        if (c.main == Stale) {
            HWND gone = CreateWindowExA(0, "STATIC", "gone", WS_OVERLAPPEDWINDOW, 300, 300, 200, 200, nullptr,
                                        nullptr, nullptr, nullptr);
            DestroyWindow(gone);
            SetMainWindowHandle(gone);
        } else {
            SetMainWindowHandle(c.main == None ? nullptr : frame);
        }
        ui::CenterWindow(centred);
        RECT after;
        GetWindowRect(centred, &after);
        // The expected place comes from CenteredPosition, whose arithmetic has its own test. What
        // is checked here is the choice of reference rectangle.
        const QvPoint want = CenteredPosition(c.onMain ? frameRect : QvRect{0, 0, sw, sh}, w, h, sw, sh);
        EXPECT_EQ((QvPoint{after.left, after.top}), want);
        EXPECT_EQ(after.right - after.left, w);  // the size is kept
        // Put back before the frame is destroyed, so the setting does not go on holding a dead
        // handle.
        SetMainWindowHandle(before);
        DestroyWindow(box);
        DestroyWindow(frame);
    }
}

TEST(Window, TableOrderSetupCleanupAndClose) {
    Derived w;
    ASSERT_TRUE(w.Create());
    EXPECT_EQ(ui::Window::FromHandle(w.Handle()), &w);
    // SendMessage returns only after the handler has run, so the log can be read straight away
    // without pumping messages.
    SendMessageA(w.Handle(), WM_COMMAND, 10, 0);
    SendMessageA(w.Handle(), WM_COMMAND, 11, 0);
    // "base 10" must be missing: the derived handler replaces the base one instead of running as
    // well as it.
    EXPECT_EQ(w.log, (std::vector<std::string>{"setup", "derived 10", "base 11"}));

    w.mayClose = false;
    SendMessageA(w.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(w.Handle()));
    w.mayClose = true;
    // Kept aside because the window object forgets its handle on closing, and the old value is
    // still needed to ask whether the window and its mapping are gone.
    HWND h = w.Handle();
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(w.Handle(), nullptr);
    EXPECT_EQ(w.log.back(), "cleanup");
    EXPECT_EQ(ui::Window::FromHandle(h), nullptr);
}

// The throw happens inside a message sent through Windows, so the window procedure has to catch it
// and pass it to the reporter. The window must survive.
TEST(Window, ExceptionInHandlerStaysInTheWindowProcedure) {
    g_reported.clear();
    ui::SetExceptionReporter(RecordException);
    Derived w;
    ASSERT_TRUE(w.Create());
    SendMessageA(w.Handle(), WM_COMMAND, 12, 0);
    EXPECT_EQ(g_reported, (std::vector<std::string>{"handler failed"}));
    EXPECT_TRUE(IsWindow(w.Handle()));
    // Takes the recorder out again; the next test expects a box on the screen, not an entry in
    // g_reported.
    ui::SetExceptionReporter(nullptr);
}

// The box that reports a failure names what was being done: the window procedure for a
// handler's, the operation a caller names for its own.
TEST(Window, TheExceptionBoxNamesWhereItFailed) {
    Derived w;
    ASSERT_TRUE(w.Create());
    const struct {
        std::function<void()> fail;
        const char *text;
    } cases[] = {
        {[&] { SendMessageA(w.Handle(), WM_COMMAND, 12, 0); }, "window procedure: handler failed"},
        {[] { ui::ReportException(std::make_exception_ptr(std::runtime_error("no memory")), "Opening a view"); },
         "Opening a view: no memory"},
        {[] { ui::ReportException(std::make_exception_ptr(std::runtime_error("no memory")), "Loading Views"); },
         "Loading Views: no memory"},
    };
    for (const auto &c : cases) {
        std::vector<SeenBox> seen;
        {
            // In place before the failure is raised, since the box needs someone to answer it.
            // What it saw is copied out before it goes out of scope.
            BoxAnswerer person(IDOK);
            c.fail();
            seen = person.Seen();
        }
        // Stops the test here on any other count, because the next line reads seen[0].
        ASSERT_EQ(seen.size(), 1u) << c.text;
        EXPECT_EQ(seen[0].text, c.text);
    }
    EXPECT_TRUE(IsWindow(w.Handle()));
}

TEST(Window, MenuItemsAreOfferedForEnablingExceptSeparatorsAndPopups) {
    Base w;
    ASSERT_TRUE(w.Create());
    ui::WinMenu popup = ui::WinMenu::NewPopup();
    popup.AppendItem(100, "&One");
    popup.AppendSeparator();
    popup.AppendPopup(popup.CreatePopup(), "&Sub");
    popup.AppendItem(101, "&Two");
    // Sent by hand with the popup's handle, so the update runs without a menu being opened. Of the
    // four entries only 100 and 101 may reach EnableCommand.
    SendMessageA(w.Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.Handle()), 0);
    EXPECT_EQ(w.enabled, (std::vector<UINT>{100, 101}));

    // The order matters: 101 is greyed first and renamed afterwards, so the text read back shows
    // whether the new text cost it its state.
    popup.EnableItem(101, false);
    popup.CheckItem(100, true);
    popup.SetItemText(101, "&2 view.qvw");
    // Renaming keeps it greyed.
    EXPECT_EQ(ReadMenuText(popup.Handle(), true), "&One [100] checked\n-----\n&Sub >\n&2 view.qvw [101] grayed\n");
}

class TestDialog : public ui::Dialog {
public:
    explicit TestDialog(HWND parent) : ui::Dialog(parent, "UI_TEST_DIALOG") {
        // The text is copied before EndModal, while the edit control still exists; the test reads
        // it after the dialog has gone.
        OnCommand(IDOK, [this] {
            text = GetItemText(IDC_UI_TEST_EDIT);
            EndModal(IDOK);
        });
    }
    std::string text;

protected:
    // Runs once the template's controls exist. The modeless test reads this text back, and the
    // modal one overwrites it with "typed".
    void SetupWindow() override { SetItemText(IDC_UI_TEST_EDIT, "initial"); }
};

TEST(Dialog, ModelessControlsFromTheTemplate) {
    TestDialog d(nullptr);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.GetText(), "Test Dialog");
    EXPECT_EQ(d.GetItemText(IDC_UI_TEST_EDIT), "initial");
    EXPECT_EQ(d.GetItemText(IDC_UI_TEST_LABEL), "label");
    d.ShowItem(IDC_UI_TEST_LABEL, false);
    d.EnableItem(IDCANCEL, false);
    EXPECT_FALSE(d.IsItemVisible(IDC_UI_TEST_LABEL));
    EXPECT_FALSE(d.IsItemEnabled(IDCANCEL));
    // An id with no control in the template gives an empty string, not an error.
    EXPECT_EQ(d.GetItemText(999), "");
    ASSERT_EQ(ui::Dialog::ModelessDialogs().size(), 1u);
    HWND h = d.Handle();
    SendMessageA(h, WM_COMMAND, IDCANCEL, 0);  // the base closes a modeless dialog
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(ui::Dialog::ModelessDialogs().empty());
}

TEST(Dialog, ModalEndsWithItsCode) {
    TestDialog d(nullptr);
    // Typed text then OK, posted before the dialog's own loop starts.
    struct Ctx {
        TestDialog *d;
    } ctx{&d};
    // Execute does not return until the dialog ends, so the input has to come from inside its
    // loop. A timer without a window has its callback called as that loop dispatches messages.
    UINT_PTR t = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND dlg = FindWindowA(nullptr, "Test Dialog");
        // The dialog is not up yet: the timer is left running and tries again 50 ms later.
        if (!dlg)
            return;
        KillTimer(nullptr, id);
        SetDlgItemTextA(dlg, IDC_UI_TEST_EDIT, "typed");
        // Posted, not sent, so this callback has returned before the OK handler ends the dialog.
        PostMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(d.Execute(), IDOK);
    // Covers an Execute that returned before the callback found its dialog. If the timer is
    // already gone, the call merely fails.
    KillTimer(nullptr, t);
    EXPECT_EQ(d.text, "typed");
    EXPECT_EQ(ui::Dialog(nullptr, "NO_SUCH_TEMPLATE").Execute(), -1);
    (void)ctx;
}

// The flag lives in the object, so it can still be read after the window itself has been
// destroyed.
class Child : public ui::MdiChild {
public:
    using ui::MdiChild::MdiChild;
    bool closed = false;

protected:
    void CleanupWindow() override { closed = true; }
};

// The inner block makes the frame's destructor run before the last check, that no main frame is
// left. The child is declared after the frame and so is destroyed before it.
TEST(MdiFrame, ChildrenAndCountedDisabling) {
    {
        ui::MdiFrame frame;
        frame.attr.title = "Frame";
        frame.attr.w = 640;
        frame.attr.h = 480;
        ASSERT_TRUE(frame.Create());
        EXPECT_EQ(ui::GetMainFrame(), &frame);
        ASSERT_NE(frame.Client(), nullptr);
        frame.Show();

        Child child(&frame);
        child.attr.title = "Child";
        ASSERT_EQ(frame.CreateMdiChild(&child), &child);
        // An MDI child's parent is the client window inside the frame, not the frame itself.
        EXPECT_EQ(GetParent(child.Handle()), frame.Client());
        HWND active = reinterpret_cast<HWND>(SendMessageA(frame.Client(), WM_MDIGETACTIVE, 0, 0));
        EXPECT_EQ(active, child.Handle());

        // Each call returns whether the frame is enabled afterwards. The open requests go 1, 2, 1,
        // 0 over the four calls, and only the last one enables it again.
        EXPECT_FALSE(frame.EnableFrame(false));
        EXPECT_FALSE(frame.EnableFrame(false));
        EXPECT_FALSE(IsWindowEnabled(frame.Handle()));
        EXPECT_FALSE(frame.EnableFrame(true));  // one request still open
        EXPECT_FALSE(IsWindowEnabled(frame.Handle()));
        EXPECT_TRUE(frame.EnableFrame(true));
        EXPECT_TRUE(IsWindowEnabled(frame.Handle()));

        SendMessageA(child.Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(child.closed);
        EXPECT_EQ(child.Handle(), nullptr);
    }
    EXPECT_EQ(ui::GetMainFrame(), nullptr);
}

TEST(MessageLoop, AcceleratorsOfTheFocusedChain) {
    Base w;
    ASSERT_TRUE(w.Create());
    w.Show();
    HACCEL acc = LoadAcceleratorsA(GetModuleHandleA(nullptr), "UI_TEST_ACCEL");
    ASSERT_NE(acc, nullptr);
    w.SetAccelerators(acc);
    w.OnCommand(151, [&w] { w.log.push_back("accel 151"); });
    // Built by hand and never queued: PreTranslate is given the key press directly, and its result
    // says whether an accelerator took it.
    MSG m{};
    m.hwnd = w.Handle();
    m.message = WM_KEYDOWN;
    m.wParam = 'A';
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Accelerators take Ctrl from the thread's keyboard state, not from the message. The high bit,
    // 0x80, marks a key as down; the other keys keep the state just read.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    EXPECT_TRUE(ui::PreTranslate(m));
    // Released at once, so Ctrl does not stay down for the next key or for later tests.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(w.log.back(), "accel 151");
    m.wParam = 'B';
    EXPECT_FALSE(ui::PreTranslate(m));
}

TEST(MessageLoop, PumpDispatchesAndKeepsTheQuitRequest) {
    Base w;
    ASSERT_TRUE(w.Create());
    PostMessageA(w.Handle(), WM_COMMAND, 11, 0);
    // Windows hands out WM_QUIT only when no posted messages are left, so the command posted
    // before it is dispatched first. The pump then meets the quit and must leave it for
    // RunMessageLoop, which returns its code, 7.
    PostQuitMessage(7);
    ui::PumpPendingMessages();
    EXPECT_EQ(w.log.back(), "base 11");
    // The quit is still there for the main loop.
    EXPECT_EQ(ui::RunMessageLoop(), 7);
}

TEST(Scroller, PositionsStayInRange) {
    Base w;
    w.attr.style = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL;
    ASSERT_TRUE(w.Create());
    ui::Scroller s(&w, 12, 12, 10, 5);
    s.Attach();
    s.ScrollTo(3, 2);
    EXPECT_EQ(s.xPos, 3);
    EXPECT_EQ(s.yPos, 2);
    // Both ends are clamped to the range of 10 by 5: 50 becomes 10 and -4 becomes 0.
    s.ScrollTo(50, -4);
    EXPECT_EQ(s.xPos, 10);
    EXPECT_EQ(s.yPos, 0);
    // One line down takes y from 0 to 1. SB_TOP has the same value as SB_LEFT, so on the
    // horizontal bar it takes x from 10 back to 0.
    SendMessageA(w.Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(w.Handle(), WM_HSCROLL, SB_TOP, 0);
    EXPECT_EQ(s.yPos, 1);
    EXPECT_EQ(s.xPos, 0);
    EXPECT_EQ(GetScrollPos(w.Handle(), SB_VERT), 1);
    // With a vertical range of 0 the only place left is 0, so y drops from 1, and the later
    // request for 9 by 9 ends at 4 by 0.
    s.SetRange(4, 0);  // a smaller range pulls the position in
    s.ScrollTo(9, 9);
    EXPECT_EQ(s.xPos, 4);
    EXPECT_EQ(s.yPos, 0);
}

// Under Wine each setting of a bar draws it again: a bar is set only when what it shows
// changes, and while held the scroller's steps set each bar once, as they end.
TEST(Scroller, TheBarsAreSetOnlyWhenWhatTheyShowChanges) {
    Base w;
    w.attr.style = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL;
    ASSERT_TRUE(w.Create());
    ui::Scroller s(&w, 12, 12);
    s.Attach();
    // The counter is global and keeps growing, so only its difference across the step says what
    // that step cost.
    auto calls = [](const std::function<void()> &step) {
        const uint64_t before = gfx::windowCalls;
        step();
        return gfx::windowCalls - before;
    };
    EXPECT_GT(calls([&] { s.SetRange(10, 5); }), 0u);
    EXPECT_EQ(calls([&] { s.SetRange(10, 5); }), 0u) << "the same range again";
    EXPECT_EQ(calls([&] { s.ScrollTo(s.xPos, s.yPos); }), 0u) << "the same place again";
    // Three changes touch both bars, yet the limit is 2, one setting for each bar when the hold
    // ends.
    EXPECT_LE(calls([&] {
        s.HoldBars();
        s.SetRange(20, 8);
        s.SetPageSize();
        s.ScrollTo(3, 2);
        s.ReleaseBars();
    }), 2u) << "held: each bar once";
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(w.Handle(), SB_HORZ, &si));
    EXPECT_EQ(si.nPos, 3);
    // Windows lets the thumb go no further than nMax - nPage + 1, so nMax must be the range plus a
    // page less one. With a page of 10 and a range of 20, nMax is 29 and the last position is 20.
    EXPECT_EQ(si.nMax, static_cast<int>(20 + s.xPage - 1));
    ASSERT_TRUE(GetScrollInfo(w.Handle(), SB_VERT, &si));
    EXPECT_EQ(si.nPos, 2);
    EXPECT_EQ(si.nMax, static_cast<int>(8 + s.yPage - 1));
}

TEST(Cursor, ScopedCursorPutsBackThePrevious) {
    HCURSOR arrow = ui::SystemCursor(IDC_ARROW);
    // Sets a known cursor first, so that the one put back can be told apart from whatever was
    // showing before the test.
    SetCursor(arrow);
    {
        ui::ScopedCursor wait(ui::SystemCursor(IDC_WAIT));
        EXPECT_EQ(GetCursor(), ui::SystemCursor(IDC_WAIT));
        EXPECT_EQ(wait.Previous(), arrow);
    }
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(Gdi, ScopedSelectPutsBackWhatItReplaced) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    // The objects a new context starts with; the guards must bring back exactly these handles.
    const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH),
                  palette = GetCurrentObject(dc, OBJ_PAL);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE mine = CreatePalette(&lp);
    {
        // The three guards are undone in reverse order at the end of the block, each putting back
        // what it found when it was made.
        ui::ScopedSelect p(dc, red);
        ui::ScopedSelect b(dc, GetStockObject(GRAY_BRUSH));
        ui::ScopedSelect pal(dc, mine);  // a palette only SelectPalette takes
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(GRAY_BRUSH));
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), mine);
        {
            ui::ScopedSelect again(dc, GetStockObject(BLACK_PEN));  // nested: back to red, not the first pen
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette);
    {
        // The casts pick the overload for a plain object or for a palette. With a null object or a
        // null context, a guard must change nothing, either when made or when it ends.
        ui::ScopedSelect nothing(dc, static_cast<HGDIOBJ>(nullptr));
        ui::ScopedSelect noPalette(dc, static_cast<HPALETTE>(nullptr));
        ui::ScopedSelect noContext(nullptr, red);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), palette);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    // The context goes before the pen and palette, since GDI objects should not be deleted while
    // selected into one.
    DeleteDC(dc);
    DeleteObject(red);
    DeleteObject(mine);
}

}  // namespace

// Caption buttons are drawn with the Marlett symbol font; a prefix without it shows letters
// ("0 1 r") in their place.
TEST(Captions, TheButtonSymbolFontIsThere) {
    // CreateFontA succeeds even when the face is missing, because the font mapper substitutes
    // another. The handle proves nothing, so the face really selected is asked for below.
    HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Marlett");
    ASSERT_NE(font, nullptr);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    // The old font goes back before the context is released, so the new one is no longer selected
    // when it is deleted.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    EXPECT_STREQ(face, "Marlett");
}
