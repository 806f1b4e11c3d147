// The native build's stand-ins for what the Windows build's bars define: the rebuilds are
// counted, and the Device and Object submenus, which the device library fills, have no library
// to read, so they are left out.
#include "shell/frame/menu.h"
#include "shell/users/usermenus.h"
#include "tests/support/shell/menubars_native.h"

namespace {
int g_rebuilds = 0;
}

void RebuildMenuBars() { ++g_rebuilds; }
int MenuBarRebuildsForTest() { return g_rebuilds; }
std::unique_ptr<ui::Menu> BuildDeviceSubmenu(ui::Menu &, const MenuContext &, MenuBar) { return nullptr; }
std::unique_ptr<ui::Menu> BuildObjectSubmenu(ui::Menu &, const MenuContext &, MenuBar) { return nullptr; }
