#include "ui/menu_win.h"

namespace ui {

bool Menu::Append(UINT id, const char *text, UINT flags) {
    return handle_ && AppendMenuA(handle_, MF_STRING | flags, id, text);
}

bool Menu::AppendPopup(const Menu &popup, const char *text) {
    return handle_ && AppendMenuA(handle_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup.Handle()), text);
}

bool Menu::AppendSeparator() { return handle_ && AppendMenuA(handle_, MF_SEPARATOR, 0, nullptr); }

void Menu::Enable(UINT id, bool enable) {
    if (handle_)
        EnableMenuItem(handle_, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

void Menu::Check(UINT id, bool check) {
    if (handle_)
        CheckMenuItem(handle_, id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}

bool Menu::IsEnabled(UINT id) const {
    UINT s = handle_ ? GetMenuState(handle_, id, MF_BYCOMMAND) : static_cast<UINT>(-1);
    return s != static_cast<UINT>(-1) && !(s & (MF_GRAYED | MF_DISABLED));
}

bool Menu::IsChecked(UINT id) const {
    UINT s = handle_ ? GetMenuState(handle_, id, MF_BYCOMMAND) : static_cast<UINT>(-1);
    return s != static_cast<UINT>(-1) && (s & MF_CHECKED);
}

void Menu::SetItemText(UINT id, const char *text) {
    if (handle_)
        ModifyMenuA(handle_, id, MF_BYCOMMAND | MF_STRING | (GetMenuState(handle_, id, MF_BYCOMMAND) & MF_GRAYED),
                    id, text);
}

std::string Menu::ItemText(UINT id) const {
    char buf[256] = "";
    if (handle_)
        GetMenuStringA(handle_, id, buf, sizeof buf, MF_BYCOMMAND);
    return buf;
}

}  // namespace ui
