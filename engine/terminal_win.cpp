/*
 * Runs an MDI child window that shows kernel text from one or two server links and sends typed
 * characters back through the primary one. The poll timer calls ReadLinks, which passes text
 * through AppendText into text_; the scroll range, the window and the caret are then brought up to
 * date, and Paint only reads that buffer. Font, colours and measured cell sizes sit in the
 * file-level g_look, while g_terminal lets free functions find the window until Leave clears it.
 * The constructor loads settings, but links, font metrics, logging and the timer wait for
 * SetupWindow, when there is a window handle.
 */
#include "engine/terminal_win.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>

#include "engine/dpulink.h"
#include "engine/dpustub.h"
#include "engine/engsettings.h"
#include "engine/termpaint.h"
#include "foundation/filebrowser_win.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "foundation/settings_win.h"
#include "foundation/shellhooks.h"
#include "foundation/statusbar.h"
#include "qv/facts.h"
#include "qv/msgbox_win.h"
#include "qv/precond.h"
#include "ui/gfx/gdidc_win.h"
#include "ui/gfx/gdiselect_win.h"

namespace {

// Set by the constructor and cleared by Leave, so the free functions below test it before each
// use.
QvTerminalWindow *g_terminal = nullptr;
// Must be installed before the terminal is first activated or deactivated: EvMDIActivate requires
// it.
MenuBarSelector g_menuBars = nullptr;

// What belongs to the terminal rather than to its window (there is one at most).
struct TerminalLook {
    HFONT font = nullptr;
    LOGFONTA logFont{};
    char style[32] = "Normal";
    QvColor text = MakeQvColor(0, 0, 0);
    QvColor highlight = MakeQvColor(255, 0, 0);
    // These three are placeholders until TakeFontMetrics measures the real font. It keeps them at
    // 1 or more, since UpdateCaret divides by charWidth.
    int32_t lineHeight = 10;
    int32_t charWidth = 10;
    int32_t tabWidth = 10;
};
TerminalLook g_look;

// Drops the top byte, which a QvColor uses for a flag and a plain COLORREF leaves zero: 0x020000FF
// becomes 0x000000FF, red.
COLORREF ToRef(QvColor c) { return static_cast<COLORREF>(c & 0x00FFFFFF); }

QvColor FromRef(COLORREF c) {
    return MakeQvColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void ReportInsufficientPrivilege() {
    MessageBeep(static_cast<UINT>(-1));
    SetStatusNotice(kProgressPane, "Insufficient Privilege");
}

// The font dialog here leaves lpszStyle as it was given, so its hook reads the style box as OK
// is pressed: that is the style chosen, which the next dialog is given back.
char *g_chosenStyle = nullptr;

// Returning 0 for OK lets the dialog go on with its own handling, so reading the style does not
// swallow the button. The 32 is the size of the buffer CmTextFont points g_chosenStyle at; change
// both together.
UINT_PTR CALLBACK FontDialogHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && g_chosenStyle)
        GetDlgItemTextA(dialog, cmb2, g_chosenStyle, 32);
    return 0;
}

const char kLogFilter[] =
    "Log Files (*.log),*.log,Text Files (*.txt),*.txt,All Files (*.*),*.*";

}  // namespace

QvTerminalWindow *GetTerminalWindow() { return g_terminal; }
void SetTerminalMenuBarSelector(MenuBarSelector selector) { g_menuBars = selector; }
void TerminalStartup() {}

void LogActivity(const char *text) {
    if (g_terminal)
        g_terminal->PutOutString(text);
}
void TerminalCleanup() {}

int32_t TerminalPollTimerAction(void *) {
    if (!g_terminal)
        return 0;
    g_terminal->ReadLinks();
    return 1;
}

