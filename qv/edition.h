// The edition, chosen once from the program file's base name, and the product-line names.
#pragma once
#include <string>

#include "qv/facts.h"

// EditionFull for a base name beginning "orvel", EditionCinema for "rt450" (any case), else
// EditionUnknown.
Edition EditionFromProgramName(const std::string &path);

// Cached once decided; an unknown name is tested again on every call.
Edition GetEdition();

// "Halcyra" for the full console, "Solvantic" otherwise.
const char *GetProductLineName();
std::string GetProductLineString();
