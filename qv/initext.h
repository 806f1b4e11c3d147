// The text of a private profile file edited as the platform's profile writer edits it: one
// line changes, every other line stays as it was.
#pragma once
#include <string>
#include <vector>

// `text` with `key` of `section` set to `value`. A null value removes the key, a null key the
// whole section. A key that is not there goes after the section's last line that is not blank,
// a section that is not there at the end. Sections and keys compare without regard to case,
// the first of each name counts, and lines end in CR LF.
std::string EditIniText(const std::string &text, const char *section, const char *key, const char *value);

// The keys of a private profile file's text as the platform's profile reader finds them, for a
// text IsPlainIniText accepts: a reader of the file's bytes once, asked many times.
class IniReader {
public:
    explicit IniReader(const std::string &text);
    // The value of the first key of the name in the first section of the name (names trimmed
    // and compared without regard to case), one pair of enclosing quotes taken off. False when
    // there is none, or its line has no '='.
    bool Find(const char *section, const char *key, std::string *value) const;

private:
    struct Key {
        std::string name;
        bool hasValue;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };
    std::vector<Section> sections_;
};

// ASCII without NUL bytes or a byte-order mark: text that every code page reads alike.
bool IsPlainIniText(const std::string &text);
