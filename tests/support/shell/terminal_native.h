// The native build's terminal window: without windows there is none, so the tests' stand-in
// keeps the texts sent to it.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> &TerminalTextsForTest();
