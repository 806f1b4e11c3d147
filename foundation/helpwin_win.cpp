/*
 * Shows help files in a single window that is reused from call to call. OpenHelp loads the file
 * before it touches any window, makes the window if there is none, then calls Open to take over
 * the file and Run to pick a topic or the search. The lists and buttons lead to ShowTopic, which
 * refreshes the text, the related list and the contents selection. List rows are used as positions
 * in the vectors of file_, so the lists must be refilled whenever it is replaced.
 */
#include "foundation/helpwin_win.h"

#include <commctrl.h>
#include <richedit.h>

#include <memory>

#include "foundation/helpfile.h"
#include "ui/window_win.h"

namespace {

// These ids only let Layout find the labels; no command handler looks at them.
enum : int {
    kContentsLabel = 201,
    kSearchLabel = 203,
    kRelatedLabel = 212,
};

// Pixels: the gap at the edges and between the columns, the width of the left column, the height
// of a label, and the step for the edit box and the button row.
constexpr int kMargin = 8;
constexpr int kColumn = 230;
constexpr int kLabel = 18;
constexpr int kRow = 24;

class HelpWindow : public ui::Window {
public:
    explicit HelpWindow(HWND owner);
    void Open(const std::string &path, HelpFile file);
    void Run(HelpRequest request, const std::string &keyword);
    // The search box, its text chosen, so that what the user types finds a keyword.
    void TakeFocus() {
        SetFocus(Item(kHelpSearchEdit));
        SendMessageA(Item(kHelpSearchEdit), EM_SETSEL, 0, -1);
    }

protected:
    const char *GetClassName() const override { return "QvHelpWindow"; }
    void SetupWindow() override;
    void CleanupWindow() override;

private:
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    HWND Add(const char *cls, const char *text, DWORD style, int id, DWORD exStyle = 0);
    void Layout(int width, int height);
    void FillLists();
    void ShowTopic(int topic);
    void ShowSearch(const std::string &text);
    void SelectPartialKey();
    void DisplayIndexEntry();
    void OnListChange(int id);
    static LRESULT CALLBACK SearchKeys(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);
    static LRESULT CALLBACK EscapeCloses(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);

