// The journal's way to the DSP server's terminal output.
#pragma once
#include <string>

// Sends the text through the terminal window's link while a terminal window exists; the text
// is dropped otherwise. The native build has no terminal window; its tests keep the texts
// (tests/support/shell/terminal_native.h).
void SendToTerminal(const std::string &text);
