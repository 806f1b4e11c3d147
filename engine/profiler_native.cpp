// Without windows there is no terminal to show the results.
#include "engine/profiler.h"

void WriteProfileResults(const std::string &) {}
