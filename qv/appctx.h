// What the support library needs to know of the running program.
#pragma once
#include <string>

// Full path of the program file.
std::string GetProgramFileName();
