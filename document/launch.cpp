/*
 * Splits a launcher's command line into program and arguments, joins a resolved path and arguments
 * into one line, and hands whole lines to a replaceable starter, with LaunchCommandLine as the
 * default.
 */
#include "document/launch.h"

namespace {
LaunchFunc g_launch = nullptr;
}

LaunchCommand SplitCommandLine(const std::string &commandLine) {
    LaunchCommand c;
    size_t at = commandLine.find_first_not_of(' ');
    if (at == std::string::npos)
        return c;
    if (commandLine[at] == '"') {
        size_t close = commandLine.find('"', at + 1);
        // A quote that is never closed makes the whole rest of the line the program and leaves the
        // arguments empty.
        c.program = commandLine.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        if (close != std::string::npos)
            c.arguments = commandLine.substr(close + 1);
        return c;
    }
    size_t end = commandLine.find(' ', at);
    c.program = commandLine.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end != std::string::npos)
        c.arguments = commandLine.substr(end);
    return c;
}

std::string BuildLaunchLine(const std::string &programPath, const std::string &arguments) {
    // No blank is added between the two: the split of [edit a.txt] leaves it at the front of the
    // arguments, as [ a.txt].
    return "\"" + programPath + "\"" + arguments;
}

void SetLaunchFunc(LaunchFunc fn) { g_launch = fn; }

bool RunLaunchFunc(const std::string &commandLine) {
    return g_launch ? g_launch(commandLine) : LaunchCommandLine(commandLine);
}
