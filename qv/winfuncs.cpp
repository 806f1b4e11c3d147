/*
 * Composes the command line for starting a program and the message for a failed start.
 */
#include "qv/winfuncs.h"

std::string BuildRunCommand(const std::string &dir, const std::string &command) {
    size_t at = 0;
    while (at < command.size() && command[at] == ' ')
        ++at;
    std::string program, rest;
    if (at < command.size() && command[at] == '"') {
        size_t close = command.find('"', at + 1);
        size_t end = close == std::string::npos ? command.size() : close;
        program = command.substr(at + 1, end - at - 1);
        rest = close == std::string::npos ? std::string() : command.substr(close + 1);
    } else {
        size_t end = command.find(' ', at);
        program = command.substr(at, end == std::string::npos ? std::string::npos : end - at);
        rest = end == std::string::npos ? std::string() : command.substr(end);
    }
    return "\"" + dir + program + "\"" + rest;
}

std::string RunFailureText(const std::string &commandLine, unsigned result) {
    return "An error occured while attempting to execute " + commandLine + ". Load failure = " +
           std::to_string(result) + ".";
}
