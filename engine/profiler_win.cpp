/*
 * Appends profile results to the terminal window, or drops them without one.
 */
#include "engine/profiler.h"
#include "engine/terminal_win.h"

void WriteProfileResults(const std::string &text) {
    if (QvTerminalWindow *terminal = GetTerminalWindow())
        terminal->AppendText(text.c_str());
}