QvTerminalWindow::QvTerminalWindow(ui::MdiFrame *frame, TerminalCommandRules rules)
    : ui::MdiChild(frame), rules_(rules), fifo_(new CharFifo), scroller_(this, 8, 20) {
    QV_REQUIRE(rules_.enabled && rules_.mayRun, "the terminal window's command rules");
    attr.title = "Terminal";
    attr.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                 WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_HSCROLL | WS_VSCROLL;
    LoadSettings();
    caretWidth_ = 2 * GetSystemMetrics(SM_CXBORDER);
    g_terminal = this;
    scroller_.Attach();

    On(WM_PAINT, [this](ui::Message &) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc);
        EndPaint(hwnd_, &ps);
        return true;
    });
    On(WM_ERASEBKGND, [](ui::Message &m) {
        m.result = 1;  // the paint fills everything itself
        return true;
    });
    // Returning false passes the message on to the base as well. Sizing, focus and activation need
    // that, because the default MDI child procedure does its own work on them.
    On(WM_SIZE, [this](ui::Message &) {
        AdjustScroller();
        return false;
    });
    On(WM_CHAR, [this](ui::Message &m) {
        EvChar(static_cast<char>(m.wParam));
        return true;
    });
    On(WM_KEYDOWN, [this](ui::Message &m) { return EvKeyDown(m.wParam); });
    On(WM_SETFOCUS, [this](ui::Message &) {
        focus_ = true;
        UpdateCaret();
        return false;
    });
    On(WM_KILLFOCUS, [this](ui::Message &) {
        focus_ = false;
        DestroyCaret();
        return false;
    });
    On(WM_TIMER, [this](ui::Message &) {
        ReadLinks();
        return true;
    });
    On(WM_INITMENUPOPUP, [this](ui::Message &m) {
        // A window menu that is not its own (the frame's, passed on) is left as it is.
        bool systemMenu = HIWORD(m.lParam) != 0;
        HMENU menu = reinterpret_cast<HMENU>(m.wParam);
        // A maximized child's system menu can be reached through the frame, so the handle is
        // compared and not just the flag in lParam.
        if (!systemMenu || menu == GetSystemMenu(hwnd_, FALSE))
            EvInitMenuPopup(menu, systemMenu);
        return systemMenu;  // other popups: the base walks their items through EnableCommand
    });
    On(WM_MDIACTIVATE, [this](ui::Message &m) {
        // lParam names the window being activated, so the same message means "on" for one child
        // and "off" for the other.
        EvMDIActivate(reinterpret_cast<HWND>(m.lParam) == hwnd_);
        return false;
    });
    Command(CM_CLEAR_BUFFER, [this] { Clear(); });
    Command(CM_LOG_TO_FILE, [this] { CmLogToFile(); });
    Command(CM_LOG_TO_PRINTER, [] {});
    Command(CM_TIME_STAMP, [this] {
        text_.timeStamp = !text_.timeStamp;
        SaveSettings();
    });
    Command(CM_LINE_WRAP, [this] {
        // Only the wrap column for later text changes. Lines already in the buffer keep their
        // breaks, as painting starts a new line at a line break alone.
        autoWrap_ = !autoWrap_;
        SaveSettings();
        AdjustScroller();
        Invalidate(true);
    });
    Command(CM_TEXT_FONT, [this] { CmTextFont(); });
    // Focus, in this bar too with FOCUSENABLED: the configuration's focus does nothing.
    Command(CM_FOCUS, [] {});
}

// A command of the window's menu, refused as its item would be greyed: by its row, which also
// ignores it inside an operation or under a box, where its file dialog or its change would nest.
void QvTerminalWindow::Command(int id, std::function<void()> run) {
    // The handler outlives this call, so id and run are captured by value.
    OnCommand(id, [this, id, run] {
        if (rules_.mayRun(id))
            run();
    });
}

QvTerminalWindow::~QvTerminalWindow() {
    Leave();
    // g_look outlives the window. Without the reset to null, the next terminal's MakeFont would
    // delete the same font a second time.
    if (g_look.font)
        DeleteObject(g_look.font);
    g_look.font = nullptr;
}

void QvTerminalWindow::GetWindowClass(WNDCLASSEXA &wc) {
    ui::MdiChild::GetWindowClass(wc);
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    // The base's icon stays when the program has no "terminal" icon resource.
    if (HICON icon = LoadIconA(GetModuleHandleA(nullptr), "terminal"))
        wc.hIcon = icon;
}

