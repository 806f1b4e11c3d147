#include "tests/walk/walkkeys.h"

#include <string>
#include <vector>

#include "tests/e2e/e2e_win.h"

namespace {

std::string ClassName(HWND w) {
    char buf[64] = "";
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

}  // namespace

void PressWalkKey(HWND frame, HWND view, std::mt19937 &random, WalkLog &log, MenuWalker &menus) {
    enum : WORD { Ctrl = 1, Shift = 2, Alt = 4 };
    struct KeyChoice {
        const char *name;
        WORD held;
        WORD vk;
    };
    // Alt+F4 is left out: it is Exit, the walk's last step.
    static const KeyChoice kKeys[] = {
        {"Ctrl+Z", Ctrl, 'Z'}, {"Ctrl+D", Ctrl, 'D'}, {"Ctrl+A", Ctrl, 'A'}, {"Ctrl+X", Ctrl, 'X'},
        {"Ctrl+C", Ctrl, 'C'}, {"Ctrl+V", Ctrl, 'V'}, {"Delete", 0, VK_DELETE}, {"Left", 0, VK_LEFT},
        {"Right", 0, VK_RIGHT}, {"Up", 0, VK_UP}, {"Down", 0, VK_DOWN}, {"Enter", 0, VK_RETURN},
        {"Escape", 0, VK_ESCAPE}, {"Ctrl+E", Ctrl, 'E'}, {"Ctrl+W", Ctrl, 'W'}, {"7", 0, '7'},
        {"a", 0, 'A'}, {"Back", 0, VK_BACK}, {"F1", 0, VK_F1}, {"F2", 0, VK_F2}, {"F3", 0, VK_F3},
        {"F4", 0, VK_F4}, {"F5", 0, VK_F5}, {"F6", 0, VK_F6}, {"F7", 0, VK_F7}, {"F8", 0, VK_F8},
        {"F9", 0, VK_F9}, {"F10", 0, VK_F10}, {"F11", 0, VK_F11}, {"F12", 0, VK_F12}, {"Tab", 0, VK_TAB},
        {"Shift+Tab", Shift, VK_TAB}, {"Alt+Backspace", Alt, VK_BACK}, {"Alt+Enter", Alt, VK_RETURN},
        {"Alt+Left", Alt, VK_LEFT}, {"Alt+1", Alt, '1'}, {"Shift+Left", Shift, VK_LEFT},
        {"Shift+Right", Shift, VK_RIGHT}, {"Shift+Up", Shift, VK_UP}, {"Shift+Down", Shift, VK_DOWN},
        {"Page Up", 0, VK_PRIOR}, {"Page Down", 0, VK_NEXT}, {"Home", 0, VK_HOME}, {"End", 0, VK_END},
        {"Insert", 0, VK_INSERT}, {"Ctrl+S", Ctrl, 'S'}, {"Ctrl+P", Ctrl, 'P'}, {"Ctrl+O", Ctrl, 'O'},
        {"Ctrl+N", Ctrl, 'N'}, {"Ctrl+Home", Ctrl, VK_HOME}, {"Ctrl+End", Ctrl, VK_END},
    };
    const KeyChoice &k = kKeys[random() % (sizeof kKeys / sizeof *kKeys)];
    SetForegroundWindow(frame);
    HWND client = Process::FindChild(frame, "MDIClient");
    // Mostly with a view in front, as a user at work has it: the terminal gives way to one.
    if (!view && random() % 5 != 0)
        for (HWND w : ViewWindows(frame))
            if (ClassName(w) == "QvWindow") {
                view = w;
                break;
            }
    if (view)
        SendMessageTimeoutA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(view), 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    log.Add(std::string("key ") + k.name);
    std::vector<WORD> held;
    if (k.held & Ctrl)
        held.push_back(VK_CONTROL);
    if (k.held & Shift)
        held.push_back(VK_SHIFT);
    if (k.held & Alt)
        held.push_back(VK_MENU);
    Send(Chord(held, k.vk), 0);
    // F10 and the Alt keys may leave the bar in its menu mode, which would take the next keys.
    if (k.vk == VK_F10 || (k.held & Alt)) {
        Sleep(100);  // the bar's time to take its menu mode, which it may not: no sign to wait for
        menus.CloseMenus();
    }
}
