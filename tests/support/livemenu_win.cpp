/*
 * Walks a live menu by position, popups recursively, into the recorder's entry tree and lets
 * ui::MenuText turn that into text. Items the system or the MDI client put in are dropped by type
 * or by id range. Separators are held back by one step, because whether one belongs to the program
 * shows only from what follows it.
 */
#include "tests/support/livemenu_win.h"

#include <vector>

#include "ui/menurec.h"

namespace {

constexpr UINT kFirstChildId = 0xFF00;  // the id the frame gives its client's window list

std::vector<ui::MenuEntry> Read(HMENU menu, bool withState) {
    std::vector<ui::MenuEntry> entries;
    int n = GetMenuItemCount(menu);
    // Set by a separator and written out by the next kept item. With "Tile", separator, id 0xFF00,
    // nothing kept follows and windowList is set, so the result is "Tile" alone. Two separators in
    // a row both survive: the second writes out the first.
    bool pendingSeparator = false;
    bool windowList = false;
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        // Set afresh for each item, since the call overwrites cch with the length of the text it
        // copied.
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.fType & MFT_BITMAP)
            continue;
        // 0xF000 to 0xF1FF holds the system commands (SC_ values). An item with a submenu is kept
        // whatever its wID is, here and in the next test.
        if (!info.hSubMenu && info.wID >= 0xF000 && info.wID < 0xF200)
            continue;
        if (!info.hSubMenu && info.wID >= kFirstChildId && info.wID < kFirstChildId + 0x100) {
            windowList = true;
            continue;
        }
        if (pendingSeparator) {
            entries.push_back({ui::MenuEntry::Separator, "", 0, 0, {}});
            pendingSeparator = false;
        }
        if (info.fType & MFT_SEPARATOR) {
            pendingSeparator = true;
            continue;
        }
        ui::MenuEntry e;
        e.text = text;
        if (withState) {
            if (info.fState & MFS_GRAYED)
                e.flags |= ui::kMenuGrayed;
            if (info.fState & MFS_CHECKED)
                e.flags |= ui::kMenuChecked;
            // A column break is a type bit, not a state bit, yet it is reported only together with
            // the states.
            if (info.fType & MFT_MENUBARBREAK)
                e.flags |= ui::kMenuBarBreak;
        }
        if (info.hSubMenu) {
            e.kind = ui::MenuEntry::Popup;
            // A popup carries children and keeps the default id; only plain items take theirs from
            // wID.
            e.children = Read(info.hSubMenu, withState);
        } else {
            e.id = static_cast<int>(info.wID);
        }
        entries.push_back(std::move(e));
    }
    // A separator at the very end is the MDI client's, before its window list.
    if (pendingSeparator && !windowList)
        entries.push_back({ui::MenuEntry::Separator, "", 0, 0, {}});
    return entries;
}

}  // namespace

std::string ReadMenuText(HMENU menu, bool withState) {
    if (!menu || !IsMenu(menu))
        return "";
    return ui::MenuText(Read(menu, withState));
}
