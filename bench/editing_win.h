// The window's half of the editing bench (editing_win.cpp): the console under Wine on views of
// `sizes` objects; `document` gives the document's own time of a command by its name in the
// other half, at the size of that index (0 when it has none).
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

void RunWindowHalf(const std::vector<int> &sizes, const std::function<double(size_t, const std::string &)> &document);