void QvTerminalWindow::LoadSettings() {
    ReadWindowPosition(kTerminalPosition, attr);
    text_.timeStamp = Read(kTimeStamp);
    autoWrap_ = Read(kAutoWrap);
    g_look.text = Read(kTerminalFontColor);
    LOGFONTA &lf = g_look.logFont;
    lf = LOGFONTA{};
    Read(kTerminalFont, lf.lfFaceName, 32);
    Read(kTerminalFontStyle, g_look.style, sizeof g_look.style);
    // Settings hold a positive height; a negative lfHeight asks Windows for character height
    // without internal leading. A stored 12 gives -12, and CmTextFont strips the sign again when
    // it saves.
    lf.lfHeight = -Read(kTerminalFontHeight);
    lf.lfWeight = Read(kTerminalFontWeight);
    lf.lfItalic = Read(kTerminalFontItalic) ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    text_.log.SetName(Read(kLogFileName));
    MakeFont();
}

// The old font must not be selected into a DC here. The drawing code selects it only for the
// length of a block, so that holds between messages.
void QvTerminalWindow::MakeFont() {
    if (g_look.font)
        DeleteObject(g_look.font);
    g_look.font = CreateFontIndirectA(&g_look.logFont);
}

void QvTerminalWindow::SaveSettings() {
    // A minimized window's rectangle is that of its icon, so the last normal position is left in
    // the settings.
    if (hwnd_ && !IsIconic(hwnd_)) {
        RECT r;
        GetWindowRect(hwnd_, &r);
        // Window rectangles are in screen coordinates, while a child is placed relative to its
        // parent. The RECT is converted as two points, its top left and bottom right corners.
        MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT *>(&r), 2);
        WriteWindowPosition(kTerminalPosition, r);
    }
    Write(kTimeStamp, text_.timeStamp);
    Write(kAutoWrap, autoWrap_);
}

void QvTerminalWindow::SetupWindow() {
    ui::MdiChild::SetupWindow();
    GetDpuLinks(&primary_, &secondary_);
    TakeFontMetrics();
    InitLogging();
    // A negative setting is raised to 0 first, since the cast would turn it into a huge period.
    uint32_t period = static_cast<uint32_t>(std::max(0, Read(kTerminalPollTime)));
    pollAction_ = AddTimerAction(TerminalPollTimerAction, nullptr, 0, period);
}

// Without its window the terminal no longer exists for the rest of the program: no poll, no log,
// not the terminal. The window's end and the destructor both come here; the second finds it done.
void QvTerminalWindow::Leave() {
    RemoveTimerAction(pollAction_);
    pollAction_ = nullptr;
    text_.log.Close();
    if (g_terminal == this)
        g_terminal = nullptr;
}

void QvTerminalWindow::CleanupWindow() {
    // The timer action and g_terminal go first, so no poll can reach the window while the base
    // takes it down.
    Leave();
    ui::MdiChild::CleanupWindow();
}

void QvTerminalWindow::InitLogging() {
    // Opened for appending, so a log left on in the settings continues its file from run to run.
    if (Read(kFileLogging) && !text_.log.name().empty())
        text_.log.Open(text_.log.name(), false);
}

void QvTerminalWindow::TakeFontMetrics() {
    HDC dc = GetDC(hwnd_);
    TEXTMETRICA tm{};
    {
        // The inner block ends the selection before the DC is released.
        ui::ScopedSelect font(dc, g_look.font);
        GetTextMetricsA(dc, &tm);
    }
    ReleaseDC(hwnd_, dc);
    // If the metrics call fails, tm stays zero and the sizes become 1. A tab stop is four average
    // characters: 8 pixels wide gives stops every 32.
    g_look.lineHeight = std::max<int32_t>(1, tm.tmHeight + tm.tmExternalLeading);
    g_look.charWidth = std::max<int32_t>(1, tm.tmAveCharWidth);
    g_look.tabWidth = 4 * g_look.charWidth;
    scroller_.SetUnits(g_look.charWidth, g_look.lineHeight);
    AdjustScroller();
}

