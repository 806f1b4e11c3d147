/*
 * Counts each rebuild asked for and answers both submenu builders with a null handle, so no menu
 * exists here.
 */
#include "shell/users/usermenus.h"
#include "shell/frame/menu.h"
#include "shell/frame/menubar_native.h"

namespace {
int g_rebuilds = 0;
}

void RebuildMenuBars() { ++g_rebuilds; }
int MenuBarRebuildsForTest() { return g_rebuilds; }
MenuHandle BuildDeviceSubmenu(MenuSink &, const MenuContext &, int) { return 0; }
MenuHandle BuildObjectSubmenu(MenuSink &, const MenuContext &, int) { return 0; }
