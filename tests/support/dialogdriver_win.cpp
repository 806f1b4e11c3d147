#include "tests/support/dialogdriver_win.h"

#include <chrono>

#include "tests/support/topwindows_win.h"

bool WaitUntil(const std::function<bool()> &condition, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Sleep(10);
    }
    return true;
}

HWND WaitForDialog(const char *caption, int ms) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = TopWindowOf(GetCurrentProcessId(), "#32770", caption)) != nullptr; }, ms);
    return found;
}

std::string ControlText(HWND dialog, int id) {
    char buf[1024] = "";
    GetDlgItemTextA(dialog, id, buf, sizeof buf);
    return buf;
}

bool ControlEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

bool ButtonChecked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ClickButton(HWND dialog, int id) {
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
    std::string text = ControlText(box, 0xFFFF);
    ClickButton(box, button);
    WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
    return text;
}

bool AnswerFileDialog(const char *title, const std::string &path) {
    for (int i = 0; i < 1000; ++i) {
        HWND d = FindWindowA("#32770", title);
        if (d && IsWindowVisible(d)) {
            Sleep(300);  // the dialog fills its controls after it shows
            SetDlgItemTextA(d, 1148, path.c_str());  // the file name box
            PostMessageA(d, WM_COMMAND, IDOK, 0);
            return true;
        }
        Sleep(20);
    }
    return false;
}
