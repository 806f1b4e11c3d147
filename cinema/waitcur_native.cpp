// No cursor natively: the depth is kept, as the cinema tests read it, and nothing is shown.
#include "cinema/waitcur.h"
#include "cinema/waitcur_testhooks.h"

namespace {
int g_depth = 0;
}

CinemaWaitCursor::CinemaWaitCursor() { ++g_depth; }

CinemaWaitCursor::~CinemaWaitCursor() { --g_depth; }

int CinemaWaitCursorDepthForTest() { return g_depth; }
