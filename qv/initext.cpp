/*
 * Edits and reads profile text in two separate halves. EditIniText cuts the text into lines that
 * remember their offsets, finds the section and key, and joins the text before and after the
 * change as it was, adding at most a missing line ending. IniReader parses everything once in its
 * constructor into sections and keys in file order, which Find then searches. Both take the first
 * match and ignore case, but they split lines, trim blanks and read headers by different rules.
 */
#include "qv/initext.h"

#include <vector>

#include "qv/strtools.h"

namespace {

struct Line {
    size_t begin, end;  // the line without its ending
    size_t next;        // where the following line begins
};

// The lines cover the text without gaps: each one's next is the following one's begin. A final
// newline adds no empty line, and a last line without one has next equal to end.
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
    // A header without its closing bracket still counts here, with the rest of the line as its
    // name.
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
    // In header and stop, lines.size() means not found.
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (!SectionName(lineText(i), &name))
            continue;
        // Tested before the name is compared, so the next header of whatever name ends the
        // section, even a second one of the same name.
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
        // There is nothing to remove, so the text goes back without the line ending added above.
        if (!key || !value)
            return text;
        return ended + "[" + section + "]\r\n" + key + "=" + value + "\r\n";
    }
    // The section reaches to the next header, so removing it also takes the blank lines before
    // that header.
    const size_t bodyEnd = stop < lines.size() ? lines[stop].begin : text.size();
    if (!key)
        return text.substr(0, lines[header].begin) + text.substr(bodyEnd);
    size_t last = header;  // the section's last line that is not blank
    for (size_t i = header + 1; i < stop; ++i) {
        std::string t = lineText(i);
        if (IsKeyLine(t, key)) {
            // The replaced line keeps its own ending, a bare LF too; only an unended last line is
            // given CR LF. Without a value the line goes together with its ending.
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
    // Adding y=2 to a section that holds x=1 and then a blank line puts it right after x=1, so the
    // blank line still parts it from the next header. In a section with no keys it follows the
    // header.
    size_t at = lines[last].next;
    std::string before = text.substr(0, at);
    if (at == text.size() && !before.empty() && before.back() != '\n')
        before += "\r\n";
    return before + added + text.substr(at);
}

namespace {

// The reader's blanks: what the C library calls space, and the end-of-file mark.
bool IsIniSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

// Stops at the first NUL, as it takes a C string.
std::string TrimIniSpace(const char *s) {
    const char *b = s;
    while (*b && IsIniSpace(*b))
        ++b;
    const char *e = b + std::char_traits<char>::length(b);
    while (e > b && IsIniSpace(e[-1]))
        --e;
    return std::string(b, e);
}

}  // namespace

IniReader::IniReader(const std::string &text) {
    // Keys before the first header belong to a section without a name.
    sections_.push_back({std::string(), {}});
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // A lone CR ends a line only where no LF follows in the rest of the text. The CR of a CR
        // LF pair stays in the line and is trimmed off as a blank.
        if (end == std::string::npos)
            end = text.find('\r', at);
        if (end == std::string::npos)
            end = text.size();
        // At the end of the text this is one past its size, which still ends the loop.
        size_t next = end + 1;
        size_t b = at;
        while (b < end && IsIniSpace(text[b]))
            ++b;
        at = next;
        if (b >= end)
            continue;
        if (text[b] == '[') {
            // Searched from the line's end, so "[a]b]" names the section "a]b" and text behind the
            // last bracket is ignored.
            size_t close = end - 1;
            while (close > b && text[close] != ']')
                --close;
            // A header without its bracket is read as a key line.
            if (close > b) {
                sections_.push_back({TrimIniSpace(text.substr(b + 1, close - b - 1).c_str()), {}});
                continue;
            }
        }
        size_t e = end;
        while (e > b && IsIniSpace(text[e - 1]))
            --e;
        // The search is not limited to this line, so the test of eq < e below rejects an '=' that
        // belongs to a later one. A line without its own '=' is stored whole as a name with no
        // value.
        size_t eq = text.find('=', b);
        Key key{std::string(), false, std::string()};
        size_t nameEnd = e;
        if (eq != std::string::npos && eq < e) {
            nameEnd = eq;
            while (nameEnd > b && IsIniSpace(text[nameEnd - 1]))
                --nameEnd;
            size_t v = eq + 1;
            while (v < e && IsIniSpace(text[v]))
                ++v;
            key.hasValue = true;
            key.value = text.substr(v, e - v);
        }
        key.name = text.substr(b, nameEnd - b);
        // A line that is only "=value" right after another such line is dropped, as the
        // platform's reader drops it.
        std::vector<Key> &keys = sections_.back().keys;
        if (!key.name.empty() || keys.empty() || !keys.back().name.empty())
            keys.push_back(std::move(key));
    }
}

bool IniReader::Find(const char *section, const char *key, std::string *value) const {
    const std::string s = TrimIniSpace(section ? section : ""), k = TrimIniSpace(key ? key : "");
    if (k.empty())
        return false;
    // Only the first section of the name is searched, and only its first key of the name: a later
    // duplicate is not tried, even when the first has no '='.
    for (const Section &sec : sections_) {
        if (!EqualNoCase(sec.name, s))
            continue;
        for (const Key &entry : sec.keys) {
            if (!EqualNoCase(entry.name, k))
                continue;
            if (!entry.hasValue)
                return false;
            const std::string &v = entry.value;
            // Needs two characters, so a lone quote stays as it is. Only a matching outer pair
            // comes off, which keeps blanks inside it: '" a "' gives " a " with its spaces.
            if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                *value = v.substr(1, v.size() - 2);
            else
                *value = v;
            return true;
        }
        return false;
    }
    return false;
}

bool IsPlainIniText(const std::string &text) {
    for (char c : text)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}
