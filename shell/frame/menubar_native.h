// The native build's stand-in for the menu bars: without windows there are none, so it counts
// the rebuilds asked of them, for the tests.
#pragma once

int MenuBarRebuildsForTest();
