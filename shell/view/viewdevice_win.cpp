#include "shell/view/viewdevice_win.h"

#include "devlib/devmenu_win.h"
#include "devlib/devview.h"
#include "resources/command_ids.h"

void EnableDeviceMenuItem(HMENU menu, int id, bool designer) {
    DevMenuWin m(menu);
    if (id >= CM_AGAIN_FIRST && id <= CM_AGAIN_LAST)
        EnableRecentDeviceItem(m, id, designer);
    else if (id >= CM_LIBRARY_FIRST && id <= CM_LIBRARY_LAST)
        EnableLibraryItem(m, id, designer);
    else if (id >= CM_OBJECT_FIRST && id <= CM_OBJECT_LAST)
        EnableObjectItem(m, id, designer);
    else
        EnableDeviceItem(m, id, designer);
}
