#include "document/config.h"
#include "engine/cfgcomp.h"
#include "engine/compinfo.h"

CompileUi &PlatformCompileUi(CompileUi &fallback) { return fallback; }

// Without boxes the compile reports into a silent progress interface.
void CompileConfig(QvConfig &config) {
    CompileInfo info(&config, config.Engine().linkA);
    RunCompileSteps(config, info);
}

void ShowCompileResults(QvConfig &) {}
