#include "document/docsettings.h"

#include "foundation/settings.h"

namespace {

DocumentSettings g_settings;

uint32_t NonNegative(int v) { return v < 0 ? 0u : static_cast<uint32_t>(v); }

}  // namespace

void ReadDocumentSettings() {
    g_settings.useAlgIdInChangeGroup = ReadIniBool("UseAlgIdInChangeGroup", true);
    g_settings.controlRepeatDelay = NonNegative(ReadIniInt("ControlRepeatDelay", 500));
    g_settings.controlRepeatPeriod = NonNegative(ReadIniInt("ControRepeatPeriod", 100));
}

const DocumentSettings &GetDocumentSettings() { return g_settings; }
