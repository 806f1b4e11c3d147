// The device library's menus as Win32 menus.
#pragma once
#include <windows.h>

#include <string>

#include "devlib/devmenu.h"

// A menu handle; a popup it created is destroyed with it unless it was appended somewhere.
class DevMenuWin : public DevMenu {
public:
    explicit DevMenuWin(HMENU handle, bool owned = false) : handle_(handle), owned_(owned) {}
    ~DevMenuWin() override;
    DevMenuWin(const DevMenuWin &) = delete;
    DevMenuWin &operator=(const DevMenuWin &) = delete;

    std::unique_ptr<DevMenu> CreatePopup() override;
    void AppendItem(uint32_t flags, int id, const std::string &text) override;
    void AppendPopup(uint32_t flags, std::unique_ptr<DevMenu> popup, const std::string &text) override;
    void AppendSeparator() override;
    void ModifyItem(int id, const std::string &text) override;
    void EnableItem(int id, bool enabled) override;
    void CheckItem(int id, bool checked) override;

    HMENU Handle() const { return handle_; }
    // The handle, no longer destroyed with this object.
    HMENU Release();

private:
    HMENU handle_;
    bool owned_;
};

// New popups for the menu-bar builder, which takes them over.
HMENU BuildDeviceMenuHandle();
HMENU BuildObjectMenuHandle();
