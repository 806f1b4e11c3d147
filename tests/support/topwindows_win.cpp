/*
 * Each search goes through Find, which hands EnumWindows a Search on its own stack; Collect reads
 * the criteria from it and appends the matches. TopWindowOf stops at the first match, TopWindowsOf
 * gathers them all, and WaitForTopWindow repeats TopWindowOf until its deadline.
 */
#include "tests/support/topwindows_win.h"

#include <chrono>

#include "tests/support/wait_win.h"

namespace {

struct Search {
    DWORD pid;
    const char *cls;
    const char *caption;
    bool all;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND w, LPARAM lp) {
    auto *s = reinterpret_cast<Search *>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != s->pid || !IsWindowVisible(w))
        return TRUE;
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpiA(cls, s->cls) != 0)
        return TRUE;
    if (s->caption) {
        char title[256] = "";
        GetWindowTextA(w, title, sizeof title);
        if (lstrcmpA(title, s->caption) != 0)
            return TRUE;
    }
    s->found.push_back(w);
    // FALSE ends the enumeration, so without `all` the first match is also the last.
    return s->all;
}

std::vector<HWND> Find(DWORD pid, const char *cls, const char *caption, bool all) {
    Search s{pid, cls, caption, all, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

}  // namespace

HWND TopWindowOf(DWORD pid, const char *cls, const char *caption) {
    std::vector<HWND> found = Find(pid, cls, caption, false);
    return found.empty() ? nullptr : found.front();
}

std::vector<HWND> TopWindowsOf(DWORD pid, const char *cls, const char *caption) {
    return Find(pid, cls, caption, true);
}

HWND WaitForTopWindow(DWORD pid, const char *cls, const char *caption, int ms) {
    HWND w = nullptr;
    // The condition stores each result in `w`, so a wait that runs out leaves it null.
    WaitUntil([&] { return (w = TopWindowOf(pid, cls, caption)) != nullptr; }, ms);
    return w;
}

std::vector<HWND> VisibleBoxes(DWORD pid) { return TopWindowsOf(pid, "#32770"); }
