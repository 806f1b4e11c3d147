#include <windows.h>

#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/compinfo_win.h"
#include "engine/hwfaildlg_win.h"
#include "engine/terminal_win.h"
#include "foundation/statbox_win.h"

namespace {

class WinCompileUi : public CompileUi {
public:
    void Beep(uint32_t type) override { MessageBeep(type); }
    void ReadTerminal() override {
        if (QvTerminalWindow *terminal = GetTerminalWindow())
            terminal->ReadLinks();
    }
    bool InStartup() override { return false; }
};


}  // namespace

CompileUi &PlatformCompileUi(CompileUi &) {
    static WinCompileUi ui;
    return ui;
}

void CompileConfig(QvConfig &config) {
    if (config.Engine().inCompile)
        return;  // refused inside its own compile, without a second box
    CompileInfoBox box(&config, config.Engine().linkA, "Compiling Configuration", ConfigWindowHandle(config));
    bool compiled = RunCompileSteps(config, box);
    if (!(compiled && GetCompileUi().InStartup()))
        box.WaitForOk();
}

void ShowCompileResults(QvConfig &config) {
    StatusBoxIF box(ConfigWindowHandle(config), "Compile Results");
    for (const ConfigEngineState::CompileResultItem &item : config.Engine().compileResults)
        box.SetItemText(item.number, item.text.c_str());
    box.WaitForOk();
}
