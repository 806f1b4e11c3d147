#include "shell/app/modules_win.h"

#include "engine/cfgcomp.h"
#include "shell/frame/frame_win.h"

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

