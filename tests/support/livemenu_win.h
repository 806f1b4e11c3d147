// A window's menu read back through the platform's menu calls, in the text form of the golden
// menus: one line per entry, two blanks of indent per level; an item is its text and its id
// in brackets, a popup its text and " >", a separator "-----", a tab written "\t". Left out:
// what the MDI client adds (its window list and the separator before it) and the system menu
// and buttons of a maximised child.
#pragma once
#include <windows.h>

#include <string>

std::string ReadMenuText(HMENU menu);
