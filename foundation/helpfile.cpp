/*
 * Reads, checks, searches and writes help files. Loading runs from the file's bytes through the
 * archive members to ParseHelpTopic for each topic; contents entries and links are then matched
 * against the topics found, and BuildIndex comes last. Writing runs CheckHelpFile first and then
 * stores each topic in the source form that the parser reads. The contents and index vectors hold
 * positions in topics, so a change in the order of topics makes both stale. Results are built in
 * locals and handed over only on success.
 */
#include "foundation/helpfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>

#include "qv/zipkit.h"

namespace {

constexpr char kContentsMember[] = "contents";
// An array, so that sizeof gives its length: ParseContents cuts sizeof less the terminator, 6
// characters, off the title line.
constexpr char kTitleField[] = "Title:";

// The cast to unsigned char is needed because tolower is undefined for the negative values a plain
// char may hold.
std::string Lower(const std::string &s) {
    std::string out = s;
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Carriage returns count as blanks, so sources with CR LF line ends parse like those with LF.
std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool StartsWith(const std::string &s, const std::string &prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Empty items are dropped: "logging on; ; password" gives two. The last item needs no semicolon,
// since the end of the text closes it and moves the position past the size, which ends the loop.
std::vector<std::string> SplitList(const std::string &s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find(';', at);
        if (end == std::string::npos)
            end = s.size();
        std::string item = Trim(s.substr(at, end - at));
        if (!item.empty())
            out.push_back(item);
        at = end + 1;
    }
    return out;
}

// A final newline adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Bytes from 0x80 up pass, as they are compared unsigned; of the control characters only tab and
// the line ends do.
bool BadText(const std::string &s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 && c != '\n' && c != '\r' && c != '\t';
    });
}

std::string MemberName(const HelpTopic &t) { return t.id + (t.rtf ? ".rtf" : ".txt"); }

bool ReadFileBytes(const std::string &path, std::vector<uint8_t> *out, std::string *error) {
    struct Closer {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        *error = "The help file " + path + " is missing.";
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        // The size is tested after each piece of at most 64 KB, so an oversized file stops the
        // reading at most one piece past the limit.
        out->insert(out->end(), buffer, buffer + n);
        if (out->size() > kZipMaxArchiveSize) {
            *error = "The help file " + path + " is too large.";
            return false;
        }
    }
    return true;
}

// The members of the container as text, by name; false when it is no archive or damaged.
bool ReadMembers(const uint8_t *data, size_t size, std::vector<std::pair<std::string, std::string>> *members,
                 std::string *error) {
    std::vector<ZipMember> list;
    ZipStatus s = ParseZipDirectory(data, size, &list);
    if (s == ZipStatus::Ok) {
        // The first member that fails to unpack ends the loop, and its status reaches the same
        // error exit as a bad directory. Members already appended stay in the list, so the caller
        // must drop it on false.
        for (const ZipMember &m : list) {
            std::vector<uint8_t> bytes;
            s = InflateZipMember(data, size, m, &bytes);
            if (s != ZipStatus::Ok)
                break;
            members->emplace_back(m.name, std::string(bytes.begin(), bytes.end()));
        }
    }
    if (s != ZipStatus::Ok) {
        *error = ZipStatusText(s);
        return false;
    }
    return true;
}

// Topic ids of the contents member in order; false when it lacks its title line.
bool ParseContents(const std::string &text, std::string *title, std::vector<std::string> *ids) {
    std::vector<std::string> lines = Lines(text);
    if (lines.empty() || !StartsWith(lines[0], kTitleField))
        return false;
    *title = Trim(lines[0].substr(sizeof kTitleField - 1));
    for (size_t i = 1; i < lines.size(); ++i)
        if (!Trim(lines[i]).empty())
            ids->push_back(Trim(lines[i]));
    return true;
}

}  // namespace

