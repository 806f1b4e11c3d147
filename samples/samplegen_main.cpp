// Writes the sample views into a directory:   samplegen DIRECTORY
#include <cstdio>
#include <string>

#include "samples/sampleviews.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: samplegen DIRECTORY\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    StartSampleClasses();
    bool ok = WriteSampleViews(dir);
    StopSampleClasses();
    if (!ok) {
        std::fprintf(stderr, "samplegen: the sample views could not be written to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
