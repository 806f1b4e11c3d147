// Menus built in code, without <windows.h>: the product fills platform menus (menu_win.h),
// tests and the enabling probes fill a recorder (menurec.h).
//
// A menu makes its own popups; a popup belongs to its maker's caller until it is appended,
// and one dropped before that is destroyed. Items are found by command id anywhere in the menu
// and its popups, as the platform finds them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace ui {

// An item's state at append time; the values are the platform's.
enum : uint32_t {
    kMenuGrayed = 0x0001,
    kMenuChecked = 0x0008,
    kMenuBarBreak = 0x0020,  // starts a new column
};

class Menu {
public:
    virtual ~Menu() = default;
    // A new, empty popup of the same kind.
    virtual std::unique_ptr<Menu> CreatePopup() = 0;
    virtual void AppendItem(int id, const std::string &text, uint32_t flags = 0) = 0;
    virtual void AppendPopup(std::unique_ptr<Menu> popup, const std::string &text, uint32_t flags = 0) = 0;
    virtual void AppendSeparator() = 0;
    // By command id; a new text keeps the item's grey.
    virtual void SetItemText(int id, const std::string &text) = 0;
    virtual void EnableItem(int id, bool enabled) = 0;
    virtual void CheckItem(int id, bool checked) = 0;
};

}  // namespace ui