// Ids are compared exactly, letter case included, unlike keywords.
int HelpFile::FindTopic(const std::string &id) const {
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// The binary search relies on BuildIndex having sorted by the same lowered text. It lands on the
// first keyword not below the key, where a run with that prefix would begin. With "account", "log
// on" and "password", "lo" gives 1, while "m" lands on "password", which does not begin with it,
// and gives -1. An empty index gives -1 even for an empty text.
int HelpFile::FindPartialKey(const std::string &text) const {
    std::string key = Lower(Trim(text));
    auto at = std::lower_bound(index.begin(), index.end(), key,
                               [](const HelpIndexEntry &e, const std::string &k) { return Lower(e.keyword) < k; });
    if (at == index.end() || !StartsWith(Lower(at->keyword), key))
        return -1;
    return static_cast<int>(at - index.begin());
}

int HelpFile::ResolveKeyword(const std::string &text) const {
    std::string key = Lower(Trim(text));
    // An empty key is a prefix of every keyword, so it would open the topic of a file that has
    // just one.
    if (key.empty())
        return -1;
    int first = FindPartialKey(key);
    if (first < 0)
        return -1;
    // Topics are collected, not entries, so several keywords of one topic still make a single
    // answer: for "log", "log off" and "logging on" both in topic 3 give 3, but in topics 3 and 4
    // they give -1. A keyword equal to the key sorts first in the run and returns before the
    // others are looked at.
    std::set<int> found;
    for (size_t i = static_cast<size_t>(first); i < index.size() && StartsWith(Lower(index[i].keyword), key); ++i) {
        if (Lower(index[i].keyword) == key)
            return index[i].topic;
        found.insert(index[i].topic);
    }
    return found.size() == 1 ? *found.begin() : -1;
}

void HelpFile::BuildIndex() {
    index.clear();
    for (size_t i = 0; i < topics.size(); ++i) {
        // Made anew for each topic: a title repeated among its own keywords gives one entry, with
        // the title's spelling as it is added first. The same keyword in two topics gives two
        // entries.
        std::set<std::string> seen;
        auto add = [&](const std::string &k) {
            if (!k.empty() && seen.insert(Lower(k)).second)
                index.push_back({k, static_cast<int>(i)});
        };
        add(topics[i].title);
        for (const std::string &k : topics[i].keywords)
            add(k);
    }
    // Stable, so equal keywords stay in topic order and ResolveKeyword takes the earlier topic.
    std::stable_sort(index.begin(), index.end(), [](const HelpIndexEntry &a, const HelpIndexEntry &b) {
        return Lower(a.keyword) < Lower(b.keyword);
    });
}

bool ParseHelpTopic(const std::string &id, const std::string &source, HelpTopic *topic, std::string *error) {
    HelpTopic t;
    t.id = id;
    size_t at = 0;
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        if (end == std::string::npos)
            end = source.size();
        std::string line = Trim(source.substr(at, end - at));
        at = end + 1;
        // The first blank line ends the header. The position is already past it, so the text keeps
        // its own leading blanks and line ends.
        if (line.empty())
            break;
        // A line without a colon is a field with an empty value: "Keywords" alone is accepted,
        // while "Title" alone fails the title check below.
        size_t colon = line.find(':');
        std::string field = colon == std::string::npos ? line : line.substr(0, colon);
        std::string value = colon == std::string::npos ? "" : Trim(line.substr(colon + 1));
        if (field == "Title")
            t.title = value;
        else if (field == "Keywords")
            t.keywords = SplitList(value);
        else if (field == "Related")
            t.related = SplitList(value);
        else {
            *error = id + ": unknown header line \"" + line + "\"";
            return false;
        }
    }
    // When the last header line has no newline, the position is one past the size, where substr
    // would throw: "Title: X" has 8 characters and leaves it at 9.
    t.text = at < source.size() ? source.substr(at) : "";
    t.rtf = StartsWith(t.text, "{\\rtf");
    if (t.title.empty()) {
        *error = id + ": no title";
        return false;
    }
    if (BadText(t.text) || BadText(t.title)) {
        *error = id + ": control characters in the text";
        return false;
    }
    *topic = std::move(t);
    return true;
}

// Empty lists leave out their line, but the blank line is written in any case, since the parser
// needs it to tell the header from the text.
std::string FormatHelpTopic(const HelpTopic &topic) {
    auto join = [](const std::vector<std::string> &items) {
        std::string s;
        for (const std::string &i : items)
            s += (s.empty() ? "" : "; ") + i;
        return s;
    };
    std::string out = "Title: " + topic.title + "\n";
    if (!topic.keywords.empty())
        out += "Keywords: " + join(topic.keywords) + "\n";
    if (!topic.related.empty())
        out += "Related: " + join(topic.related) + "\n";
    return out + "\n" + topic.text;
}

