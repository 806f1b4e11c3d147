/*
 * Gives the bitmap cache its POSIX file reading, current directory and clock, and the default
 * image maker.
 */
#include <unistd.h>

#include <chrono>

#include "foundation/bitmap_platform.h"
#include "ui/gfx/image.h"

BitmapEnvironment DefaultBitmapEnvironment() {
    BitmapEnvironment env;
    env.readFile = ReadWholeBitmapFile;
    env.currentDirectory = [] {
        char buf[4096];
        std::string dir = getcwd(buf, sizeof buf) ? buf : "";
        return dir.empty() || dir.back() == '/' ? dir : dir + "/";
    };
    env.tickCount = [] {
        using namespace std::chrono;
        // The cast wraps after about 49.7 days, so only unsigned differences between two readings
        // mean anything.
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    return env;
}

QvImageMaker &ProductImageMaker() { return DefaultImageMaker(); }
