// Writes the sample views into a directory:   samplegen DIRECTORY
// or the cinema edition's system files:       samplegen -cinema NAME DIRECTORY
#include <cstdio>
#include <cstring>
#include <string>

#include "samples/cinemafiles.h"
#include "samples/sampleviews.h"

int main(int argc, char **argv) {
    const bool cinema = argc == 4 && std::strcmp(argv[1], "-cinema") == 0;
    if (argc != 2 && !cinema) {
        std::fprintf(stderr, "usage: samplegen DIRECTORY\n       samplegen -cinema NAME DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[argc - 1];
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    StartSampleClasses();
    bool ok = cinema ? WriteCinemaSystemFiles(dir, argv[2]) : WriteSampleViews(dir);
    StopSampleClasses();
    if (!ok) {
        std::fprintf(stderr, "samplegen: the %s could not be written to %s\n",
                     cinema ? "cinema system files" : "sample views", dir.c_str());
        return 1;
    }
    return 0;
}
