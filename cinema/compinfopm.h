// The compile that Connect To Processor runs, reported into the command's progress dialog.
#pragma once
#include "engine/compinfo.h"

class CinemaProgress;

// The dialog keeps the step "Compiling" for the whole compile (the compile's own lines are not
// shown); each cancel question lets the dialog's waiting messages through and is answered
// "not cancelled", so the compile cannot be stopped from it; the compile's boxes (the preset
// load question) belong to the dialog.
class CompileInfoPM : public CompileInfo {
public:
    CompileInfoPM(QvConfig *config, DpuLink *link, CinemaProgress &progress);
    ~CompileInfoPM() override;

    bool IsCanceled() override;
    void *GetWindowHandle() override;

private:
    CinemaProgress &progress_;
};

// Compiles the configuration on the link through a CompileInfoPM; true when engine A ends
// compiled.
bool CompileForConnect(QvConfig &config, DpuLink *link, CinemaProgress &progress);
