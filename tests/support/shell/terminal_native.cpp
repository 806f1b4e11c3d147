/*
 * Appends each text sent to one static vector, which callers reach by reference.
 */
#include "shell/users/journal.h"
#include "tests/support/shell/terminal_native.h"

std::vector<std::string> &TerminalTextsForTest() {
    static std::vector<std::string> texts;
    return texts;
}

void SendToTerminal(const std::string &text) { TerminalTextsForTest().push_back(text); }
