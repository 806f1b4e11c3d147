/*
 * Keeps the instance, command line and main window in process-wide variables that the setters fill
 * and the getters read, with no locking.
 */
#include "qv/appctx_win.h"

namespace {
HINSTANCE g_instance = nullptr;
HWND g_main = nullptr;
}  // namespace

HINSTANCE GetAppInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }
HINSTANCE GetAppModuleHandle() { return GetAppInstance(); }
void SetAppInstance(HINSTANCE instance) { g_instance = instance; }

namespace {
std::string &CommandLineText() {
    static std::string text;
    return text;
}
}  // namespace

const std::string &GetAppCommandLine() { return CommandLineText(); }
void SetAppCommandLine(const std::string &commandLine) { CommandLineText() = commandLine; }

HWND GetMainWindowHandle() { return g_main; }
void SetMainWindowHandle(HWND window) { g_main = window; }

std::string GetProgramFileName() {
    char buf[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(GetAppModuleHandle(), buf, sizeof buf);
    // A path that does not fit makes the call return the full buffer size, so it gives an empty
    // string, as failure does, and not a cut path.
    return std::string(buf, n < sizeof buf ? n : 0);
}
