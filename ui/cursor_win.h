// Cursors: a scope that shows one cursor and puts back the one it replaced.
#pragma once
#include <windows.h>

namespace ui {

class ScopedCursor {
public:
    explicit ScopedCursor(HCURSOR cursor) : previous_(SetCursor(cursor)) {}
    ~ScopedCursor() { SetCursor(previous_); }
    ScopedCursor(const ScopedCursor &) = delete;
    ScopedCursor &operator=(const ScopedCursor &) = delete;
    HCURSOR Previous() const { return previous_; }

private:
    HCURSOR previous_;
};

// A system cursor (IDC_ARROW, IDC_WAIT...) or one of the program's cursor resources.
inline HCURSOR SystemCursor(LPCSTR id) { return LoadCursorA(nullptr, id); }
HCURSOR ProgramCursor(const char *name);

}  // namespace ui
