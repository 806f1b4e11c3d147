// The Device menu of the sample library with two rows per column, as DevMenuModel::Dump and
// DumpMenuHandle write it, up to the Libraries submenu, whose items come in the order the
// directory lists them.
#pragma once
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "devlib/devlib.h"
#include "devlib/devview.h"

inline const char kSampleDeviceMenu[] =
    "Again\n"
    "    &1 \tIns [210] grayed\n"
    "    &2  [211] grayed\n"
    "    &3  [212] grayed\n"
    "    &4  [213] grayed\n"
    "    &5  [214] grayed\n"
    "    &6  [215] grayed\n"
    "    &7  [216] grayed\n"
    "    &8  [217] grayed\n"
    "    &9  [218] grayed\n"
    "---\n"
    "&Delay Line\n"
    "    &Delay 100 [1100]\n"
    "D&ynamics\n"
    "    &Compressor [1101]\n"
    "    &Gate [1102]\n"
    "    &Limiter [1103] break\n"
    "&Equalizer\n"
    "    &Graphic EQ 15 [1104]\n"
    "    G&raphic EQ 31\n"
    "        &Deluxe [1105]\n"
    "        &Standard [1106]\n"
    "    &Parametric EQ 4 [1107] break\n"
    "&Mixer\n"
    "    &Mixer 4x2\n"
    "        &Standard [1108]\n"
    "        &User Defined [1109]\n"
    "    M&ixer 8x2 [1110]\n"
    "&Router\n"
    "    &Matrix 8x8 [1111]\n"
    "---\n"
    "Libraries\n";

// The Libraries items after the enablers ran, without their ids, sorted.
inline const std::vector<std::string> kSampleLibraryItems = {"    &Deluxe checked", "    &Standard checked",
                                                             "    &User Defined checked"};

// The lines after "Libraries" without their ids, sorted.
inline std::vector<std::string> LibraryLines(const std::string &menuText) {
    std::string rest = menuText.substr(menuText.find("Libraries\n") + 10);
    std::vector<std::string> lines;
    std::istringstream in(rest);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find(" [")) + line.substr(line.find("]") + 1));
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The enablers of the Again and Libraries items, as the view window runs them before showing.
inline void RunDeviceMenuEnablers(DevMenu &menu) {
    for (int id = kAgainFirstId; id < kAgainFirstId + 9; ++id)
        EnableRecentDeviceItem(menu, id, true);
    for (int id = kLibraryFirstId; id < kLibraryEndId; ++id)
        EnableLibraryItem(menu, id, true);
}
