#include "shell/view/viewdevice_win.h"

#include <memory>
#include <string>

#include "devlib/devmenu.h"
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

namespace {
// Keeps what the library's enabler decided for the one item it is asked about.
class EnableRecorder : public DevMenu {
public:
    std::unique_ptr<DevMenu> CreatePopup() override { return std::make_unique<EnableRecorder>(); }
    void AppendItem(uint32_t, int, const std::string &) override {}
    void AppendPopup(uint32_t, std::unique_ptr<DevMenu>, const std::string &) override {}
    void AppendSeparator() override {}
    void ModifyItem(int, const std::string &) override {}
    void EnableItem(int, bool on) override { enabled = on; }
    void CheckItem(int, bool) override {}
    bool enabled = false;
};
}  // namespace

bool IsDeviceMenuItemLive(int id) {
    EnableRecorder m;
    if (id >= kCmAgainFirst && id <= kCmAgainLast)
        EnableRecentDeviceItem(m, id, true);
    else if (id >= kCmLibraryFirst && id <= kCmLibraryLast)
        EnableLibraryItem(m, id, true);
    else if (id >= kCmObjectFirst && id <= kCmObjectLast)
        EnableObjectItem(m, id, true);
    else
        EnableDeviceItem(m, id, true);
    return m.enabled;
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
