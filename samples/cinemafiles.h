// The cinema edition's system files, made from the mixer sample: the system configuration
// <name>.cfg and its factory settings <name>.def, the settings archive that a connect unpacks
// into the system directory when it configures a processor.
#pragma once
#include <string>

// The work files of the factory settings, as the server reads them: preset 0 with the mixer's
// control values (one line per parameter: hex id, value, text) and its empty schedule.
std::string FactoryPresetText();
std::string FactoryScheduleText();

// Writes <directory><name>.cfg and <directory><name>.def; the directory ends in a separator.
// False when either could not be written.
bool WriteCinemaSystemFiles(const std::string &directory, const std::string &name);
