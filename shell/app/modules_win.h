// The modules below the shell, joined to it.
#pragma once

// Every configuration goes through the engine layer; the compile is the console's own (its
// status box closes by itself during the start-up chain), and the frame's activation is the
// engine layer's.
void InstallEngineLayer();

// The Device and object-class popups of the bars come from the device library, which asks the
// frame to rebuild its bars when the Device menu changes; its devices go at shutdown with the
// open configurations, while the fonts, styles and bitmaps they use still exist.
void InstallDeviceLibrary();

// The cinema edition's steps, port dialogs and flash upgrade, and the frame's ways to its
// processor (no-save marking, connect and disconnect).
void InstallCinemaModule();
