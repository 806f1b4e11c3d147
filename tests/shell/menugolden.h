// The menus as a person sees them, per edition, bar and privilege level (levels 0-4 with
// the default operator mask 1). The native tests build them; the end-to-end tests read
// the live menus back from the running program and compare them with the same texts.
// Without the device library neither the Device popup nor the object classes appear.
#pragma once
#include <iterator>
#include <string>
#include <vector>

#include "tests/shell/goldenmenu.h"
#include "tests/shell/menugoldenterminal.h"
#include "tests/shell/menugoldenview.h"
#include "tests/shell/menugoldenviewmodes.h"

// The view window's popup menu.
inline const GoldenMenu kGoldenContextMenus[] = {
    {"context level 3",
     R"(Control Mode [600]
Wire Mode [601]
Edit Mode [602]
Paint Mode [603]
-----
Cut [24322]
Copy [24323]
Paste [24324]
Delete [24325]
Select All [151]
Duplicate [150]
-----
Properties... [152]
)"},
    {"context level 1",
     R"(Cut [24322]
Copy [24323]
Paste [24324]
Select All [151]
)"},
    {"context level 0",
     R"()"},
};

// Every golden text of the tables above.
inline const std::vector<GoldenMenu> kGoldenMenus = [] {
    std::vector<GoldenMenu> all;
    auto add = [&all](const auto &table) { all.insert(all.end(), std::begin(table), std::end(table)); };
    add(kGoldenViewMenus);
    add(kGoldenViewModeMenus);
    add(kGoldenTerminalMenus);
    add(kGoldenContextMenus);
    return all;
}();

inline const char *GoldenMenuText(const char *name) {
    for (const GoldenMenu &g : kGoldenMenus)
        if (std::string(g.name) == name)
            return g.text;
    return nullptr;
}
