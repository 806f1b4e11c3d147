#include "tests/support/livemenu_win.h"

namespace {

constexpr UINT kFirstChildId = 0xFF00;  // the id the frame gives its client's window list

void Read(std::string &out, HMENU menu, int depth) {
    std::string lines;
    int n = GetMenuItemCount(menu);
    bool pendingSeparator = false;
    bool windowList = false;
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        if (info.fType & MFT_BITMAP)
            continue;
        if (!info.hSubMenu && info.wID >= 0xF000 && info.wID < 0xF200)
            continue;
        if (!info.hSubMenu && info.wID >= kFirstChildId && info.wID < kFirstChildId + 0x100) {
            windowList = true;
            continue;
        }
        std::string indent(static_cast<size_t>(depth) * 2, ' ');
        if (pendingSeparator) {
            lines += indent + "-----\n";
            pendingSeparator = false;
        }
        if (info.fType & MFT_SEPARATOR) {
            pendingSeparator = true;
            continue;
        }
        std::string t;
        for (const char *p = text; *p; ++p)
            t += *p == '\t' ? std::string("\\t") : std::string(1, *p);
        if (info.hSubMenu) {
            lines += indent + t + " >\n";
            Read(lines, info.hSubMenu, depth + 1);
        } else {
            lines += indent + t + " [" + std::to_string(info.wID) + "]\n";
        }
    }
    // A separator at the very end is the MDI client's, before its window list.
    if (pendingSeparator && !windowList)
        lines += std::string(static_cast<size_t>(depth) * 2, ' ') + "-----\n";
    out += lines;
}

}  // namespace

std::string ReadMenuText(HMENU menu) {
    std::string out;
    if (menu && IsMenu(menu))
        Read(out, menu, 0);
    return out;
}
