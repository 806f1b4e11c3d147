#include "document/launch.h"

// Programs are started only by the Windows build.
bool LaunchCommandLine(const std::string &) { return false; }
