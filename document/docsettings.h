// The document model's settings from [Orvel], read by ReadDocumentSettings (the console's
// start-up runs it in InitConfigManager) and kept for the run; until then the defaults.
#pragma once
#include <cstdint>

struct DocumentSettings {
    bool useAlgIdInChangeGroup = true;   // UseAlgIdInChangeGroup
    uint32_t controlRepeatDelay = 500;   // ControlRepeatDelay in ms, negative as 0
    uint32_t controlRepeatPeriod = 100;  // ControRepeatPeriod (so spelled) in ms, negative as 0
};
void ReadDocumentSettings();
const DocumentSettings &GetDocumentSettings();
