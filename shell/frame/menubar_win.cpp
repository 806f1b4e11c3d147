/*
 * Builds the view bar, the terminal bar and the context menu on first use, keeps their handles in
 * globals and swaps bars on the frame. SetMenuBar fills an empty slot and installs the bar;
 * RebuildMenuBars empties the slots, lets SetMenuBar fill the shown one again and deletes the old
 * handles last. CreateEmptyMenuBar has to run before the first bar is built, because it resets the
 * handles without deleting anything. The globals own the menus, so callers must not destroy a
 * handle they are given.
 */
#include "shell/frame/menubar_win.h"

#include "shell/users/usermenus.h"

#include "devlib/devview.h"
#include "qv/edition.h"
#include "qv/precond.h"
#include "shell/frame/frame_win.h"
#include "ui/menu_win.h"

namespace {

HMENU g_viewBar = nullptr;
HMENU g_terminalBar = nullptr;
HMENU g_currentBar = nullptr;
HMENU g_contextMenu = nullptr;
// The context menu while the platform's menu loop tracks it, and one a rebuild has replaced
// meanwhile: the loop still reads it, so it is deleted only after the loop.
HMENU g_trackedMenu = nullptr;
HMENU g_retiredMenu = nullptr;
HMENU g_emptyBar = nullptr;

// IsMenu guards against a handle the system has already deleted, as it does with a menu attached
// to a destroyed window; the slot is null afterwards either way.
void DestroyIfMenu(HMENU &menu) {
    if (menu && IsMenu(menu))
        DestroyMenu(menu);
    menu = nullptr;
}

void RetireContextMenu() {
    if (g_contextMenu && g_contextMenu == g_trackedMenu) {
        g_retiredMenu = g_contextMenu;
        g_contextMenu = nullptr;
        return;
    }
    DestroyIfMenu(g_contextMenu);
}

HMENU BuildBar(MenuBar bar) {
    ui::WinMenu menu = ui::WinMenu::NewBar();
    BuildMenuBar(menu, CurrentMenuContext(), GetEdition(), bar);
    return menu.Release();
}

// The popup that receives the list of open MDI windows.
HMENU FindWindowPopup(HMENU bar) {
    int n = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < n; ++i) {
        char text[64] = "";
        GetMenuStringA(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (lstrcmpA(text, "&Window") == 0)
            return GetSubMenu(bar, i);
    }
    return nullptr;
}

// With an MDI client the bar goes through WM_MDISETMENU, so that the client can keep its window
// list in the popup. Neither way deletes the bar replaced.
void Install(QvFrameWindow &frame, HMENU bar) {
    if (frame.Client())
        SendMessageA(frame.Client(), WM_MDISETMENU, reinterpret_cast<WPARAM>(bar),
                     reinterpret_cast<LPARAM>(FindWindowPopup(bar)));
    else
        SetMenu(frame.Handle(), bar);
    DrawMenuBar(frame.Handle());
    g_currentBar = bar;
}

}  // namespace

void CreateEmptyMenuBar() {
    g_viewBar = g_terminalBar = g_currentBar = g_contextMenu = nullptr;
    g_emptyBar = CreateMenu();
}

void SetMenuBar(MenuBar bar) {
    QV_REQUIRE(bar != MenuBar::Both, "bar != Both");
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame || !frame->Handle() || bar == MenuBar::None)
        return;
    // The reference ties the cache slot to the build, so a bar built here is stored for the next
    // call.
    HMENU &menu = bar == MenuBar::View ? g_viewBar : g_terminalBar;
    if (!menu)
        menu = BuildBar(bar);
    if (g_currentBar != menu)
        Install(*frame, menu);
}

void RebuildMenuBars() {
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame || !frame->Handle())
        return;
    // The kind is found by comparing handles, so this must come before the slots are cleared.
    MenuBar shown = g_currentBar == g_viewBar       ? MenuBar::View
                    : g_currentBar == g_terminalBar ? MenuBar::Terminal
                                                    : MenuBar::None;
    // The bar shown is replaced by its rebuilt self in one step, before the old bars go:
    // an empty bar in between would be drawn, and the frame laid out, once more for nothing.
    if (shown == MenuBar::None)
        Install(*frame, g_emptyBar);
    HMENU oldView = g_viewBar, oldTerminal = g_terminalBar;
    g_viewBar = g_terminalBar = nullptr;
    RetireContextMenu();
    SetMenuBar(shown);
    // Deleted only now: while the old handles exist the new bar cannot get the same value, so
    // SetMenuBar sees a different handle and installs it.
    DestroyIfMenu(oldView);
    DestroyIfMenu(oldTerminal);
}

void RefreshMenusForDevices() { RebuildMenuBars(); }

HMENU MakeViewPopupMenu() {
    if (!g_contextMenu) {
        ui::WinMenu popup = ui::WinMenu::NewPopup();
        BuildViewPopupMenu(popup, CurrentMenuContext());
        g_contextMenu = popup.Release();
    }
    return g_contextMenu;
}

void TrackViewPopupMenu(HWND owner, int x, int y) {
    HMENU menu = MakeViewPopupMenu();
    if (!menu)
        return;
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // A nested call puts the outer menu back afterwards, so a rebuild still finds it in use.
    HMENU outer = g_trackedMenu;
    g_trackedMenu = menu;
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    g_trackedMenu = outer;
    if (g_retiredMenu == menu)
        DestroyIfMenu(g_retiredMenu);
}

void DestroyMenuBars() {
    DestroyIfMenu(g_viewBar);
    DestroyIfMenu(g_terminalBar);
    RetireContextMenu();
    DestroyIfMenu(g_emptyBar);
    g_currentBar = nullptr;
}

HMENU GetCurrentMenuBar() { return g_currentBar; }

// The cast on a pointer gives null for a menu of another kind, which then gets no submenu.
std::unique_ptr<ui::Menu> BuildDeviceSubmenu(ui::Menu &parent, const MenuContext &, MenuBar) {
    if (!dynamic_cast<ui::WinMenu *>(&parent))
        return nullptr;
    std::unique_ptr<ui::Menu> popup = parent.CreatePopup();
    BuildDeviceMenu(*popup);
    return popup;
}

std::unique_ptr<ui::Menu> BuildObjectSubmenu(ui::Menu &parent, const MenuContext &, MenuBar) {
    if (!dynamic_cast<ui::WinMenu *>(&parent))
        return nullptr;
    std::unique_ptr<ui::Menu> popup = parent.CreatePopup();
    BuildObjectMenu(*popup);
    return popup;
}
