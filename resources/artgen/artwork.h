// The console's own pictures: node images and the pictures of the control styles, drawn in
// code so that they can be rebuilt and checked. Each is a 24-bit .bmp with a 40-byte header;
// the areas in a style's key colour take the control's colour when painted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ArtFile {
    std::string name;  // lower-case file name, as the styles and nodes ask for it
    std::vector<uint8_t> bytes;
};

std::vector<ArtFile> BuildArtwork();
// The main window's icons, kept in resources/icons: "tolvan.ico" and "zquil.ico" (32 x 32).
std::vector<ArtFile> BuildIcons();
// The 7-pixel fixed-pitch bitmap font "tessel.fon" (face "Tessel"), kept in resources/fonts:
// the application's tiny font, which the programs add from their directory at start.
ArtFile BuildTinyFont();
