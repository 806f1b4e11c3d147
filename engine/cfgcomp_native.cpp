#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/compinfo.h"
#include "qv/precond.h"

// No speaker natively, and the native compile tests need the beeps silent; no terminal window
// to read either.
void CompileBeep(CompileBeepType) {}
void ReadTerminalDuringCompile() {}

// Without boxes the compile reports into a silent progress interface.
void CompileConfig(QvConfig &config) {
    CompileInfo info(&config, config.Engine().linkA);
    RunCompileSteps(config, info);
}

void ShowCompileResults(QvConfig &) {
    QvPreconditionFailed("the compile results window (none natively)", __FILE__, __LINE__);
}