    HelpFile file_;
    std::string path_;
    // A position in file_.topics, or -1 while no topic is shown, as during a search. Rows of the
    // related list have a meaning only together with it.
    int shown_ = -1;
    // Set while the code itself changes controls. Setting an edit box's text sends EN_CHANGE at
    // once, which would otherwise pass for typing.
    bool filling_ = false;
    HFONT titleFont_ = nullptr;
};

// May hold an object whose window is already gone, so users of it ask for the handle.
std::unique_ptr<HelpWindow> g_help;

HelpWindow::HelpWindow(HWND owner) : ui::Window(owner) {
    attr.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // A window of its own on the task bar: a window manager gives an owned window that is
    // kept off the task bar no focus when it appears.
    attr.exStyle = WS_EX_APPWINDOW;
    attr.w = 760;
    attr.h = 540;
    On(WM_SIZE, [this](ui::Message &m) {
        Layout(LOWORD(m.lParam), HIWORD(m.lParam));
        return true;
    });
    // Keys go to the window with the focus, so this serves only when no child has it; EscapeCloses
    // does the same for the controls.
    On(WM_KEYDOWN, [this](ui::Message &m) {
        if (m.wParam != VK_ESCAPE)
            return false;
        PostMessageA(hwnd_, WM_CLOSE, 0, 0);
        return true;
    });
    // A single click in the index only selects, and a double click or Display opens the topic. The
    // contents and related lists open one as soon as the selection moves.
    On(WM_COMMAND, [this](ui::Message &m) {
        int id = m.CommandId(), code = m.NotifyCode();
        if (id == kHelpSearchEdit && code == EN_CHANGE && !filling_)
            SelectPartialKey();
        else if ((id == kHelpIndexList && code == LBN_DBLCLK) || (id == kHelpDisplayButton && code == BN_CLICKED))
            DisplayIndexEntry();
        else if ((id == kHelpContentsList || id == kHelpRelatedList) && code == LBN_SELCHANGE && !filling_)
            OnListChange(id);
        else if (id == kHelpUsingHelpButton && code == BN_CLICKED)
            Run(HelpRequest::UsingHelp, "");
        else
            return false;
        return true;
    });
}

// The size here is a placeholder until Layout places the control. For a child window the menu
// argument carries the id that Item looks it up by.
HWND HelpWindow::Add(const char *cls, const char *text, DWORD style, int id, DWORD exStyle) {
    HWND h = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // The keys reach the control that has the focus, whichever message loop runs (a modal
    // dialog's among them, when its Help button opened this window).
    if (style & WS_TABSTOP)
        SetWindowSubclass(h, EscapeCloses, 2, reinterpret_cast<DWORD_PTR>(this));
    return h;
}

void HelpWindow::SetupWindow() {
    // Loading this library registers the rich edit class; without it the topic text control below
    // could not be created.
    LoadLibraryA("riched20.dll");
    // Creation order is the tab order, and a label's & key leads to the control after it, so a
    // label is made just before its list or box.
    Add("STATIC", "&Contents", SS_LEFT, kContentsLabel);
    Add("LISTBOX", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kHelpContentsList,
        WS_EX_CLIENTEDGE);
    Add("STATIC", "&Search for a keyword (type its first letters):", SS_LEFT, kSearchLabel);
    HWND edit = Add("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kHelpSearchEdit, WS_EX_CLIENTEDGE);
    // The edit box now has two subclass procedures, told apart by the ids 1 and 2. The one added
    // last runs first, so SearchKeys sees a key before EscapeCloses and passes on what it does not
    // use.
    SetWindowSubclass(edit, SearchKeys, 1, reinterpret_cast<DWORD_PTR>(this));
    Add("LISTBOX", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kHelpIndexList,
        WS_EX_CLIENTEDGE);
    Add("BUTTON", "&Display", WS_TABSTOP | BS_PUSHBUTTON, kHelpDisplayButton);
    Add("BUTTON", "Using &Help", WS_TABSTOP | BS_PUSHBUTTON, kHelpUsingHelpButton);
    // SS_NOPREFIX shows an & in a topic's title as it is instead of underlining the next letter.
    HWND title = Add("STATIC", "", SS_LEFT | SS_NOPREFIX, kHelpTopicTitle);
    LOGFONTA font{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    // A third larger, the sign kept: -12 becomes -16.
    font.lfHeight = font.lfHeight * 4 / 3;
    titleFont_ = CreateFontIndirectA(&font);
    // Without the bold font the title keeps the one Add gave it.
    if (titleFont_)
        SendMessageA(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_), FALSE);
    Add(RICHEDIT_CLASSA, "", WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
        kHelpTopicText, WS_EX_CLIENTEDGE);
    Add("STATIC", "&Related topics", SS_LEFT, kRelatedLabel);
    Add("LISTBOX", "", WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kHelpRelatedList,
        WS_EX_CLIENTEDGE);
    // A WM_SIZE that came before the controls existed could place nothing, so the first layout is
    // made here.
    RECT r;
    GetClientRect(hwnd_, &r);
    Layout(r.right, r.bottom);
}

void HelpWindow::CleanupWindow() {
    // Only this font is the window's own; the others are the stock font, which is not deleted.
    if (titleFont_)
        DeleteObject(titleFont_);
    titleFont_ = nullptr;
}

void HelpWindow::Layout(int width, int height) {
    auto place = [this](int id, int x, int y, int w, int h) {
        // In a very small window the differences below turn negative, so sizes are held to at
        // least 1.
        MoveWindow(Item(id), x, y, w > 0 ? w : 1, h > 0 ? h : 1, TRUE);
    };
    // For a height of 500, half is 242: the contents list runs from 26 to 242, the search label
    // starts at 250, the index runs from 292 to 464, and the buttons end at 492, one margin above
    // the bottom.
    int half = (height - 2 * kMargin) / 2;
    int y = kMargin;
    place(kContentsLabel, kMargin, y, kColumn, kLabel);
    place(kHelpContentsList, kMargin, y + kLabel, kColumn, half - kLabel - kMargin);
    y += half;
    place(kSearchLabel, kMargin, y, kColumn, kLabel);
    place(kHelpSearchEdit, kMargin, y + kLabel, kColumn, kRow - 2);
    int listTop = y + kLabel + kRow;
    place(kHelpIndexList, kMargin, listTop, kColumn, height - kMargin - kRow - listTop - 4);
    place(kHelpDisplayButton, kMargin, height - kMargin - kRow + 2, kColumn / 2 - 4, kRow - 2);
    place(kHelpUsingHelpButton, kMargin + kColumn / 2 + 4, height - kMargin - kRow + 2, kColumn / 2 - 4, kRow - 2);
    // The right column takes the width that is left. For a height of 500 the text runs from 32 to
    // 370, the related label starts at 378 and its list runs from 396 to 492, level with the
    // buttons.
    int x = 2 * kMargin + kColumn, w = width - x - kMargin;
    int related = 96;
    place(kHelpTopicTitle, x, kMargin, w, kLabel + 4);
    place(kHelpTopicText, x, kMargin + kLabel + 6, w, height - 3 * kMargin - kLabel - 6 - related - kLabel);
    place(kRelatedLabel, x, height - kMargin - related - kLabel, w, kLabel);
    place(kHelpRelatedList, x, height - kMargin - related, w, related);
}

void HelpWindow::Open(const std::string &path, HelpFile file) {
    // Compared before path_ is overwritten below.
    bool same = path == path_;
    file_ = std::move(file);
    path_ = path;
    SetText(file_.title.empty() ? "Help" : file_.title);
    // A position from the old file is kept only for the same path and while it is still in range,
    // since it now refers to the new topics.
    if (!same || shown_ >= static_cast<int>(file_.topics.size()))
        shown_ = -1;
    FillLists();
}

// Rows are added in vector order and the list boxes have no sort style, so row n stays entry n. A
// sorted list would open the wrong topics.
void HelpWindow::FillLists() {
    filling_ = true;
    HWND contents = Item(kHelpContentsList), index = Item(kHelpIndexList);
    SendMessageA(contents, LB_RESETCONTENT, 0, 0);
    for (int t : file_.contents)
        SendMessageA(contents, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file_.topics[t].title.c_str()));
    // Drawing is off while the index fills, so that it is not repainted for each keyword; the list
    // must then be invalidated to show the result.
    SendMessageA(index, WM_SETREDRAW, FALSE, 0);
    SendMessageA(index, LB_RESETCONTENT, 0, 0);
    for (const HelpIndexEntry &e : file_.index)
        SendMessageA(index, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.keyword.c_str()));
    SendMessageA(index, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(index, nullptr, TRUE);
    filling_ = false;
}

void HelpWindow::Run(HelpRequest request, const std::string &keyword) {
    int topic = -1;
    switch (request) {
    case HelpRequest::Contents:
        topic = keyword.empty() ? -1 : file_.ResolveKeyword(keyword);
        // An unknown or unclear keyword falls back to the first contents entry, or to topic 0 when
        // there are none. In a file without topics ShowTopic ignores the 0.
        if (topic < 0)
            topic = file_.contents.empty() ? 0 : file_.contents.front();
        break;
    case HelpRequest::UsingHelp:
        // If the topic is missing this is -1, and the window stays as it is.
        topic = file_.FindTopic(kUsingHelpTopic);
        break;
    case HelpRequest::PartialKey:
        topic = file_.ResolveKeyword(keyword);
        if (topic < 0) {
            ShowSearch(keyword);
            return;
        }
        // The change handler is held off and the index selection made directly afterwards, so it
        // happens once.
        filling_ = true;
        SetDlgItemTextA(hwnd_, kHelpSearchEdit, keyword.c_str());
        filling_ = false;
        SelectPartialKey();
        break;
    }
    ShowTopic(topic);
}

void HelpWindow::ShowTopic(int topic) {
    // Callers pass on failed lookups and rely on this: a position out of range changes nothing.
    if (topic < 0 || topic >= static_cast<int>(file_.topics.size()))
        return;
    shown_ = topic;
    const HelpTopic &t = file_.topics[static_cast<size_t>(topic)];
    SetDlgItemTextA(hwnd_, kHelpTopicTitle, t.title.c_str());
    // The message takes both kinds of topic: it reads a text that begins with the RTF mark as RTF
    // and any other as plain, replacing what was there.
    SETTEXTEX set{ST_DEFAULT, CP_ACP};
    std::string text = t.text;
    if (!t.rtf) {  // the control ends lines at CR
        // RTF marks its own paragraphs and goes through unchanged.
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        text = crlf;
    }
    HWND shown = Item(kHelpTopicText);
    SendMessageA(shown, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set), reinterpret_cast<LPARAM>(text.c_str()));
    // The new text leaves the caret at its end and the control scrolled there; a topic is
    // read from its beginning.
    SendMessageA(shown, EM_SETSEL, 0, 0);
    SendMessageA(shown, WM_VSCROLL, SB_TOP, 0);
    filling_ = true;
    HWND related = Item(kHelpRelatedList);
    SendMessageA(related, LB_RESETCONTENT, 0, 0);
    // Ids without a topic get no row, and OnListChange must skip them the same way when it counts.
    for (const std::string &id : t.related)
        if (int r = file_.FindTopic(id); r >= 0)
            SendMessageA(related, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(file_.topics[r].title.c_str()));
    int contentsRow = -1;
    for (size_t i = 0; i < file_.contents.size(); ++i)
        if (file_.contents[i] == topic)
            contentsRow = static_cast<int>(i);
    // A topic that is not in the contents leaves the row at -1, which clears the selection.
    SendMessageA(Item(kHelpContentsList), LB_SETCURSEL, static_cast<WPARAM>(contentsRow), 0);
    filling_ = false;
}

