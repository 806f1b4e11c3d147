/*
 * Starts a program from a command line without a command interpreter. The line is split, its
 * program is resolved to a full path, and the process is created from that path and the rebuilt
 * line. When either step fails, a box shows the error and the answer is false.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "document/launch.h"
#include "qv/msgbox_win.h"
#include "qv/winfuncs.h"

namespace {

bool HasDirectory(const std::string &program) {
    return program.find_first_of("\\/:") != std::string::npos;
}

// The program's full path: as given when it names a directory, else the first match in the
// directories of PATH (never the current directory, where anyone may have put a file).
std::string FindProgram(const std::string &program) {
    if (program.empty())
        return std::string();
    if (HasDirectory(program))
        return GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES ? std::string() : program;
    // Without a buffer this answers the size needed, terminating zero included.
    DWORD n = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (n == 0)
        return std::string();
    std::vector<char> path(n);
    GetEnvironmentVariableA("PATH", path.data(), n);
    char found[MAX_PATH];
    char *name = nullptr;
    DWORD len = SearchPathA(path.data(), program.c_str(), ".exe", MAX_PATH, found, &name);
    // A length of MAX_PATH or more means the path did not fit and found holds no usable result.
    return len == 0 || len >= MAX_PATH ? std::string() : std::string(found, len);
}

}  // namespace

bool LaunchCommandLine(const std::string &commandLine) {
    LaunchCommand c = SplitCommandLine(commandLine);
    std::string full = FindProgram(c.program);
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (!full.empty()) {
        std::string line = BuildLaunchLine(full, c.arguments);
        // CreateProcessA takes a non-const command line, so it gets a writable, zero-terminated
        // copy.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION pi{};
        if (CreateProcessA(full.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            // Closing the handles does not end the program; it only gives up this process's hold
            // on it.
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            return true;
        }
        // Read at once, before another system call can replace it.
        error = GetLastError();
    }
    ShowTextBox(RunFailureText(commandLine, static_cast<unsigned>(error)), nullptr, MB_OK | MB_ICONINFORMATION);
    return false;
}
