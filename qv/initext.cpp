#include "qv/initext.h"

#include <vector>

#include "qv/strtools.h"

namespace {

struct Line {
    size_t begin, end;  // the line without its ending
    size_t next;        // where the following line begins
};

std::vector<Line> SplitLines(const std::string &text) {
    std::vector<Line> lines;
    for (size_t at = 0; at < text.size();) {
        size_t nl = text.find('\n', at);
        size_t next = nl == std::string::npos ? text.size() : nl + 1;
        size_t end = nl == std::string::npos ? text.size() : nl;
        if (end > at && text[end - 1] == '\r')
            --end;
        lines.push_back({at, end, next});
        at = next;
    }
    return lines;
}

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The name of a section header line ("[name]"), or false.
bool SectionName(const std::string &line, std::string *name) {
    std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    size_t close = t.find(']');
    *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

bool IsKeyLine(const std::string &line, const std::string &key) {
    size_t eq = line.find('=');
    return eq != std::string::npos && EqualNoCase(Trim(line.substr(0, eq)), key);
}

}  // namespace

std::string EditIniText(const std::string &text, const char *section, const char *key, const char *value) {
    const std::vector<Line> lines = SplitLines(text);
    auto lineText = [&](size_t i) { return text.substr(lines[i].begin, lines[i].end - lines[i].begin); };
    // The first section of the name: its header and the lines up to the next header.
    size_t header = lines.size(), stop = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!SectionName(lineText(i), &name))
            continue;
        if (header < lines.size()) {
            stop = i;
            break;
        }
        if (EqualNoCase(name, section))
            header = i;
    }
    std::string ended = text;
    if (!ended.empty() && ended.back() != '\n')
        ended += "\r\n";
    if (header == lines.size()) {
        if (!key || !value)
            return text;
        return ended + "[" + section + "]\r\n" + key + "=" + value + "\r\n";
    }
    const size_t bodyEnd = stop < lines.size() ? lines[stop].begin : text.size();
    if (!key)
        return text.substr(0, lines[header].begin) + text.substr(bodyEnd);
    size_t last = header;  // the section's last line that is not blank
    for (size_t i = header + 1; i < stop; ++i) {
        std::string t = lineText(i);
        if (IsKeyLine(t, key)) {
            std::string ending = text.substr(lines[i].end, lines[i].next - lines[i].end);
            if (ending.empty())
                ending = "\r\n";
            std::string replaced = value ? std::string(key) + "=" + value + ending : std::string();
            return text.substr(0, lines[i].begin) + replaced + text.substr(lines[i].next);
        }
        if (!Trim(t).empty())
            last = i;
    }
    if (!value)
        return text;
    std::string added = std::string(key) + "=" + value + "\r\n";
    size_t at = lines[last].next;
    std::string before = text.substr(0, at);
    if (at == text.size() && !before.empty() && before.back() != '\n')
        before += "\r\n";
    return before + added + text.substr(at);
}
