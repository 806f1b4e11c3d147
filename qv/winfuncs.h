// Starting a sibling program and pumping window messages from code that waits.
#pragma once
#include <string>

// Thrown by the pumps when the quit message arrives.
struct exc_WinQuit {};

// The command line RunProgram starts: `dir` and the command's program word, quoted, then the
// rest of the command. Quoting keeps a directory with blanks from naming another program.
std::string BuildRunCommand(const std::string &dir, const std::string &command);
// The text of the box for a failed start.
std::string RunFailureText(const std::string &commandLine, unsigned result);

// Starts the command from the [Directories] `exepath` directory (the program's own directory
// when the key is missing), shown normally. On failure shows a box and returns false.
bool RunProgram(const std::string &command);

// Dispatches one waiting message; false when none waits. Throws exc_WinQuit on the quit message.
bool PeekAndDispatchMessage();
void PumpPendingMessage();
// The same, waiting for a message.
bool WaitAndDispatchMessage();
