/*
 * Reads the program's path from the /proc/self/exe link; a failed read gives an empty string.
 */
#include <unistd.h>

#include <climits>

#include "qv/appctx.h"

std::string GetProgramFileName() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
