// The native build's stand-in for the terminal window: without windows there is none, so it
// keeps the texts sent to it, for the tests.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> &TerminalTextsForTest();
