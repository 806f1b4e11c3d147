// A recorder's lines since the last take, joined with "; ", and the recorder emptied.
#pragma once
#include <string>
#include <vector>

inline std::string TakeLines(std::vector<std::string> &lines) {
    std::string s;
    for (const std::string &line : lines)
        s += (s.empty() ? "" : "; ") + line;
    lines.clear();
    return s;
}
