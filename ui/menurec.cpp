/*
 * Records menu calls as a tree of entries that can be searched, changed and written out as text.
 * Appending a popup moves its entries under a new popup entry, and the emptied recorder is then
 * destroyed. A recorder and the popups made from it share one counter, raised on construction and
 * lowered on destruction, so appending or dropping a popup brings it down by one.
 */
#include "ui/menurec.h"

namespace ui {

namespace {

// Walks depth first, so of several items with the same id the first in menu order is found. A
// popup is searched but never returned itself. The result points into the entry vectors, so a
// later append can leave it dangling.
MenuEntry *FindIn(std::vector<MenuEntry> &entries, int id) {
    for (MenuEntry &e : entries) {
        if (e.kind == MenuEntry::Popup) {
            if (MenuEntry *found = FindIn(e.children, id))
                return found;
        } else if (e.kind == MenuEntry::Item && e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

void TextInto(std::string &out, const std::vector<MenuEntry> &entries, int depth) {
    for (const MenuEntry &e : entries) {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        if (e.kind == MenuEntry::Separator) {
            out += "-----\n";
            continue;
        }
        // An item "Open", tab, "F3" with id 7, greyed and one level down, comes out as two blanks
        // and then Open\tF3 [7] grayed.
        for (char c : e.text)
            out += c == '\t' ? std::string("\\t") : std::string(1, c);
        out += e.kind == MenuEntry::Popup ? " >" : " [" + std::to_string(e.id) + "]";
        if (e.flags & kMenuGrayed)
            out += " grayed";
        if (e.flags & kMenuChecked)
            out += " checked";
        if (e.flags & kMenuBarBreak)
            out += " break";
        out += "\n";
        if (e.kind == MenuEntry::Popup)
            TextInto(out, e.children, depth + 1);
    }
}

// A null entry, which Find gives for an unknown id, is ignored.
void SetFlag(MenuEntry *e, uint32_t flag, bool on) {
    if (e)
        e->flags = on ? e->flags | flag : e->flags & ~flag;
}

}  // namespace

std::string MenuText(const std::vector<MenuEntry> &entries) {
    std::string out;
    TextInto(out, entries, 0);
    return out;
}

MenuRecorder::MenuRecorder() : MenuRecorder(std::make_shared<int>(0)) {}
MenuRecorder::MenuRecorder(std::shared_ptr<int> live) : live_(std::move(live)) { ++*live_; }
MenuRecorder::~MenuRecorder() { --*live_; }

std::unique_ptr<Menu> MenuRecorder::CreatePopup() { return std::unique_ptr<Menu>(new MenuRecorder(live_)); }

void MenuRecorder::AppendItem(int id, const std::string &text, uint32_t flags) {
    MenuEntry e;
    e.text = text;
    e.id = id;
    e.flags = flags;
    entries.push_back(std::move(e));
}

void MenuRecorder::AppendPopup(std::unique_ptr<Menu> popup, const std::string &text, uint32_t flags) {
    MenuEntry e;
    e.kind = MenuEntry::Popup;
    e.text = text;
    e.flags = flags;
    // Only a popup of this kind can be appended: CreatePopup made it.
    e.children = std::move(static_cast<MenuRecorder &>(*popup).entries);
    entries.push_back(std::move(e));
}

void MenuRecorder::AppendSeparator() {
    MenuEntry e;
    e.kind = MenuEntry::Separator;
    entries.push_back(std::move(e));
}

MenuEntry *MenuRecorder::Find(int id) { return FindIn(entries, id); }

void MenuRecorder::SetItemText(int id, const std::string &text) {
    if (MenuEntry *e = Find(id))
        e->text = text;
}

void MenuRecorder::EnableItem(int id, bool enabled) { SetFlag(Find(id), kMenuGrayed, !enabled); }
void MenuRecorder::CheckItem(int id, bool checked) { SetFlag(Find(id), kMenuChecked, checked); }

}  // namespace ui
