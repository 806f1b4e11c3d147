/*
 * Passes each menu operation on to a platform menu handle; the one thing tracked here is who
 * destroys that handle. A popup starts out owned by its object, and appending it hands the handle
 * to the parent menu.
 */
#include "ui/menu_win.h"

namespace ui {

// DestroyMenu takes a menu's popups with it, so an appended popup must have been released or it
// would be destroyed twice.
WinMenu::~WinMenu() {
    if (owned_ && handle_)
        DestroyMenu(handle_);
}

HMENU WinMenu::Release() {
    owned_ = false;
    return handle_;
}

std::unique_ptr<Menu> WinMenu::CreatePopup() { return std::make_unique<WinMenu>(CreatePopupMenu(), true); }

void WinMenu::AppendItem(int id, const std::string &text, uint32_t flags) {
    AppendMenuA(handle_, MF_STRING | flags, static_cast<UINT_PTR>(id), text.c_str());
}

void WinMenu::AppendPopup(std::unique_ptr<Menu> popup, const std::string &text, uint32_t flags) {
    // Only a popup of this kind can be appended: CreatePopup made it.
    HMENU sub = static_cast<WinMenu &>(*popup).Release();
    AppendMenuA(handle_, MF_STRING | MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
}

void WinMenu::AppendSeparator() { AppendMenuA(handle_, MF_SEPARATOR, 0, nullptr); }

void WinMenu::SetItemText(int id, const std::string &text) {
    UINT item = static_cast<UINT>(id);
    // ModifyMenuA replaces the item's state along with its text, so the grey is read first and
    // passed back in.
    UINT grey = GetMenuState(handle_, item, MF_BYCOMMAND) & MF_GRAYED;
    ModifyMenuA(handle_, item, MF_BYCOMMAND | MF_STRING | grey, static_cast<UINT_PTR>(id), text.c_str());
}

void WinMenu::EnableItem(int id, bool enabled) {
    EnableMenuItem(handle_, static_cast<UINT>(id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void WinMenu::CheckItem(int id, bool checked) {
    CheckMenuItem(handle_, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace ui
