#include "shell/commands/devitems.h"

#include <memory>
#include <string>

#include "devlib/devmenu.h"
#include "devlib/devview.h"
#include "resources/command_ids.h"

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
    if (id >= CM_AGAIN_FIRST && id <= CM_AGAIN_LAST)
        EnableRecentDeviceItem(m, id, true);
    else if (id >= CM_LIBRARY_FIRST && id <= CM_LIBRARY_LAST)
        EnableLibraryItem(m, id, true);
    else if (id >= CM_OBJECT_FIRST && id <= CM_OBJECT_LAST)
        EnableObjectItem(m, id, true);
    else
        EnableDeviceItem(m, id, true);
    return m.enabled;
}
