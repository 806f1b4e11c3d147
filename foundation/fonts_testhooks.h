// What tests may reach into here; the console itself never calls these.
#pragma once
#include <string>

// The directory (with its trailing backslash) the bitmap font file is added from and removed
// from; empty, as at start, for the program's own directory.
void SetFontFileDirectoryForTest(const std::string &dir);
