/*
 * Reports a broken precondition on stderr and aborts; the flush comes first because abort need not
 * write out buffers.
 */
#include "document/precond.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Cuts after the last slash, then at the last dot: "src/contable.cpp" gives "contable".
std::string SourceName(const char *file) {
    const char *base = file;
    for (const char *p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    const char *dot = std::strrchr(base, '.');
    return dot ? std::string(base, dot) : std::string(base);
}
}  // namespace

void PreconditionFailed(const char *condition, const char *file, int line) {
    std::fprintf(stderr, "PreCondition failed: %s, file %s, line %d\n", condition, SourceName(file).c_str(), line);
    std::fflush(stderr);
    std::abort();
}
