/*
 * Looks up the terminal window at each call and passes the text on.
 */
#include "shell/users/journal.h"

#include "engine/terminal_win.h"

void SendToTerminal(const std::string &text) {
    if (QvTerminalWindow *terminal = GetTerminalWindow())
        terminal->PutOutString(text.c_str());
}
