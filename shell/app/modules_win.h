// The modules below the shell, joined to it.
#pragma once

// Every configuration goes through the engine layer; the compile is the console's own (its
// status box closes by itself during the start-up chain).
void InstallEngineLayer();

// The device library asks the frame to rebuild its bars when the Device menu changes.
void InstallDeviceLibrary();
