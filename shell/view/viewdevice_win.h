// The view window's way to the device library's commands and item enablers.
#pragma once
#include <windows.h>

class QvView;

// The Again list, libraries, object classes and device tree (210-269, 1100-1999).
bool IsDeviceMenuCommand(int id);
void RunDeviceMenuCommand(int id, QvView &view);
void EnableDeviceMenuItem(HMENU menu, int id, bool designer);
// What the library's enabler says of the item for a user who may use it (an empty Again slot,
// an unknown library or object class is not).
bool IsDeviceMenuItemLive(int id);
// Define, remove, refresh and dump (201, 202, 203, 208) as view command hooks.
void InstallDeviceCommandHooks();
