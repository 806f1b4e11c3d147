// Running a program launcher's command line. The command comes from document data, so it is
// never handed to a command interpreter: its first word (quoted or up to the first blank) is the
// program, found on the search path without the current directory, started directly with the
// rest of the line as its arguments.
#pragma once
#include <string>

struct LaunchCommand {
    std::string program;    // without quotes
    std::string arguments;  // the rest of the line, its leading blank kept
};

LaunchCommand SplitCommandLine(const std::string &commandLine);
// The line the program is started with: its full path quoted, then the arguments.
std::string BuildLaunchLine(const std::string &programPath, const std::string &arguments);

// Starts the command line; a program that cannot be found or started shows the failure box of
// program starts and answers false.
bool LaunchCommandLine(const std::string &commandLine);

// Tests replace the starter; null puts the platform's back.
using LaunchFunc = bool (*)(const std::string &commandLine);
void SetLaunchFunc(LaunchFunc fn);
bool RunLaunchFunc(const std::string &commandLine);
