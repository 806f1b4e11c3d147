// The modules below the shell, joined to it.
#pragma once

// Every configuration goes through the engine layer; the compile is the console's own (its
// status box closes by itself during the start-up chain).
void InstallEngineLayer();

// The Device and object-class popups of the bars come from the device library, which asks the
// frame to rebuild its bars when the Device menu changes.
void InstallDeviceLibrary();
