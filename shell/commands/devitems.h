// The Device popup's and the object-class popup's items: recent devices, libraries, object
// classes and the library's devices, each a range of command ids the device library gives out.
#pragma once

class QvView;

bool IsDeviceMenuCommand(int id);
// Adds the device or object, or shows or hides the library, of the item.
void RunDeviceMenuCommand(int id, QvView &view);
// Whether the library's enabler would enable the item for a user who may use it.
bool IsDeviceMenuItemLive(int id);
