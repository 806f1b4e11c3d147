#include "shell/view/viewdevice_win.h"

#include "devlib/devmenu_win.h"
#include "devlib/devview.h"
#include "shell/frame/cmdtable.h"
#include "shell/view/viewcmds.h"

bool IsDeviceMenuCommand(int id) {
    return (id >= kCmAgainFirst && id <= kCmObjectLast) || (id >= kCmDeviceFirst && id <= kCmDeviceLast);
}

void RunDeviceMenuCommand(int id, QvView &view) {
    if (id >= kCmAgainFirst && id <= kCmAgainLast)
        AddRecentDevice(view, id);
    else if (id >= kCmLibraryFirst && id <= kCmLibraryLast)
        ToggleLibrary(view, id);
    else if (id >= kCmObjectFirst && id <= kCmObjectLast)
        AddObject(view, id);
    else if (id >= kCmDeviceFirst && id <= kCmDeviceLast)
        AddDevice(view, id);
}

void EnableDeviceMenuItem(HMENU menu, int id, bool designer) {
    DevMenuWin m(menu);
    if (id >= kCmAgainFirst && id <= kCmAgainLast)
        EnableRecentDeviceItem(m, id, designer);
    else if (id >= kCmLibraryFirst && id <= kCmLibraryLast)
        EnableLibraryItem(m, id, designer);
    else if (id >= kCmObjectFirst && id <= kCmObjectLast)
        EnableObjectItem(m, id, designer);
    else
        EnableDeviceItem(m, id, designer);
}

void InstallDeviceCommandHooks() {
    SetViewCommandHook(kCmDefineDevice, kCmDefineDevice,
                       {[](int, QvView &v, QvConfig *) { DefineDevice(v); },
                        [](int, QvView &v, QvConfig *) { return CanDefineDevice(v); }});
    SetViewCommandHook(kCmRemoveDevices, kCmRemoveDevices,
                       {[](int, QvView &v, QvConfig *) { RemoveDevice(v); },
                        [](int, QvView &v, QvConfig *) { return CanRemoveDevice(v); }});
    SetViewCommandHook(kCmRefreshDeviceMenu, kCmRefreshDeviceMenu,
                       {[](int, QvView &v, QvConfig *) { RefreshDeviceMenu(v); },
                        [](int, QvView &v, QvConfig *) { return CanRefreshDeviceMenu(v); }});
    SetViewCommandHook(kCmDumpDeviceMenuCatalog, kCmDumpDeviceMenuCatalog,
                       {[](int, QvView &v, QvConfig *) { DumpDeviceMenu(v); },
                        [](int, QvView &v, QvConfig *) { return CanDumpDeviceMenu(v); }});
}
