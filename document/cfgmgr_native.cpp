#include <string>

// Native builds have no drive letters and no removable drives to skip.
bool PlatformIsRemovableDrive(const std::string &) { return false; }
