// The edition, chosen once from the program file's base name, and the product-line names.
#pragma once
#include <string>

enum Edition : int { EditionUnknown = -1, EditionFull = 0, EditionCinema = 1 };

// 0 for a base name beginning "orvel", 1 for "rt450" (any case), else -1.
int EditionFromProgramName(const std::string &path);

// Cached once decided; an unknown name is tested again on every call.
int GetEdition();
void ResetEditionForTest(int edition = EditionUnknown);

// "Halcyra" for the full console, "Solvantic" otherwise.
const char *GetProductLineName();
std::string GetProductLineString();
