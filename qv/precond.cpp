/*
 * Prints which condition broke, and where, on standard error, then aborts. The entry points differ
 * in their opening words and in the source name: the first two reduce a path to its base name,
 * while the assertion prints the name as given.
 */
#include "qv/precond.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Accepts both kinds of slash and cuts at the last dot of the base name: "qv/contable.cpp" gives
// "contable".
std::string SourceName(const char *file) {
    const char *base = file;
    for (const char *p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    const char *dot = std::strrchr(base, '.');
    return dot ? std::string(base, dot) : std::string(base);
}

// The format must take a string, a string and an int, in that order.
[[noreturn]] void Fail(const char *format, const char *condition, const std::string &source, int line) {
    std::fprintf(stderr, format, condition, source.c_str(), line);
    std::fputc('\n', stderr);
    // Flushed by hand, as abort need not write out buffered text.
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void QvPreconditionFailed(const char *condition, const char *file, int line) {
    Fail("PreCondition failed: %s, file %s, line %d", condition, SourceName(file), line);
}

void QvPostconditionFailed(const char *condition, const char *file, int line) {
    Fail("PostCondition failed: %s, file %s, line %d", condition, SourceName(file), line);
}

void QvAssertionFailed(const char *condition, const char *source, int line) {
    Fail("Assertion failed: %s, file %s, line %d", condition, source, line);
}
