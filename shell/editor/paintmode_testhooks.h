// What tests may reach into here; the console itself never calls these.
#pragma once

// Whether the mode has asked for the palette window (entered and not left since).
bool IsPaletteShownForTest();
