// The modules below the shell, joined to it.
#pragma once

// Every configuration goes through the engine layer; the compile is the console's own (its
// status box closes by itself during the start-up chain), and the frame's activation is the
// engine layer's.
void InstallEngineLayer();
