// The native build's menu bars: without windows there are none, so the tests' stand-in counts
// the rebuilds asked of them (and leaves out the device library's submenus).
#pragma once

int MenuBarRebuildsForTest();
