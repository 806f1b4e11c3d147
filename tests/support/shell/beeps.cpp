#include "tests/support/shell/beeps.h"

#include "shell/base/beep.h"

namespace {

int g_beeps = 0;

void Count(uint32_t) { ++g_beeps; }

// Listening from the start, so that a test's first read already counts from zero.
const bool g_listening = (SetBeepListener(Count), true);

}  // namespace

int BeepCountForTest() { return g_beeps; }
