#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/compinfo.h"

// No speaker and no terminal window natively.
void CompileBeep(CompileBeepType) {}
void ReadTerminalDuringCompile() {}

// Without boxes the compile reports into a silent progress interface.
void CompileConfig(QvConfig &config) {
    CompileInfo info(&config, config.Engine().linkA);
    RunCompileSteps(config, info);
}

void ShowCompileResults(QvConfig &) {}
