// Without windows there is no terminal to show the results; the native profiler tests end
// their profilers, so the results are dropped rather than refused.
#include "engine/profiler.h"

void WriteProfileResults(const std::string &) {}
