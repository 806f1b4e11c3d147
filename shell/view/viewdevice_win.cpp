/*
 * Routes a device menu item to the enabler for its id range; an id in none of the three ranges
 * goes to EnableDeviceItem, so callers check IsDeviceMenuCommand first.
 */
#include "shell/view/viewdevice_win.h"

#include "devlib/devview.h"
#include "resources/command_ids.h"
#include "ui/menu_win.h"

void EnableDeviceMenuItem(HMENU menu, int id, bool designer) {
    ui::WinMenu m(menu);
    if (id >= CM_AGAIN_FIRST && id <= CM_AGAIN_LAST)
        EnableRecentDeviceItem(m, id, designer);
    else if (id >= CM_LIBRARY_FIRST && id <= CM_LIBRARY_LAST)
        EnableLibraryItem(m, id, designer);
    else if (id >= CM_OBJECT_FIRST && id <= CM_OBJECT_LAST)
        EnableObjectItem(m, id, designer);
    else
        EnableDeviceItem(m, id, designer);
}
