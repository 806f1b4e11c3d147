// Screenshots of what a person would see, saved as .bmp files under the build folder.
#pragma once
#include <windows.h>

#include <string>

// Saves the whole screen as build/<dir>/screenshots/<name>.
bool SaveScreenshot(const std::string &name);
