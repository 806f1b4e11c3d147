// Writes the console's pictures into a directory, its icons into another and its bitmap font
// into a third: artgen DIR [ICONDIR [FONTDIR]]
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "resources/artgen/artwork.h"

int main(int argc, char **argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: artgen DIR [ICONDIR [FONTDIR]]\n");
        return 2;
    }
    // Every picture is built and paired with its directory before the first file is opened.
    std::vector<std::pair<std::string, ArtFile>> files;
    for (int a = 1; a < argc; ++a) {
        std::string dir = argv[a];
        // An empty argument stays empty: adding a slash would turn the current directory into the
        // root.
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
            dir += '/';
        // The argument's position chooses the builder: pictures, icons, then the font.
        for (ArtFile &f : a == 1 ? BuildArtwork() : a == 2 ? BuildIcons() : std::vector<ArtFile>{BuildTinyFont()})
            files.push_back({dir, f});
    }
    for (const auto &entry : files) {
        const std::string &dir = entry.first;
        const ArtFile &f = entry.second;
        std::string path = dir + f.name;
        std::FILE *out = std::fopen(path.c_str(), "wb");
        // A short write counts as failure too. The run stops at the first one with status 1,
        // leaving earlier files in place.
        if (!out || std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) != f.bytes.size()) {
            std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
            if (out)
                std::fclose(out);
            return 1;
        }
        std::fclose(out);
    }
    return 0;
}
