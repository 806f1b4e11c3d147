#include "shell/frame/menubar_win.h"

#include "shell/users/usermenus.h"

#include "devlib/devmenu_win.h"
#include "qv/edition.h"
#include "shell/frame/frame_win.h"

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

HMENU H(MenuHandle m) { return reinterpret_cast<HMENU>(m); }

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

HMENU BuildBar(int viewFlag) {
    Win32MenuSink sink;
    return H(BuildMenuBar(sink, CurrentMenuContext(), GetEdition(), viewFlag));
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

MenuHandle Win32MenuSink::CreateBar() { return reinterpret_cast<MenuHandle>(CreateMenu()); }
MenuHandle Win32MenuSink::CreatePopup() { return reinterpret_cast<MenuHandle>(CreatePopupMenu()); }
void Win32MenuSink::AppendItem(MenuHandle menu, const char *text, int id) {
    AppendMenuA(H(menu), MF_STRING, static_cast<UINT_PTR>(id), text);
}
void Win32MenuSink::AppendPopup(MenuHandle menu, MenuHandle popup, const char *text) {
    AppendMenuA(H(menu), MF_STRING | MF_POPUP, static_cast<UINT_PTR>(popup), text);
}
void Win32MenuSink::AppendSeparator(MenuHandle menu) { AppendMenuA(H(menu), MF_SEPARATOR, 0, nullptr); }
void Win32MenuSink::Destroy(MenuHandle menu) { DestroyMenu(H(menu)); }

void CreateEmptyMenuBar() {
    g_viewBar = g_terminalBar = g_currentBar = g_contextMenu = nullptr;
    g_emptyBar = CreateMenu();
}

void SetMenuBar(int kind) {
    QvFrameWindow *frame = GetFrameWindow();
    if (!frame || !frame->Handle())
        return;
    switch (kind) {
    case 1:
    case 2: {
        HMENU &bar = kind == 1 ? g_viewBar : g_terminalBar;
        if (!bar)
            bar = BuildBar(kind == 1 ? 1 : 0);
        if (g_currentBar != bar)
            Install(*frame, bar);
        break;
    }
    case -1: {
        int shown = g_currentBar == g_viewBar ? 1 : g_currentBar == g_terminalBar ? 2 : 0;
        // The bar shown is replaced by its rebuilt self in one step, before the old bars go:
        // an empty bar in between would be drawn, and the frame laid out, once more for nothing.
        if (shown == 0)
            Install(*frame, g_emptyBar);
        HMENU oldView = g_viewBar, oldTerminal = g_terminalBar;
        g_viewBar = g_terminalBar = nullptr;
        RetireContextMenu();
        SetMenuBar(shown);
        DestroyIfMenu(oldView);
        DestroyIfMenu(oldTerminal);
        break;
    }
    default:
        break;
    }
}

void RebuildMenuBars() { SetMenuBar(-1); }
void RefreshMenusForDevices() { SetMenuBar(-1); }

HMENU MakeViewPopupMenu() {
    if (!g_contextMenu) {
        Win32MenuSink sink;
        g_contextMenu = H(BuildViewPopupMenu(sink, CurrentMenuContext()));
    }
    return g_contextMenu;
}

void TrackViewPopupMenu(HWND owner, int x, int y) {
    HMENU menu = MakeViewPopupMenu();
    if (!menu)
        return;
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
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

MenuHandle BuildDeviceSubmenu(MenuSink &sink, const MenuContext &, int) {
    if (!dynamic_cast<Win32MenuSink *>(&sink))
        return 0;
    return reinterpret_cast<MenuHandle>(BuildDeviceMenuHandle());
}

MenuHandle BuildObjectSubmenu(MenuSink &sink, const MenuContext &, int) {
    if (!dynamic_cast<Win32MenuSink *>(&sink))
        return 0;
    return reinterpret_cast<MenuHandle>(BuildObjectMenuHandle());
}
