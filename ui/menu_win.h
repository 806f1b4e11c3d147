// The platform's menus behind ui::Menu.
#pragma once
#include <windows.h>

#include "ui/menu.h"

namespace ui {

// A menu handle. One it owns (a bar or popup made here) is destroyed with it unless it was
// released or appended into another menu; one it was lent is left alone.
class WinMenu : public Menu {
public:
    explicit WinMenu(HMENU handle, bool owned = false) : handle_(handle), owned_(owned) {}
    static WinMenu NewBar() { return WinMenu(CreateMenu(), true); }
    static WinMenu NewPopup() { return WinMenu(CreatePopupMenu(), true); }
    ~WinMenu() override;
    WinMenu(const WinMenu &) = delete;
    WinMenu &operator=(const WinMenu &) = delete;

    std::unique_ptr<Menu> CreatePopup() override;
    void AppendItem(int id, const std::string &text, uint32_t flags = 0) override;
    void AppendPopup(std::unique_ptr<Menu> popup, const std::string &text, uint32_t flags = 0) override;
    void AppendSeparator() override;
    void SetItemText(int id, const std::string &text) override;
    void EnableItem(int id, bool enabled) override;
    void CheckItem(int id, bool checked) override;

    HMENU Handle() const { return handle_; }
    // The handle, no longer destroyed with this object (a window that takes a menu over
    // destroys it with itself).
    HMENU Release();

private:
    HMENU handle_;
    bool owned_;
};

}  // namespace ui
