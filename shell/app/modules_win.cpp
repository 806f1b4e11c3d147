#include "shell/app/modules_win.h"

#include "devlib/devmenu_win.h"
#include "devlib/devview.h"
#include "engine/cfgcomp.h"
#include "engine/cfgdpu.h"
#include "shell/frame/frame_win.h"
#include "shell/frame/menu.h"
#include "shell/frame/menubar_win.h"

namespace {

// Only reached when the platform has no compile UI of its own.
class QuietCompileUi : public CompileUi {
public:
    void Beep(uint32_t) override {}
    void ReadTerminal() override {}
    bool InStartup() override { return false; }
};

// The platform's beeps and terminal reads; the start-up state is the frame's.
class ShellCompileUi : public CompileUi {
public:
    void Beep(uint32_t type) override { Platform().Beep(type); }
    void ReadTerminal() override { Platform().ReadTerminal(); }
    bool InStartup() override {
        QvFrameWindow *frame = GetFrameWindow();
        return frame && frame->IsStarting();
    }

private:
    static CompileUi &Platform() {
        static QuietCompileUi quiet;
        return PlatformCompileUi(quiet);
    }
};

}  // namespace

CompileUi &GetShellCompileUi() {
    static ShellCompileUi compileUi;
    return compileUi;
}

// The device library builds platform menus; a build into any other sink gets no popup.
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
