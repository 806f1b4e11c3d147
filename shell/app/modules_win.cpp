#include "shell/app/modules_win.h"

#include "devlib/devmenu_win.h"
#include "devlib/devview.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/frame/menubar_win.h"

namespace {

// The compile's status box closes by itself while the frame's start-up chain runs.
bool FrameIsStarting() {
    QvFrameWindow *frame = GetFrameWindow();
    return frame && frame->IsStarting();
}

// The device library builds platform menus; a build into any other sink gets no popup.
MenuHandle DeviceMenu(MenuSink &sink, const MenuContext &, int) {
    if (!dynamic_cast<Win32MenuSink *>(&sink))
        return 0;
    return reinterpret_cast<MenuHandle>(BuildDeviceMenuHandle());
}

MenuHandle ObjectMenu(MenuSink &sink, const MenuContext &, int) {
    if (!dynamic_cast<Win32MenuSink *>(&sink))
        return 0;
    return reinterpret_cast<MenuHandle>(BuildObjectMenuHandle());
}

}  // namespace

void InstallEngineLayer() {
    SetConfigEngine(&GetDpuConfigEngine());
    SetStartupTest(FrameIsStarting);
}

void InstallDeviceLibrary() {
    SetDeviceMenuBuilder(DeviceMenu);
    SetObjectMenuBuilder(ObjectMenu);
    SetDeviceMenuRefreshHook(RefreshMenusForDevices);
}