bool CheckHelpFile(const HelpFile &file, std::string *error) {
    std::set<std::string> ids;
    // Ids are compared without their extension, so a plain and an RTF topic cannot share one. The
    // loop also completes the id set before the links are checked, as a topic may link to a later
    // one.
    for (const HelpTopic &t : file.topics)
        if (!IsBareMemberName(t.id + ".txt") || t.id == kContentsMember || !ids.insert(t.id).second) {
            *error = "bad or repeated topic id \"" + t.id + "\"";
            return false;
        }
    if (file.FindTopic(kUsingHelpTopic) < 0) {
        *error = std::string("no topic \"") + kUsingHelpTopic + "\"";
        return false;
    }
    for (const HelpTopic &t : file.topics)
        for (const std::string &r : t.related)
            if (!ids.count(r)) {
                *error = t.id + ": related topic \"" + r + "\" does not exist";
                return false;
            }
    std::set<std::string> keys;
    for (size_t i = 0; i < file.topics.size(); ++i) {
        const HelpTopic &t = file.topics[i];
        std::vector<std::string> all = t.keywords;
        all.push_back(t.title);
        // Keeps a topic from clashing with itself: a title "Users" and a keyword "users" reach the
        // shared set once, so a refused insert there means that another topic has the keyword.
        std::set<std::string> own;
        for (const std::string &k : all)
            if (own.insert(Lower(k)).second && !keys.insert(Lower(k)).second) {
                *error = t.id + ": keyword \"" + k + "\" belongs to another topic too";
                return false;
            }
    }
    // WriteHelpFile uses these numbers as subscripts without a test of its own.
    for (int c : file.contents)
        if (c < 0 || c >= static_cast<int>(file.topics.size())) {
            *error = "a contents entry names no topic";
            return false;
        }
    return true;
}

bool WriteHelpFile(const std::string &path, const HelpFile &file, std::string *error) {
    if (!CheckHelpFile(file, error))
        return false;
    std::vector<ZipSource> members(1);
    members[0].name = kContentsMember;
    members[0].inMemory = true;
    // The contents go out as ids, not positions, because a reader numbers the topics by their
    // order in the archive.
    members[0].content = "Title: " + file.title + "\n";
    for (int c : file.contents)
        members[0].content += file.topics[static_cast<size_t>(c)].id + "\n";
    for (const HelpTopic &t : file.topics) {
        ZipSource m;
        m.name = MemberName(t);
        m.inMemory = true;
        m.content = FormatHelpTopic(t);
        members.push_back(std::move(m));
    }
    ZipStatus s = CreateZipArchive(path, members);
    if (s != ZipStatus::Ok) {
        *error = path + ": " + ZipStatusText(s);
        return false;
    }
    return true;
}

// More lenient than CheckHelpFile about repeated ids and dead links, which are dropped, but one
// topic that does not parse fails the whole file. The caller's object is then left as it was.
bool ParseHelpFile(const uint8_t *data, size_t size, HelpFile *file, std::string *error) {
    std::vector<std::pair<std::string, std::string>> members;
    if (!ReadMembers(data, size, &members, error))
        return false;
    HelpFile f;
    std::vector<std::string> contents;
    auto head = std::find_if(members.begin(), members.end(), [](const auto &m) { return m.first == kContentsMember; });
    if (head == members.end() || !ParseContents(head->second, &f.title, &contents)) {
        *error = "it is not a help file (it has no contents)";
        return false;
    }
    for (const auto &[name, text] : members) {
        // The last dot counts, so "a.b.txt" has the id "a.b". A name without a dot, such as the
        // contents member, gets an empty extension and is skipped, so the dot is a real position
        // where the id is cut.
        size_t dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext != ".txt" && ext != ".rtf")
            continue;
        HelpTopic t;
        if (!ParseHelpTopic(name.substr(0, dot), text, &t, error))
            return false;
        // With "users.txt" and "users.rtf" both present, the first in archive order is kept.
        if (f.FindTopic(t.id) < 0)
            f.topics.push_back(std::move(t));
    }
    for (const std::string &id : contents)
        if (int i = f.FindTopic(id); i >= 0)
            f.contents.push_back(i);
    // This waits until all topics are in, or links to later ones would be lost.
    for (HelpTopic &t : f.topics)
        t.related.erase(std::remove_if(t.related.begin(), t.related.end(),
                                       [&](const std::string &r) { return f.FindTopic(r) < 0; }),
                        t.related.end());
    f.BuildIndex();
    *file = std::move(f);
    return true;
}

bool LoadHelpFile(const std::string &path, HelpFile *file, std::string *error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes, error))
        return false;
    // The parser's reason is kept as the tail of the message, after the path.
    if (!ParseHelpFile(bytes.data(), bytes.size(), file, error)) {
        *error = "The help file " + path + " cannot be read: " + *error;
        return false;
    }
    return true;
}
