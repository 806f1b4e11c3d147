// The editing side of the editor shell that the device library reaches: devices and objects
// chosen from the Device and Object menus go to paste mode.
#pragma once

class DevicePasteMode;

DevicePasteMode &GetDeviceMenuPaste();