// The search at a text: the box holds it, the index shows the first keyword beginning with it.
void HelpWindow::ShowSearch(const std::string &text) {
    filling_ = true;
    SetDlgItemTextA(hwnd_, kHelpSearchEdit, text.c_str());
    filling_ = false;
    SelectPartialKey();
    // With no topic shown, OnListChange cannot take a related row from the topic that was there
    // before.
    shown_ = -1;
    SetDlgItemTextA(hwnd_, kHelpTopicTitle, "Search");
    std::string prompt = text.empty() ? "Type the first letters of a keyword in the search box, then choose the "
                                        "keyword from the list and press Display."
                                      : "More than one topic or none has a keyword beginning with \"" + text +
                                            "\". Choose a keyword from the list and press Display, or change the "
                                            "text in the search box.";
    SETTEXTEX set{ST_DEFAULT, CP_ACP};
    SendMessageA(Item(kHelpTopicText), EM_SETTEXTEX, reinterpret_cast<WPARAM>(&set),
                 reinterpret_cast<LPARAM>(prompt.c_str()));
    SendMessageA(Item(kHelpRelatedList), LB_RESETCONTENT, 0, 0);
    SendMessageA(Item(kHelpContentsList), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The text is left selected, so the next key typed replaces it.
    SendMessageA(Item(kHelpSearchEdit), EM_SETSEL, 0, -1);
}

void HelpWindow::SelectPartialKey() {
    char text[256] = "";
    GetDlgItemTextA(hwnd_, kHelpSearchEdit, text, sizeof text);
    // The position in the index is also the list's row; -1 clears the selection. Only the first
    // 255 characters of the box are looked at.
    int at = file_.FindPartialKey(text);
    HWND index = Item(kHelpIndexList);
    SendMessageA(index, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    if (at >= 0)
        SendMessageA(index, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
}

void HelpWindow::DisplayIndexEntry() {
    LRESULT at = SendMessageA(Item(kHelpIndexList), LB_GETCURSEL, 0, 0);
    // With nothing selected the list answers -1, and the request is ignored.
    if (at >= 0 && at < static_cast<LRESULT>(file_.index.size()))
        ShowTopic(file_.index[static_cast<size_t>(at)].topic);
}

void HelpWindow::OnListChange(int id) {
    LRESULT row = SendMessageA(Item(id), LB_GETCURSEL, 0, 0);
    if (row < 0)
        return;
    // Contents rows map straight to contents entries, but related rows have to be counted out
    // below.
    if (id == kHelpContentsList) {
        if (row < static_cast<LRESULT>(file_.contents.size()))
            ShowTopic(file_.contents[static_cast<size_t>(row)]);
        return;
    }
    if (shown_ < 0)
        return;
    // The list holds the related topics that exist, in order.
    const HelpTopic &t = file_.topics[static_cast<size_t>(shown_)];
    // Counts only ids that have a topic, because the increment is reached after that test. For
    // users, a dead id and ports, row 1 is ports: users counts as 0 and the dead id is passed
    // over.
    LRESULT n = 0;
    for (const std::string &r : t.related)
        if (int topic = file_.FindTopic(r); topic >= 0 && n++ == row) {
            ShowTopic(topic);
            return;
        }
}

// Enter in the search box displays the chosen keyword's topic; the arrows move in the index.
LRESULT CALLBACK HelpWindow::SearchKeys(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto *w = reinterpret_cast<HelpWindow *>(self);
    // Without this a dialog's message loop would keep Enter for its default button and the arrows
    // for moving the focus.
    if (msg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS | DefSubclassProc(h, msg, wp, lp);
    // Enter is handled at WM_KEYDOWN; its character is swallowed here, since a single-line edit
    // box would beep at it.
    if (msg == WM_CHAR && (wp == '\r' || wp == '\n'))
        return 0;
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        w->DisplayIndexEntry();
        return 0;
    }
    if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN)) {
        HWND index = w->Item(kHelpIndexList);
        // With nothing selected the list answers -1, so Down picks row 0 and Up falls out of
        // range. At either end the selection stays where it is. The text in the box does not
        // change, so the arrows can move away from the keyword that was typed.
        LRESULT at = SendMessageA(index, LB_GETCURSEL, 0, 0) + (wp == VK_UP ? -1 : 1);
        LRESULT count = SendMessageA(index, LB_GETCOUNT, 0, 0);
        if (at >= 0 && at < count)
            SendMessageA(index, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        return 0;
    }
    // The procedure takes itself off at the control's last message, which is still passed on.
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(h, SearchKeys, 1);
    return DefSubclassProc(h, msg, wp, lp);
}

LRESULT CALLBACK HelpWindow::EscapeCloses(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    if (msg == WM_KEYDOWN && wp == VK_ESCAPE) {
        // Posted, not sent, so that the control is not destroyed while its own key message is
        // being handled.
        PostMessageA(reinterpret_cast<HelpWindow *>(self)->hwnd_, WM_CLOSE, 0, 0);
        return 0;
    }
    if (msg == WM_CHAR && wp == VK_ESCAPE)
        return 0;  // no beep from the edit control for the key that closed the window
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(h, EscapeCloses, 2);
    return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

bool OpenHelp(HWND owner, const std::string &path, HelpRequest request, const std::string &keyword,
              std::string *error) {
    HelpFile file;
    std::string reason;
    // A file that cannot be loaded ends the call here, so a help window already open keeps its
    // topic. The local reason is needed because the caller's pointer may be null, while the loader
    // writes through the one it gets.
    if (!LoadHelpFile(path, &file, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    if (g_help && !g_help->Handle())
        g_help.reset();  // closed with its owner
    if (!g_help) {
        // Held in a local until the window exists; if that fails, the object is deleted and g_help
        // stays empty for the next try. The owner matters only here, as later calls reuse the
        // window whoever asks.
        auto w = std::make_unique<HelpWindow>(owner);
        if (!w->Create()) {
            if (error)
                *error = "The help window cannot be opened.";
            return false;
        }
        g_help = std::move(w);
        // The program's icon, as its main window carries it.
        if (HICON icon = owner ? reinterpret_cast<HICON>(GetClassLongPtrA(owner, GCLP_HICON)) : nullptr) {
            SendMessageA(g_help->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessageA(g_help->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }
    // Open must come first, since Run looks its topic up in the new file.
    g_help->Open(path, std::move(file));
    g_help->Run(request, keyword);
    HWND h = g_help->Handle();
    // Only a minimized window is restored; SW_RESTORE would also shrink one that is maximized.
    if (IsIconic(h))
        ShowWindow(h, SW_RESTORE);
    else
        ShowWindow(h, SW_SHOW);
    // The window is brought to the front first, then the focus goes to the search box.
    SetForegroundWindow(h);
    g_help->TakeFocus();
    return true;
}

void QuitHelp() {
    if (!g_help)
        return;
    // Taken out of g_help before it is destroyed, so that code running meanwhile finds no help
    // window; the object is deleted on return.
    std::unique_ptr<HelpWindow> w = std::move(g_help);
    if (w->Handle())
        w->Destroy();
}

HWND GetHelpWindowHandle() { return g_help ? g_help->Handle() : nullptr; }
