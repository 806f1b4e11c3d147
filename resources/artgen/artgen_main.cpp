// Writes the console's pictures into a directory: artgen DIR
#include <cstdio>
#include <string>

#include "resources/artgen/artwork.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    for (const ArtFile &f : BuildArtwork()) {
        std::string path = dir + f.name;
        std::FILE *out = std::fopen(path.c_str(), "wb");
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
