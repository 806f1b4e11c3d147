/*
 * Prints a broken precondition to stderr and aborts.
 */
#include "foundation/require.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void FoundationPreconditionFailed(const char *condition, const char *file, int line) {
    // Directory and extension are dropped: "src/draw/line.cpp" prints as "line".
    const char *base = file;
    for (const char *p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    const char *dot = std::strrchr(base, '.');
    std::string name = dot ? std::string(base, dot) : std::string(base);
    std::fprintf(stderr, "PreCondition failed: %s, file %s, line %d\n", condition, name.c_str(), line);
    // Flushed here, since abort need not flush streams.
    std::fflush(stderr);
    std::abort();
}
