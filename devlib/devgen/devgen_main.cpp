// Writes the sample device library: devgen DIRECTORY
#include <cstdio>
#include <string>

#include "devlib/devgen/sampledevices.h"
#include "samples/sampleviews.h"

// Exits with 2 for a wrong argument count, 1 when a device cannot be written and 0 on success; the
// sample classes are stopped before the result is examined.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: devgen DIRECTORY\n");
        return 2;
    }
    StartSampleClasses();
    std::string failed;
    bool ok = WriteSampleLibrary(argv[1], &failed);
    StopSampleClasses();
    if (!ok) {
        std::fprintf(stderr, "devgen: cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}
