// A window's menu read back through the platform's menu calls, in the recorder's text form
// (ui::MenuText), so a live menu compares with a golden one. Left out: what the MDI client adds
// (its window list and the separator before it) and the system menu and buttons of a maximised
// child; and, unless asked for, the items' states, which the enablers change as a popup opens.
#pragma once
#include <windows.h>

#include <string>

std::string ReadMenuText(HMENU menu, bool withState = false);