// Recomputes the wrap column and the scroll range from the client size, the font and the line
// count, so it is called after a change to any of them. Before the window exists it does nothing.
void QvTerminalWindow::AdjustScroller() {
    if (!hwnd_)
        return;
    RECT r;
    GetClientRect(hwnd_, &r);
    scroller_.SetPageSize();
    text_.wrapColumn = TerminalWrapColumn(autoWrap_, r.right, g_look.charWidth);
    // The text after the last line break counts as a line too, so an empty buffer has one.
    long lines = text_.buffer.LineCount() + 1;
    // The range is what lies beyond one page: 100 columns with 80 visible leave 20 to scroll, and
    // 501 lines with 25 visible leave 476.
    scroller_.SetRange(static_cast<long>(text_.wrapColumn) - scroller_.xPage, lines - scroller_.yPage);
}

void QvTerminalWindow::ReadLinks() {
    DpuLink *links[2] = {primary_, secondary_};
    for (DpuLink *link : links) {
        // The secondary link is read only when there is a primary one.
        if (!link)
            break;
        reading_ = link;
        // The prefix is set before the read because text_ writes it as the line's first character
        // arrives. With a single link it stays empty.
        text_.linkPrefix = primary_ && secondary_ ? "(" + link->Name() + ")" : "";
        DWORD start = GetTickCount();
        // Each link gets at most about half a second a call, so a kernel that prints without pause
        // cannot hold the user interface or starve the other link. The unsigned difference
        // survives the tick counter's wrap.
        while (GetTickCount() - start < 500) {
            char buffer[256];
            uint32_t n = sizeof buffer;
            // A nonzero result is an error; like an empty read, it ends this link's turn and
            // leaves the other link to be read.
            if (DpuStub_tio_read(link, buffer, &n) || n == 0)
                break;
            AppendText(buffer);
            // Up to 255 characters fit beside the terminating zero. A shorter read means nothing
            // more is waiting, which saves another call to the server.
            if (n < sizeof buffer - 1)
                break;
        }
    }
    reading_ = nullptr;
    text_.linkPrefix.clear();
    // The log is closed after each round, so its characters reach the disk and the file is not
    // held between polls.
    text_.log.Close();
}

void QvTerminalWindow::AppendText(const char *text) {
    if (!text)
        return;
    text_.AppendText(text);
    // The range must cover the new lines before UpdateCaret scrolls to them.
    AdjustScroller();
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateCaret();
}

int32_t QvTerminalWindow::PutOutString(const char *text) { return DpuStub_tio_putoutstr(primary_, text); }

void QvTerminalWindow::Clear() { text_.Clear(); }

void QvTerminalWindow::Beep() { MessageBeep(static_cast<UINT>(-1)); }

void QvTerminalWindow::Cleared() {
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
    AdjustScroller();
}

void QvTerminalWindow::Paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    QvGdiDC dc(hdc);
    TerminalPaintArgs a;
    a.font = QvFont::Make(g_look.logFont.lfFaceName, g_look.logFont.lfHeight, g_look.logFont.lfWeight);
    a.font.italic = g_look.logFont.lfItalic != 0;
    a.font.native = g_look.font;
    a.text = g_look.text;
    a.highlight = g_look.highlight;
    a.background = FromRef(GetSysColor(COLOR_WINDOW));
    a.lineHeight = g_look.lineHeight;
    a.tabWidth = g_look.tabWidth;
    // Scroll positions count characters and lines, and painting wants pixels: position 10 with
    // 16-pixel lines gives 160.
    a.scrollX = static_cast<int32_t>(scroller_.xPos * scroller_.xUnit);
    a.scrollY = static_cast<int32_t>(scroller_.yPos * scroller_.yUnit);
    a.client = {0, 0, r.right, r.bottom};
    PaintTerminalText(dc, text_.buffer, a);
    UpdateCaret();
}

