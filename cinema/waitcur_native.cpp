// No cursor natively: the depth is kept, as the cinema tests read it, and nothing is shown.
#include "cinema/waitcur.h"

namespace {
int g_depth = 0;
}

CinemaWaitCursor::CinemaWaitCursor() { ++g_depth; }

CinemaWaitCursor::~CinemaWaitCursor() { --g_depth; }

int CinemaWaitCursor::Depth() { return g_depth; }
