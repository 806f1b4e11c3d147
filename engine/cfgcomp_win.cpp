/*
 * Runs the compile steps behind a Windows progress box, shows the stored item texts of a compile
 * again in a second box, and supplies the beep and the terminal reading.
 */
#include <windows.h>

#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/compinfo_win.h"
#include "engine/hwfaildlg_win.h"
#include "engine/terminal_win.h"
#include "foundation/statbox_win.h"

void CompileBeep(CompileBeepType type) { MessageBeep(type); }

void ReadTerminalDuringCompile() {
    if (QvTerminalWindow *terminal = GetTerminalWindow())
        terminal->ReadLinks();
}

void CompileConfig(QvConfig &config) {
    if (config.Engine().inCompile)
        return;  // refused inside its own compile, without a second box
    CompileInfoBox box(&config, config.Engine().linkA, "Compiling Configuration", ConfigWindowHandle(config));
    bool compiled = RunCompileSteps(config, box);
    // The box goes without an OK just when the compile succeeded during startup; a failed one
    // still waits then.
    if (!(compiled && IsStartupRunning()))
        box.WaitForOk();
}

void ShowCompileResults(QvConfig &config) {
    StatusBoxIF box(ConfigWindowHandle(config), "Compile Results");
    for (const ConfigEngineState::CompileResultItem &item : config.Engine().compileResults)
        box.SetItemText(item.number, item.text.c_str());
    box.WaitForOk();
}