void QvTerminalWindow::UpdateCaret() {
    // A thread's message queue has one caret, which belongs to the window with the focus, so
    // without the focus this must leave it alone. New text then does not scroll the window either.
    if (!hwnd_ || !focus_ || GetFocus() != hwnd_)
        return;
    int line = 0;
    std::string lineText;
    TerminalCaretLine(text_.buffer, text_.insertion, &line, &lineText);
    HDC dc = GetDC(hwnd_);
    int32_t x;
    {
        ui::ScopedSelect font(dc, g_look.font);
        auto measure = [dc](const std::string &s) {
            SIZE sz{};
            GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &sz);
            return static_cast<int32_t>(sz.cx);
        };
        x = TerminalTabbedExtent(lineText, g_look.tabWidth, g_look.charWidth, measure);
    }
    ReleaseDC(hwnd_, dc);
    int32_t y = line * g_look.lineHeight;
    if (text_.newText) {
        long col = x / g_look.charWidth;
        scroller_.ScrollTo(std::max(0L, col - scroller_.xPage + 1), std::max(0L, line - scroller_.yPage + 1));
        text_.newText = false;
    }
    // The caret covers the lower two thirds of the line: with 16-pixel lines it is 10 high and
    // starts 6 below the line's top.
    int h = g_look.lineHeight * 2 / 3;
    // A caret's size is fixed when it is created, so it is made anew in case the font changed.
    DestroyCaret();
    CreateCaret(hwnd_, nullptr, caretWidth_, h);
    SetCaretPos(x - static_cast<int>(scroller_.xPos * scroller_.xUnit),
                y + g_look.lineHeight - h - static_cast<int>(scroller_.yPos * scroller_.yUnit));
    ShowCaret(hwnd_);
}

void QvTerminalWindow::EvChar(char c) {
    if (!CurrentUserHasPrivilege(PrivilegeTerminal)) {
        ReportInsufficientPrivilege();
        return;
    }
    // The character is sent but not added to the buffer, so it appears only if the kernel's output
    // brings it back. A failed send is reported in the window's own text.
    if (DpuStub_tio_putchar(primary_, static_cast<uint8_t>(c)) != 0)
        AppendText(("\nTerminal link dead - " + (primary_ ? primary_->Name() : std::string("no link"))).c_str());
}

// Works out a target in characters and lines and scrolls there. Ctrl turns a page step into 10000
// lines and makes Home and End move vertically as well. Other keys return false and go on to the
// base.
bool QvTerminalWindow::EvKeyDown(WPARAM key) {
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    long x = scroller_.xPos, y = scroller_.yPos;
    switch (key) {
    case VK_PRIOR: y = ctrl ? y - 10000 : y - scroller_.yPage; break;
    case VK_NEXT: y = ctrl ? y + 10000 : y + scroller_.yPage; break;
    case VK_END: x += 10000; if (ctrl) y += 10000; break;
    case VK_HOME: x -= 10000; if (ctrl) y -= 10000; break;
    case VK_UP: --y; break;
    case VK_DOWN: ++y; break;
    case VK_LEFT: --x; break;
    case VK_RIGHT: ++x; break;
    default: return false;
    }
    scroller_.ScrollTo(x, y);
    return true;
}

