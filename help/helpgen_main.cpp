// Writes the help files: helpgen SOURCE-DIRECTORY DEVICE-LIBRARY OUTPUT-DIRECTORY
#include <cstdio>
#include <string>

#include "help/helpgen.h"
#include "samples/sampleviews.h"

// The object classes must be started before WriteHelpFiles builds the device reference, and they
// are stopped before the result is looked at, so a failed run stops them as well.
int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: helpgen SOURCE-DIRECTORY DEVICE-LIBRARY OUTPUT-DIRECTORY\n");
        return 2;
    }
    StartSampleClasses();
    std::string error;
    bool ok = WriteHelpFiles(argv[1], argv[2], argv[3], &error);
    StopSampleClasses();
    if (!ok) {
        std::fprintf(stderr, "helpgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
