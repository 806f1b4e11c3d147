/*
 * Holds the single copy of the document settings for the run: ReadDocumentSettings refills it,
 * turning negative times into 0, and GetDocumentSettings lends it by const reference.
 */
#include "document/docsettings.h"

#include "foundation/settings.h"

namespace {

DocumentSettings g_settings;

uint32_t NonNegative(int v) { return v < 0 ? 0u : static_cast<uint32_t>(v); }

}  // namespace

void ReadDocumentSettings() {
    g_settings.useAlgIdInChangeGroup = Read(kUseAlgIdInChangeGroup);
    g_settings.controlRepeatDelay = NonNegative(Read(kControlRepeatDelay));
    g_settings.controlRepeatPeriod = NonNegative(Read(kControlRepeatPeriod));
}

const DocumentSettings &GetDocumentSettings() { return g_settings; }
