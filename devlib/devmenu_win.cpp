#include "devlib/devmenu_win.h"

#include "devlib/devview.h"

DevMenuWin::~DevMenuWin() {
    if (owned_ && handle_)
        DestroyMenu(handle_);
}

HMENU DevMenuWin::Release() {
    owned_ = false;
    return handle_;
}

std::unique_ptr<DevMenu> DevMenuWin::CreatePopup() { return std::make_unique<DevMenuWin>(CreatePopupMenu(), true); }

void DevMenuWin::AppendItem(uint32_t flags, int id, const std::string &text) {
    AppendMenuA(handle_, MF_STRING | flags, static_cast<UINT_PTR>(id), text.c_str());
}

void DevMenuWin::AppendPopup(uint32_t flags, std::unique_ptr<DevMenu> popup, const std::string &text) {
    HMENU sub = static_cast<DevMenuWin *>(popup.get())->Release();
    AppendMenuA(handle_, MF_STRING | MF_POPUP | flags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
}

void DevMenuWin::AppendSeparator() { AppendMenuA(handle_, MF_SEPARATOR, 0, nullptr); }

void DevMenuWin::ModifyItem(int id, const std::string &text) {
    ModifyMenuA(handle_, static_cast<UINT>(id), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(id), text.c_str());
}

void DevMenuWin::EnableItem(int id, bool enabled) {
    EnableMenuItem(handle_, static_cast<UINT>(id), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void DevMenuWin::CheckItem(int id, bool checked) {
    CheckMenuItem(handle_, static_cast<UINT>(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

HMENU BuildDeviceMenuHandle() {
    DevMenuWin popup(CreatePopupMenu(), true);
    BuildDeviceMenu(popup);
    return popup.Release();
}

HMENU BuildObjectMenuHandle() {
    DevMenuWin popup(CreatePopupMenu(), true);
    BuildObjectMenu(popup);
    return popup.Release();
}

void MeasureMenuScreen(int *screenHeight, int *checkMarkHeight) {
    *screenHeight = GetSystemMetrics(SM_CYSCREEN);
    *checkMarkHeight = HIWORD(GetMenuCheckMarkDimensions());
}
