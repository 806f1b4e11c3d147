// Menus built in code: a thin handle wrapper, plus the owner that destroys what it built.
#pragma once
#include <windows.h>

#include <string>

namespace ui {

class Menu {
public:
    explicit Menu(HMENU handle = nullptr) : handle_(handle) {}
    static Menu CreateBar() { return Menu(CreateMenu()); }
    static Menu CreatePopup() { return Menu(CreatePopupMenu()); }

    HMENU Handle() const { return handle_; }
    bool Append(UINT id, const char *text, UINT flags = 0);
    bool AppendPopup(const Menu &popup, const char *text);
    bool AppendSeparator();
    void Enable(UINT id, bool enable);
    void Check(UINT id, bool check);
    bool IsEnabled(UINT id) const;
    bool IsChecked(UINT id) const;
    void SetItemText(UINT id, const char *text);
    std::string ItemText(UINT id) const;
    int ItemCount() const { return handle_ ? GetMenuItemCount(handle_) : 0; }
    UINT ItemId(int pos) const { return handle_ ? GetMenuItemID(handle_, pos) : 0; }
    Menu SubMenu(int pos) const { return Menu(handle_ ? GetSubMenu(handle_, pos) : nullptr); }

private:
    HMENU handle_;
};

// Destroys its menu (and the popups inside it) unless a window took it over.
class OwnedMenu {
public:
    explicit OwnedMenu(Menu m) : menu_(m) {}
    ~OwnedMenu() {
        if (menu_.Handle())
            DestroyMenu(menu_.Handle());
    }
    OwnedMenu(const OwnedMenu &) = delete;
    OwnedMenu &operator=(const OwnedMenu &) = delete;
    Menu &operator*() { return menu_; }
    Menu *operator->() { return &menu_; }
    // A menu set on a window is destroyed with the window.
    HMENU Release() {
        HMENU h = menu_.Handle();
        menu_ = Menu();
        return h;
    }

private:
    Menu menu_;
};

}  // namespace ui
