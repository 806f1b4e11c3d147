/*
 * Routes a device-menu id by its range to the library call that adds a recent device, toggles a
 * library, or adds an object or device. The enabled test walks the same ranges, but its last
 * branch takes every remaining id, while running such an id outside the device range does nothing.
 */
#include "shell/commands/devitems.h"

#include "devlib/devview.h"
#include "resources/command_ids.h"
#include "ui/menurec.h"

bool IsDeviceMenuCommand(int id) {
    return (id >= CM_AGAIN_FIRST && id <= CM_OBJECT_LAST) || (id >= CM_DEVICE_FIRST && id <= CM_DEVICE_LAST);
}

void RunDeviceMenuCommand(int id, QvView &view) {
    if (id >= CM_AGAIN_FIRST && id <= CM_AGAIN_LAST)
        AddRecentDevice(view, id);
    else if (id >= CM_LIBRARY_FIRST && id <= CM_LIBRARY_LAST)
        ToggleLibrary(view, id);
    else if (id >= CM_OBJECT_FIRST && id <= CM_OBJECT_LAST)
        AddObject(view, id);
    else if (id >= CM_DEVICE_FIRST && id <= CM_DEVICE_LAST)
        AddDevice(view, id);
}

// The library's enabler asked about one item, which stays grey unless the enabler enables it.
bool IsDeviceMenuItemLive(int id) {
    // The enablers work on a menu, so a throwaway one holds just this item, greyed beforehand: an
    // enabler that leaves it untouched counts as a no.
    ui::MenuRecorder m;
    m.AppendItem(id, "", ui::kMenuGrayed);
    if (id >= CM_AGAIN_FIRST && id <= CM_AGAIN_LAST)
        EnableRecentDeviceItem(m, id, true);
    else if (id >= CM_LIBRARY_FIRST && id <= CM_LIBRARY_LAST)
        EnableLibraryItem(m, id, true);
    else if (id >= CM_OBJECT_FIRST && id <= CM_OBJECT_LAST)
        EnableObjectItem(m, id, true);
    else
        EnableDeviceItem(m, id, true);
    return !(m.Find(id)->flags & ui::kMenuGrayed);
}
