#include <windows.h>

#include <string>

#include "qv/qvfs.h"

// The drive type of the root of the path ("A:\"); a path without a drive has none to ask.
bool PlatformIsRemovableDrive(const std::string &path) {
    std::string drive, dir, name, ext;
    SplitPath(path, &drive, &dir, &name, &ext);
    if (drive.empty())
        return false;
    return GetDriveTypeA((drive + "\\").c_str()) == DRIVE_REMOVABLE;
}