void QvTerminalWindow::EnableCommand(HMENU menu, UINT id) {
    TerminalItemState s =
        TerminalCommandState(static_cast<int>(id), text_.log.logging(), text_.timeStamp, autoWrap_);
    // Items that are not the terminal's are judged by the main frame; without a frame they stay as
    // they are.
    if (!s.ours) {
        if (ui::MdiFrame *frame = ui::GetMainFrame())
            frame->EnableCommand(menu, id);
        return;
    }
    EnableMenuItem(menu, id, MF_BYCOMMAND | (rules_.enabled(static_cast<int>(id)) ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, id, MF_BYCOMMAND | (s.checked ? MF_CHECKED : MF_UNCHECKED));
}

void QvTerminalWindow::EvInitMenuPopup(HMENU menu, bool systemMenu) {
    // Close is greyed to match CanClose, which refuses in any case.
    if (systemMenu)
        EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void QvTerminalWindow::EvMDIActivate(bool active) {
    QV_REQUIRE(g_menuBars != nullptr, "the frame's menu bars (SetTerminalMenuBarSelector)");
    if (!active) {
        // When another child takes over, the bar is left for that child to choose. None is
        // selected only when no child is active.
        if (!SendMessageA(GetParent(hwnd_), WM_MDIGETACTIVE, 0, 0))
            g_menuBars(MenuBar::None);
        return;
    }
    g_menuBars(MenuBar::Terminal);
    for (int pane : {kLinksPane, kModifiedPane, kUpdatingPane})
        SetStatusPaneOwner(pane, this);
    // Two links named A and B are shown as "A B"; a lone one gets no space.
    std::string links;
    if (primary_)
        links = primary_->Name();
    if (secondary_)
        links += (links.empty() ? "" : " ") + secondary_->Name();
    SetStatusText(kLinksPane, links.c_str());
    SetStatusText(kModifiedPane, "");
    SetStatusText(kUpdatingPane, nullptr);
}

// A refused close is still the moment when the window's position and switches are saved.
bool QvTerminalWindow::CanClose() {
    SaveSettings();
    return false;
}

void QvTerminalWindow::CmLogToFile() {
    if (text_.log.logging()) {
        // Written before the log stops, so the message is also the log's last entry.
        AppendText("\nTerminal file logging disabled.\n");
        text_.log.Stop();
        Write(kFileLogging, false);
        Write(kLogFileName, text_.log.name());
        return;
    }
    // Repeats until a log is open or the user cancels the file dialog. Cancelling the overwrite
    // question or failing to open the file brings the dialog back.
    for (;;) {
        QvFileBrowser browser(hwnd_, kLogFilter, "Select Log File", text_.log.name().c_str(), "log",
                              kLastLogFileDirectory.key, nullptr);
        browser.promptOverwrite = false;  // the terminal asks its own question, with Append
        if (!browser.ShowSaveDialog())
            return;
        bool overwrite = false;
        if (browser.FileExists()) {
            std::string q = std::string("The file ") + browser.fileName +
                            " already exists. Choose Yes to Overwrite the file, No to Append to "
                            "the file, or Cancel to choose a new file.";
            // The second button, No, is the default, so pressing Enter appends and does not empty
            // an existing log.
            int answer = InvokeMessageBox(hwnd_, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
                                          "Overwrite Log File?", q.c_str());
            if (answer == IDCANCEL)
                continue;
            overwrite = answer == IDYES;
        }
        if (text_.log.Open(browser.fileName, overwrite)) {
            // Goes into the newly opened log as well as the window; the close after it puts it on
            // disk at once.
            AppendText("\nTerminal file logging enabled.\n");
            text_.log.Close();
            Write(kFileLogging, true);
            Write(kLogFileName, text_.log.name());
            return;
        }
    }
}

void QvTerminalWindow::CmTextFont() {
    CHOOSEFONTA cf{};
    // The dialog works on copies, so cancelling leaves the current look and settings untouched.
    LOGFONTA lf = g_look.logFont;
    char style[32];
    lstrcpynA(style, g_look.style, sizeof style);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = hwnd_;
    cf.lpLogFont = &lf;
    cf.lpszStyle = style;
    cf.rgbColors = ToRef(g_look.text);
    cf.Flags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_ANSIONLY | CF_NOSIMULATIONS | CF_EFFECTS |
               CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT | CF_USESTYLE | CF_ENABLEHOOK;
    cf.lpfnHook = FontDialogHook;
    char chosen[32] = "";
    // The hook may write through this pointer only while chosen is alive, so it is cleared as soon
    // as the dialog returns.
    g_chosenStyle = chosen;
    const BOOL ok = ChooseFontA(&cf);
    g_chosenStyle = nullptr;
    if (!ok)
        return;
    // Without a style from the hook, the one the dialog was given is kept.
    if (chosen[0])
        lstrcpynA(style, chosen, sizeof style);
    g_look.text = FromRef(cf.rgbColors);
    g_look.logFont = lf;
    lstrcpynA(g_look.style, style, sizeof g_look.style);
    MakeFont();
    Write(kTerminalFont, lf.lfFaceName);
    Write(kTerminalFontStyle, g_look.style);
    Write(kTerminalFontHeight, lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    Write(kTerminalFontWeight, lf.lfWeight);
    Write(kTerminalFontItalic, lf.lfItalic != 0);
    Write(kTerminalFontColor, g_look.text);
    // The new font changes the cell sizes, and with them the wrap column, tab stops and scroll
    // range, so they are measured again before the repaint.
    TakeFontMetrics();
    Invalidate(true);
}
