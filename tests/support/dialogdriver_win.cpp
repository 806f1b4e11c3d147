/*
 * Works on dialogs from a thread that does not own them, by polling through WaitUntil and talking
 * to the controls. Text and check states are read with sent messages, which return only while the
 * dialog's thread pumps. Clicks are posted, so the caller goes on at once and has to wait for
 * their effect itself. AnswerBox and AnswerFileDialog chain the steps: wait for the window, read
 * or fill it, then post its button.
 */
#include "tests/support/dialogdriver_win.h"

#include "tests/support/topwindows_win.h"

HWND WaitForDialog(const char *caption, int ms) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = TopWindowOf(GetCurrentProcessId(), "#32770", caption)) != nullptr; }, ms);
    return found;
}

std::string ControlText(HWND dialog, int id) {
    // Text past 1023 characters is cut; a control that does not exist leaves the empty string.
    char buf[1024] = "";
    GetDlgItemTextA(dialog, id, buf, sizeof buf);
    return buf;
}

bool ControlEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

bool ButtonChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ClickButton(HWND dialog, int id) {
    // Posted rather than sent: a handler that opens another modal box would hold a sending caller
    // until that box closed.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void ClickControl(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool WaitForText(HWND dialog, int id, const std::string &text, int ms) {
    return WaitUntil([&] { return ControlText(dialog, id) == text; }, ms);
}

std::string AnswerBox(const char *title, int button, int ms) {
    HWND box = WaitForDialog(title, ms);
    if (!box)
        return "";
    // 0xFFFF is the id of a message box's static text. It is read before the click, since the
    // window may be gone right after.
    std::string text = ControlText(box, 0xFFFF);
    ClickButton(box, button);
    // Lets the box go away first, so that a later wait for the same title does not find this one
    // again.
    WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
    return text;
}

bool AnswerFileDialog(const char *title, const std::string &path) {
    HWND d = nullptr;
    return WaitUntil([&] { return (d = FindWindowA("#32770", title)) && IsWindowVisible(d); }, 20000) &&
           TypeFileName(d, path);
}

namespace {
BOOL CALLBACK IsFolderList(HWND w, LPARAM lp) {
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    // TRUE goes on to the next child window; FALSE below ends the enumeration at the first match.
    if (lstrcmpiA(cls, "SHELLDLL_DefView") != 0)
        return TRUE;
    *reinterpret_cast<bool *>(lp) = true;
    return FALSE;
}
}  // namespace

bool TypeFileName(HWND d, const std::string &path) {
    // The dialog fills its controls after it shows (its folder's list last); a name typed before
    // would be replaced.
    auto listed = [&] {
        bool found = false;
        EnumChildWindows(d, IsFolderList, reinterpret_cast<LPARAM>(&found));
        return found;
    };
    // Without control 1148 nothing is waited for and setting the text has no effect, so just the
    // OK command is posted.
    if (GetDlgItem(d, 1148) && !(WaitUntil(listed, 10000) && WaitPainted(d, 10000)))
        return false;
    SetDlgItemTextA(d, 1148, path.c_str());  // the file name box
    PostMessageA(d, WM_COMMAND, IDOK, 0);
    return true;
}
