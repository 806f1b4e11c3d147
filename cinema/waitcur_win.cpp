/*
 * Shows the wait cursor for a scope and restores the saved one afterwards, so nested scopes unwind
 * in reverse order.
 */
#include <windows.h>

#include "cinema/waitcur.h"
#include "cinema/waitcur_testhooks.h"

namespace {
int g_depth = 0;
}

CinemaWaitCursor::CinemaWaitCursor() : previous_(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) { ++g_depth; }

CinemaWaitCursor::~CinemaWaitCursor() {
    --g_depth;
    SetCursor(static_cast<HCURSOR>(previous_));
}

int CinemaWaitCursorDepthForTest() { return g_depth; }
