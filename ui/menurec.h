// A menu that keeps what was appended to it as a tree, so tests can compare menus with a text
// and the enabling probes can read what an enabler decided.
#pragma once
#include <string>
#include <vector>

#include "ui/menu.h"

namespace ui {

struct MenuEntry {
    enum Kind { Item, Separator, Popup } kind = Item;
    std::string text;
    int id = 0;
    uint32_t flags = 0;  // kMenuGrayed, kMenuChecked, kMenuBarBreak
    std::vector<MenuEntry> children;
};

// The entries as text: one line per entry, two blanks of indent per level; an item is its text
// and its id in brackets, a popup its text and " >", a separator "-----"; then " grayed",
// " checked", " break" for the flags it has. A tab in a text is written "\t".
std::string MenuText(const std::vector<MenuEntry> &entries);

class MenuRecorder : public Menu {
public:
    MenuRecorder();
    ~MenuRecorder() override;
    MenuRecorder(const MenuRecorder &) = delete;
    MenuRecorder &operator=(const MenuRecorder &) = delete;

    std::unique_ptr<Menu> CreatePopup() override;
    void AppendItem(int id, const std::string &text, uint32_t flags = 0) override;
    void AppendPopup(std::unique_ptr<Menu> popup, const std::string &text, uint32_t flags = 0) override;
    void AppendSeparator() override;
    void SetItemText(int id, const std::string &text) override;
    void EnableItem(int id, bool enabled) override;
    void CheckItem(int id, bool checked) override;

    // The item of a command id, searched depth first; null when none has it.
    MenuEntry *Find(int id);
    std::string Text() const { return MenuText(entries); }
    // This menu and the popups made from it or its popups that are neither appended nor
    // destroyed yet.
    int LiveMenus() const { return *live_; }

    std::vector<MenuEntry> entries;

private:
    explicit MenuRecorder(std::shared_ptr<int> live);
    std::shared_ptr<int> live_;
};

}  // namespace ui
