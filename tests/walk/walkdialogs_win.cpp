/*
 * Reads a dialog's caption, gathers its visible, enabled controls and changes a random share of
 * them by window class. Reads and settings go as sent messages with a two-second limit, so a hung
 * console cannot hang the walk, while notices and clicks are posted to be handled later. Each
 * change is appended to one line, logged once at the end so a run can be followed.
 */
#include "tests/walk/walkdialogs.h"

#include <string>
#include <vector>

namespace {

// The buffer starts empty, so a window that does not answer in time reads as "".
std::string Text(HWND w) {
    char buf[256] = "";
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buf;
}

std::string ClassOf(HWND w) {
    char buf[64] = "";
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

BOOL CALLBACK CollectControl(HWND w, LPARAM arg) {
    if (IsWindowVisible(w) && IsWindowEnabled(w))
        reinterpret_cast<std::vector<HWND> *>(arg)->push_back(w);
    return TRUE;
}

// What a user types into a field: a number, a name, a path, a negative or nonsense value,
// nothing, and more than any field takes.
const std::string &TypedText(std::mt19937 &random) {
    static const std::vector<std::string> kTexts = {
        "7", "1000", "walk", "C:\\walk\\none.qvw", "-1", "abc!?", "", " ", std::string(300, 'W'), "0.5",
    };
    return kTexts[random() % kTexts.size()];
}

void Notify(HWND box, HWND control, WORD code) {
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace

bool FillDialog(HWND box, std::mt19937 &random, WalkLog &log) {
    std::string caption = Text(box);
    // A case-sensitive substring match: "User" also keeps back a caption such as "Users".
    for (const char *kept : {"Log On", "User", "Password", "Privilege"})
        if (caption.find(kept) != std::string::npos)
            return false;
    std::vector<HWND> controls;
    EnumChildWindows(box, CollectControl, reinterpret_cast<LPARAM>(&controls));
    std::string did;
    for (HWND c : controls) {
        // The enumeration also reaches nested windows, such as a combo box's own edit field; only
        // direct children are filled, and about a third of those are left as they are.
        if (GetParent(c) != box || random() % 3 == 0)
            continue;
        std::string cls = ClassOf(c);
        LONG style = GetWindowLongA(c, GWL_STYLE);
        int id = GetDlgCtrlID(c);
        if (lstrcmpiA(cls.c_str(), "Edit") == 0 && !(style & ES_READONLY)) {
            const std::string &text = TypedText(random);
            SendMessageTimeoutA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 2000,
                                nullptr);
            Notify(box, c, EN_CHANGE);
            did += " field " + std::to_string(id) + "=\"" + text.substr(0, 20) + (text.size() > 20 ? "...\"" : "\"");
        } else if (lstrcmpiA(cls.c_str(), "Button") == 0) {
            LONG type = style & BS_TYPEMASK;
            // Push buttons are left out, since clicking one could answer the dialog before it is
            // filled.
            if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON) {
                PostMessageA(c, BM_CLICK, 0, 0);
                did += " click " + std::to_string(id);
            }
        } else if (lstrcmpiA(cls.c_str(), "ComboBox") == 0 || lstrcmpiA(cls.c_str(), "ListBox") == 0) {
            // Length tells the two classes apart: "ComboBox" has 8 letters, "ListBox" 7.
            bool combo = cls.size() == 8;
            DWORD_PTR count = 0;
            SendMessageTimeoutA(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count);
            // Covers an empty list, a timeout (count stays 0) and an error (-1), keeping the
            // modulo below from dividing by zero.
            if (static_cast<LONG_PTR>(count) <= 0)
                continue;
            WPARAM pick = random() % count;
            SendMessageTimeoutA(c, combo ? CB_SETCURSEL : LB_SETCURSEL, pick, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
            // Setting the selection by message raises no notice of its own, so the dialog is told
            // here.
            Notify(box, c, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
            did += std::string(combo ? " combo " : " list ") + std::to_string(id) + "=" + std::to_string(pick);
        }
    }
    // Also reached when chance passed over every control.
    if (did.empty())
        return false;
    log.Add("fill \"" + caption + "\":" + did);
    return true;  // the notices are posted ahead of the answer, in the box's one queue
}
