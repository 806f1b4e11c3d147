/*
 * Keeps each text sent to the terminal, in order, in one list shared by all callers.
 */
#include "shell/users/journal.h"
#include "shell/users/journal_native.h"

std::vector<std::string> &TerminalTextsForTest() {
    static std::vector<std::string> texts;
    return texts;
}

void SendToTerminal(const std::string &text) { TerminalTextsForTest().push_back(text); }
