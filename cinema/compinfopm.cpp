/*
 * Runs the engine's compile steps with an info object that takes its message pumping and its owner
 * window from the command's progress dialog.
 */
#include "cinema/compinfopm.h"

#include "cinema/steprun.h"
#include "engine/cfgcomp.h"

CompileInfoPM::CompileInfoPM(QvConfig *config, DpuLink *link, CinemaProgress &progress)
    : CompileInfo(config, link), progress_(progress) {}

CompileInfoPM::~CompileInfoPM() = default;

bool CompileInfoPM::IsCanceled() {
    progress_.CancelRequested();  // only for its message pump: a connect's compile runs to its end
    return false;
}

void *CompileInfoPM::GetWindowHandle() { return progress_.OwnerWindow(); }

bool CompileForConnect(QvConfig &config, DpuLink *link, CinemaProgress &progress) {
    // Lives for this call only and keeps a reference to progress.
    CompileInfoPM info(&config, link, progress);
    return RunCompileSteps(config, info);
}
