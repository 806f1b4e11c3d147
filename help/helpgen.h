// Makes the two help files: the console's manual from the topic sources kept beside this file,
// and the device reference from a device library. The kept copies in help/ are what
// WriteHelpFiles makes; the Windows build copies them beside the programs, the native build
// writes them there itself. Regenerate them with: helpgen help samples/devices help
#pragma once
#include <string>

#include "foundation/helpfile.h"

// The manual: every ".txt" or ".rtf" topic source of `dir`, the order of its contents from the
// file "contents" there, and the using-help topic "using-help.txt" of the same folder.
bool BuildManual(const std::string &dir, HelpFile *file, std::string *error);
// One topic per device file of the library under `root` (library, category and device folders),
// one per library, the reference's overview, and the using-help topic from `sourceDir`.
// The object classes must be started.
bool BuildDeviceReference(const std::string &root, const std::string &sourceDir, HelpFile *file,
                          std::string *error);
// Writes "rt450.hlp" and "devices.hlp" into `outDir`.
bool WriteHelpFiles(const std::string &sourceDir, const std::string &deviceRoot, const std::string &outDir,
                    std::string *error);
