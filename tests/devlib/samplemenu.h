// The Device menu of the sample library with two rows per column, as the recorder and the
// read-back of the platform's menu write it, up to the Libraries submenu, whose items come in
// the order the directory lists them.
#pragma once
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "devlib/devlib.h"
#include "devlib/devview.h"

inline const char kLibrariesLine[] = "Libraries >\n";
inline const char kSampleDeviceMenu[] =
    "Again >\n"
    "  &1 \\tIns [210] grayed\n"
    "  &2  [211] grayed\n"
    "  &3  [212] grayed\n"
    "  &4  [213] grayed\n"
    "  &5  [214] grayed\n"
    "  &6  [215] grayed\n"
    "  &7  [216] grayed\n"
    "  &8  [217] grayed\n"
    "  &9  [218] grayed\n"
    "-----\n"
    "&Equalizer >\n"
    "  &EQ 3 Band [1100]\n"
    "&Input/Output >\n"
    "  &Input 2 [1101]\n"
    "  I&nput 4 [1102]\n"
    "  &Output 2 [1103] break\n"
    "  O&utput 4 [1104]\n"
    "&Level >\n"
    "  &Channel Strip [1105]\n"
    "  &Trim [1106]\n"
    "&Mixer >\n"
    "  &Mixer 2x2 >\n"
    "    &Standard [1107]\n"
    "    &User Defined [1108]\n"
    "-----\n"
    "Libraries >\n";

// The Libraries items after the enablers ran, without their ids, sorted.
inline const std::vector<std::string> kSampleLibraryItems = {"  &Deluxe checked", "  &Standard checked",
                                                             "  &User Defined checked"};

// The menu's text up to and with the Libraries line.
inline std::string UpToLibraries(const std::string &menuText) {
    return menuText.substr(0, menuText.find(kLibrariesLine) + sizeof kLibrariesLine - 1);
}

// The lines after the Libraries line without their ids, sorted.
inline std::vector<std::string> LibraryLines(const std::string &menuText) {
    std::string rest = menuText.substr(menuText.find(kLibrariesLine) + sizeof kLibrariesLine - 1);
    std::vector<std::string> lines;
    std::istringstream in(rest);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find(" [")) + line.substr(line.find("]") + 1));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The enablers of the Again and Libraries items, as the view window runs them before showing.
inline void RunDeviceMenuEnablers(ui::Menu &menu) {
    for (int id = kAgainFirstId; id < kAgainFirstId + 9; ++id)
        EnableRecentDeviceItem(menu, id, true);
    for (int id = kLibraryFirstId; id < kLibraryEndId; ++id)
        EnableLibraryItem(menu, id, true);
}
